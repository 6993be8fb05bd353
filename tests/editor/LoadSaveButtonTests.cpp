/*
 * Tests the load/save button, a 100 × 34 child placed at (50, 30) in a 200 × 100 parent, whose
 * click and mouse-exit callbacks count into the fixture's clicks and exits. SyntheticMouse works
 * in the button's own coordinates, so a point outside 0…100 × 0…34 is off the button. The images
 * are solid red for normal and blue for pressed, so one pixel tells which is drawn. The label's
 * colour tells active from inactive; the two colours are plain fields that an owner sets before
 * calling updateTextColour.
 */
#include <gtest/gtest.h>

#include "editor/widgets/LoadSaveButtonComponent.h"
#include "tests/editor/SolidImage.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    struct LoadSaveButton : testing::Test
    {
        juce::Component window;
        int clicks = 0;
        int exits = 0;
        LoadSaveButtonComponent button { "OPEN", [this] { ++clicks; } };
        std::unique_ptr<juce::Drawable> normal = solidImage (juce::Colours::red);
        std::unique_ptr<juce::Drawable> pressed = solidImage (juce::Colours::blue);

        LoadSaveButton()
        {
            window.setSize (200, 100);
            window.addAndMakeVisible (button);
            button.setBounds (50, 30, 100, 34);
            button.setOnMouseExit ([this] { ++exits; });
        }

        juce::Colour labelColour() const { return button.getLabel().findColour (juce::Label::textColourId); }

        juce::Colour centrePixel()
        {
            // A corner pixel, which the label's centred text never reaches.
            return button.createComponentSnapshot (button.getLocalBounds()).getPixelAt (1, 1);
        }
    };
}

TEST_F (LoadSaveButton, AReleaseOutsideStillClicks)
{
    SyntheticMouse mouse (window);
    // The press lands at the button's centre; the drag and release go beyond even the parent, yet
    // the click fires once, on the release, and the pressed state ends.
    mouse.press (button, { 50, 17 });
    EXPECT_TRUE (button.isPressed());
    mouse.drag (button, { 300, 200 });
    mouse.release (button, { 300, 200 });

    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (button.isPressed());
}

TEST_F (LoadSaveButton, PressingShowsThePressedImageAndInactiveTextOnlyWhenTheImagesDiffer)
{
    SyntheticMouse mouse (window);
    button.activeTextColour = juce::Colours::white;
    button.inactiveTextColour = juce::Colours::grey;
    button.updateTextColour();

    // With two images a press swaps in the blue image and greys the text; with one image for both,
    // a press changes neither text nor picture. One button runs both cases, so each must end
    // released and active.
    struct Case { const char* name; bool sameImage; juce::Colour pressedText; juce::Colour pressedPixel; };
    const Case cases[] = {
        { "two images", false, juce::Colours::grey, juce::Colours::blue },
        { "one image for both", true, juce::Colours::white, juce::Colours::red },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        button.setNormalImage (normal.get());
        button.setPressedImage (c.sameImage ? normal.get() : pressed.get());

        // Before the press, the normal red image shows.
        EXPECT_EQ (centrePixel(), juce::Colours::red);
        mouse.press (button, { 50, 17 });
        EXPECT_EQ (labelColour(), c.pressedText);
        EXPECT_EQ (centrePixel(), c.pressedPixel);
        mouse.release (button, { 50, 17 });
        EXPECT_EQ (labelColour(), juce::Colours::white);
        EXPECT_TRUE (button.isActive());
    }
}

TEST_F (LoadSaveButton, WithoutImagesNothingIsDrawn)
{
    button.setText ("");
    const auto snapshot = button.createComponentSnapshot (button.getLocalBounds());
    // Every fifth pixel is sampled; with no images and no text, none may have any alpha.
    for (int y = 0; y < snapshot.getHeight(); y += 5)
        for (int x = 0; x < snapshot.getWidth(); x += 5)
            ASSERT_EQ (snapshot.getPixelAt (x, y).getAlpha(), 0);
}

TEST_F (LoadSaveButton, MouseExitIsReportedOverTheTopAndSidesOnly)
{
    struct Case { const char* edge; juce::Point<int> outside; int expectedExits; };
    // The button is 34 high, so y = 45 lies below it: leaving downwards is not reported, while
    // leaving by the top, left or right is.
    const Case cases[] = {
        { "top", { 50, -10 }, 1 },
        { "left", { -10, 17 }, 1 },
        { "right", { 110, 17 }, 1 },
        { "bottom", { 50, 45 }, 0 },
    };

    SyntheticMouse mouse (window);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.edge);
        exits = 0;
        // Each case first moves onto the button, with exits reset, so the next move is a real
        // exit.
        mouse.move (button, { 50, 17 });
        mouse.move (button, c.outside);
        EXPECT_EQ (exits, c.expectedExits);
    }
}

TEST_F (LoadSaveButton, MovingOntoTheInsetLabelIsNoExit)
{
    // An inset of 0.3 puts the label at x 30…100, so x 10 is on the button beside the label and x
    // 60 on the label; crossing between them must not count as leaving.
    button.setTextInset (0.3f);
    SyntheticMouse mouse (window);
    mouse.move (button, { 10, 17 });
    mouse.move (button, { 60, 17 });
    mouse.move (button, { 10, 17 });
    EXPECT_EQ (exits, 0);
}

TEST_F (LoadSaveButton, HoverColourLightsTheLabelAndLeavesItInactive)
{
    button.activeTextColour = juce::Colours::white;
    button.inactiveTextColour = juce::Colours::grey;
    button.updateTextColour();
    SyntheticMouse mouse (window);

    // Without a hover colour the label and the cursor stay as they are.
    mouse.move (button, { 50, 17 });
    EXPECT_EQ (labelColour(), juce::Colours::white);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    mouse.move (button, { 50, -10 });
    EXPECT_EQ (labelColour(), juce::Colours::white);
    EXPECT_TRUE (button.isActive());

    // With a hover colour, entering lights the label and shows a pointing hand; leaving then shows
    // the inactive colour and the button reports itself inactive, which it did not do without one.
    button.setHoverColour (juce::Colours::orange);
    mouse.move (button, { 5, 17 });
    EXPECT_EQ (labelColour(), juce::Colours::orange);
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    mouse.move (button, { 50, -10 });
    EXPECT_EQ (labelColour(), juce::Colours::grey);
    EXPECT_FALSE (button.isActive());
}

TEST_F (LoadSaveButton, ActiveAndInactiveTextColours)
{
    button.activeTextColour = juce::Colours::white;
    button.inactiveTextColour = juce::Colours::grey;
    button.updateTextColour();
    EXPECT_TRUE (button.isActive());

    button.showInactive();
    EXPECT_EQ (labelColour(), juce::Colours::grey);
    EXPECT_FALSE (button.isActive());

    // Owners change the colours, then ask for them.
    button.inactiveTextColour = juce::Colours::black;
    // Assigning a field does not recolour the label; updateTextColour applies the colour of the
    // current state, here inactive.
    EXPECT_EQ (labelColour(), juce::Colours::grey);
    button.updateTextColour();
    EXPECT_EQ (labelColour(), juce::Colours::black);

    button.showActive();
    EXPECT_EQ (labelColour(), juce::Colours::white);
}

TEST_F (LoadSaveButton, SuffixFollowsEveryText)
{
    LoadSaveButtonComponent folder ("Short", [] {});
    EXPECT_EQ (folder.getLabel().getText(), "Short");
    // The suffix is appended to the current text and to every later one.
    folder.setSuffix (":");
    EXPECT_EQ (folder.getLabel().getText(), "Short:");
    folder.setText ("Mid");
    EXPECT_EQ (folder.getLabel().getText(), "Mid:");
}

TEST_F (LoadSaveButton, LabelLayoutFollowsInsetAndHeight)
{
    button.setTextInset (0.3f);
    // The inset is a fraction of the width: 0.3 × 100 = 30 pixels on the left, leaving 70 of the
    // full 34-pixel height; the font is half that height, 17.
    EXPECT_EQ (button.getLabel().getBounds(), juce::Rectangle<int> (30, 0, 70, 34));
    EXPECT_FLOAT_EQ (button.getLabel().getFont().getHeight(), 17.0f);

    button.setTextJustification (juce::Justification::centredLeft);
    EXPECT_EQ (button.getLabel().getJustificationType(), juce::Justification::centredLeft);
}
