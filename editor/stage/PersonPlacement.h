#pragma once

class PersonComponent;

// Where one person's box stands on the stage. Three lines run from the vanishing point through
// the box's corners on the back line (top-left, bottom-left, bottom-right); wherever the box's
// bottom is, its sides lie on the two lower lines and its top on the upper one, so the box keeps
// its proportions and grows as the person comes forward. Coordinates are stage pixels.
class PersonPlacement
{
public:
    // A line y = slope × x + intercept through a fixed point (the vanishing point) and a point on
    // the back line. A vertical line (the back point straight below the vanishing point) has
    // slope 0 and intercept y0 and is told apart by its flag.
    struct Line
    {
        double slope = 0.0;
        double intercept = 0.0;
        const float* x0 = nullptr;
        const float* y0 = nullptr;
        float x1 = 0.0f;
        float y1 = 0.0f;
        bool vertical = false;

        void passThrough (float x, float y);
    };

    explicit PersonPlacement (PersonComponent& owner);

    // Points the three lines at the person's vanishing point and sets them through the box's
    // back-line corners for the stored pan.
    void updateLines();

    // Left, right and top from the stored bottom.
    void computeBox();

    // Hands the box to the person as integer bounds.
    void applyBounds();

    // Holds a bottom that would take a corner path past the side margin of the person's half of
    // the stage; true when the proposed bottom stands as it is.
    bool limitPosition (float* proposedBottom) const;

    PersonComponent* person;
    Line topLine, leftLine, rightLine;
    float pan = 0.0f;
    float backTop = 0.0f;
    float backBottom = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
};
