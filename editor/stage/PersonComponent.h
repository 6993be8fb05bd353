#pragma once

#include <functional>
#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/theme/EditorResources.h"
#include "editor/stage/PersonPlacement.h"
#include "editor/stage/StageGeometry.h"
#include "parameters/PersonParameters.h"

// One person on the stage: a numbered rounded box whose place shows the person's Pan (sideways)
// and Distance (depth), whose fill follows its Loudness and which dims and shows "B" while the
// person is bypassed. Dragging it sideways sets Pan, up and down sets Distance (the right mouse
// button swaps the two); a click makes the person the focused one.
class PersonComponent : public juce::Component
{
public:
    using SelectCallback = std::function<void (int personIndex)>;
    using MovedCallback = std::function<void (juce::Component* person)>;

    PersonComponent (int index, MovedCallback moved, SelectCallback select, const PersonParameters& parameters);
    ~PersonComponent() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void updateFillColour();

    // Placement on the stage, from the geometry the stage handed over.
    void setGeometry (const StageGeometry& newGeometry) { geometry = newGeometry; }
    const StageGeometry& getGeometry() const { return geometry; }
    // Places the box from the person's parameters, as on every stage layout.
    void updatePosition();

    int getIndex() const { return getComponentID().getIntValue(); }
    const PersonPlacement::Box& getPlacement() const { return placement; }
    int getCornerSize() const { return cornerSize; }
    float getCurrentAlpha() const { return currentAlpha; }
    juce::Colour getFillColour() const { return fillColour; }
    bool isBypassMarkShown() const { return bypassLabel.isVisible(); }
    bool isDragging() const { return dragging; }

    int orderPosition = 0;

    // Set by the stage on every theme change; the number and the "B" take the outline's colour.
    void setOutlineColour (juce::Colour colour);
    juce::Colour getOutlineColour() const { return outlineColour; }
    juce::Colour lowFillColour { 0xff020c14 };
    juce::Colour highFillColour { 0xff033b51 };

    static constexpr float normalAlpha = 0.83f;
    static constexpr float bypassedAlpha = 0.2f;

private:
    void panChanged();
    void distanceChanged (float distance);
    void loudnessChanged();
    void bypassChanged (float bypassValue);

    // The box these values stand for, placed as every layout places it, corners included. The
    // layout, the parameters' callbacks and the drags all place through it, so whatever moved a
    // box, the next layout draws it where it stands.
    void placeFromValues (float pan, float distance);
    void placeFromParameters();

    void resetDragReference (const juce::MouseEvent& e);
    // One button's share of a drag event: while held it decides which button drives, and its
    // press, or a release while both were held, restarts the reference.
    void trackButton (bool held, bool& wasUp, bool drivesWhenHeld, const juce::MouseEvent& e);
    // One drag event's movement, in screen pixels along the locked axis, applied to the Pan or
    // to the Distance.
    void dragPan (float movement);
    void dragDistance (float movement);
    // The pan a sideways drag by this movement leaves, from this pan at this distance.
    float panAfterDrag (float pan, float distance, float movement) const;
    // A drag ends on its release, or on a press whose release never came: the box then stands
    // where the values the host now holds put it, which automation may have changed meanwhile.
    void endDrag();
    void endOpenGestures();
    // What the host hears from a drag: a finite value inside the parameter's range, and only one
    // that differs from the value held.
    static void writeToHost (juce::RangedAudioParameter& parameter, float normalised);
    static float heldValue (const juce::RangedAudioParameter& parameter, float normalised);

    SelectCallback selectCallback;
    MovedCallback movedCallback;

    juce::RangedAudioParameter* panParameter;
    std::unique_ptr<juce::ParameterAttachment> panAttachment;
    juce::RangedAudioParameter* distanceParameter;
    std::unique_ptr<juce::ParameterAttachment> distanceAttachment;
    juce::RangedAudioParameter* transposParameter;
    std::unique_ptr<juce::ParameterAttachment> transposAttachment;
    juce::RangedAudioParameter* loudnessParameter;
    std::unique_ptr<juce::ParameterAttachment> loudnessAttachment;
    juce::Colour fillColour { 0xff000000 };
    juce::Colour outlineColour { 0xd4166c95 };
    juce::RangedAudioParameter* bypassParameter;
    std::unique_ptr<juce::ParameterAttachment> bypassAttachment;

    bool dragging = false;
    // Set by the first layout; until then the person has no place to be moved from.
    bool laidOut = false;
    juce::SharedResourcePointer<EditorResources> resources;
    juce::Label numberLabel;
    juce::Label bypassLabel;
    int cornerSize = 11;

    int lastScreenX = 0;
    float lastScreenY = 0.0f;
    float currentAlpha = normalAlpha;
    float previousScreenX = 0.0f;
    float previousScreenY = 0.0f;
    bool axisDecided = false;
    int accumulatedHorizontal = 0;
    int accumulatedVertical = 0;
    bool horizontalAxis = false;
    bool verticalAxis = false;
    bool leftButtonDrives = false;
    bool leftButtonWasUp = true;
    bool rightButtonWasUp = true;
    juce::Font labelFont;
    StageGeometry geometry;
    // The pan the box's corner paths were last set for, and the box standing on them.
    float placedPan = 0.0f;
    // The values a drag has given the person so far, as the parameters hold them; the box stands
    // where they put it.
    float draggedPan = 0.0f;
    float draggedDistance = 0.0f;
    PersonPlacement::Box placement;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PersonComponent)
};
