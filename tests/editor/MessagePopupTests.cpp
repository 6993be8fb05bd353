/*
 * Tests the popup message window and its name button by what can be observed: pixel bounds, font
 * heights, rendered snapshots, the mouse cursor and callback counts. Each test builds a bare
 * juce::Component as the editor or window, shows or adds the widget, then drives it with
 * SyntheticMouse or setters. The helper pixelsNear turns a snapshot into a count of matching
 * pixels, so colour checks tolerate antialiased edges. Every popup test calls showCentredIn before
 * asking for bounds, layout or icon, because the expected sizes change with the editor's size.
 */
#include <gtest/gtest.h>

#include "editor/popups/SaldenoPopupWindow.h"
#include "tests/editor/SolidImage.h"
#include "tests/support/SyntheticMouse.h"

namespace
{
    struct Size { int width, height; };

    // How many pixels of a snapshot are close to a colour.
    int pixelsNear (const juce::Image& image, juce::Colour colour)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // Each of red, green and blue must be within 39 of the target and alpha above 200.
                // For example, (230, 10, 10, 255) counts as near red, while a half-transparent red
                // edge pixel does not.
                if (std::abs (p.getRed() - colour.getRed()) < 40 && std::abs (p.getGreen() - colour.getGreen()) < 40
                    && std::abs (p.getBlue() - colour.getBlue()) < 40 && p.getAlpha() > 200)
                    ++count;
            }
        return count;
    }
}

TEST (MessagePopup, CentresItselfInTheEditorAtEverySize)
{
    struct Case { Size editor; juce::Rectangle<int> popup, button; };
    // Expected popup bounds in editor coordinates and button bounds in popup coordinates. The
    // popup width stays near 0.35 of the editor width, and the button sits near the popup's
    // horizontal middle: 135 + 90 / 2 = 180 of 360.
    const Case cases[] = {
        { { 1030, 575 }, { 334, 186, 360, 201 }, { 135, 146, 90, 26 } },
        { { 1288, 719 }, { 418, 233, 450, 251 }, { 168, 183, 112, 32 } },
        { { 1674, 934 }, { 544, 303, 585, 326 }, { 219, 237, 146, 42 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.editor.width);
        juce::Component editor;
        editor.setSize (c.editor.width, c.editor.height);
        // A sibling is added first, so the index check below proves the popup goes in front of
        // existing children rather than simply being the only child.
        juce::Component other;
        editor.addAndMakeVisible (other);

        // The popup is deleted explicitly at the end of each pass, while the editor that parents
        // it still exists.
        auto* popup = new SaldenoPopupWindow ("OK", "Message", {});
        popup->showCentredIn (editor);

        EXPECT_EQ (popup->getBounds(), c.popup);
        EXPECT_EQ (popup->getButton().getBounds(), c.button);
        // In JUCE the last child is the front-most, so the popup is drawn above the sibling.
        EXPECT_EQ (editor.getIndexOfChildComponent (popup), editor.getNumChildComponents() - 1);
        EXPECT_TRUE (popup->isVisible());
        delete popup;
    }
}

TEST (MessagePopup, MessageStartsAtTheButtonAndSignSitsInTheMarginLeftOfIt)
{
    juce::Component editor;
    editor.setSize (1288, 719);
    // The four newlines give five lines even before wrapping, which is what the line count check
    // relies on.
    auto popup = std::make_unique<SaldenoPopupWindow> ("OK", "Cannot Save File: \n\nYou attempted to save your file with the\n"
                                                             " name of  a factory preset,\n which is not allowed.", nullptr);
    popup->showCentredIn (editor);
    // The font ratio is set after showing, so the layout below is built with it.
    popup->setMessageFontRatio (0.06f);

    const auto layout = popup->createMessageLayout();
    EXPECT_LE (layout.getWidth(), 282.0f);
    EXPECT_GE (layout.getNumLines(), 5);

    const auto icon = popup->getIconBounds();
    EXPECT_EQ (icon.getX(), 46);
    EXPECT_EQ (icon.getWidth(), 76);
    // The top is 0.21 of the popup height, which is 251 at this editor size: (int) 52.71 = 52.
    EXPECT_EQ (icon.getY(), (int) (0.21f * 251.0f));

    // The sign is drawn in the text colour, with the mark cut out of it.
    popup->setTextColour (juce::Colours::red);
    const auto snapshot = popup->createComponentSnapshot (icon);
    // A filled sign must cover more than a quarter of the 76 × 76 box, that is more than 1444
    // pixels.
    EXPECT_GT (pixelsNear (snapshot, juce::Colours::red), 76 * 76 / 4);
    // The triangle covers its middle column from top to bottom, except where the mark is cut out.
    int holes = 0;
    for (int y = 10; y < 70; ++y)
        holes += snapshot.getPixelAt (icon.getWidth() / 2, y).getAlpha() == 0 ? 1 : 0;
    EXPECT_GT (holes, 10);
}

TEST (NameButton, FontFitsTheTextIntoTheButton)
{
    struct Case { const char* text; float widthRatio, heightRatio; float expected; };
    const Case cases[] = {
        { "OK", 0.7f, 0.5f, 16.0f },                                                  // height rule
        { "A much longer button text", 0.7f, 0.5f, 112.0f * 0.7f / (25.0f * 0.55f) }, // width rule
        { "", 0.9f, 0.9f, 32.0f * 0.9f },                                             // nothing to fit
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        SaldenoNameButon button (c.text, {});
        button.setSize (112, 32);
        button.setTextRatios (c.widthRatio, c.heightRatio);
        EXPECT_FLOAT_EQ (button.getTextFontHeight(), c.expected);
    }
}

TEST (NameButton, PressedAndDisabledLooks)
{
    auto normal = solidImage (juce::Colours::black);
    auto pressed = solidImage (juce::Colours::darkblue);
    juce::Component window;
    window.setSize (200, 100);
    int clicks = 0;
    SaldenoNameButon button ("WWW", [&] { ++clicks; });
    window.addAndMakeVisible (button);
    button.setBounds (20, 20, 112, 32);
    // The pressed image comes first, so a press shows dark blue and idle shows black.
    button.setImages (pressed.get(), normal.get());
    button.setTextColour (juce::Colours::red);
    SyntheticMouse mouse (window);

    auto shows = [&] (juce::Colour background, juce::Colour text)
    {
        const auto snapshot = button.createComponentSnapshot (button.getLocalBounds());
        // The corner pixel must match the background exactly, while the text only needs more than
        // 20 pixels near its colour.
        return snapshot.getPixelAt (1, 1) == background && pixelsNear (snapshot, text) > 20;
    };

    struct Case { const char* name; juce::Colour second; bool enabled; bool press; juce::Colour background, text; int clicks; };
    const Case cases[] = {
        { "idle", juce::Colour(), true, false, juce::Colours::black, juce::Colours::red, 0 },
        { "pressed, second colour unset", juce::Colour(), true, true, juce::Colours::darkblue, juce::Colours::red, 1 },
        { "pressed, second colour set", juce::Colours::lime, true, true, juce::Colours::darkblue, juce::Colours::lime, 1 },
        { "disabled", juce::Colours::lime, false, true, juce::Colours::darkblue, juce::Colours::lime, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // One button serves every case, so the click count and the state set below are reset each
        // pass.
        clicks = 0;
        button.setSecondTextColour (c.second);
        button.setEnabled (c.enabled);
        // The cursor is reset so the hover check sees only what moving over the button sets, not
        // the previous case's result.
        button.setMouseCursor (juce::MouseCursor::NormalCursor);

        if (c.press)
        {
            mouse.press (button, { 50, 16 });
            EXPECT_TRUE (shows (c.background, c.text));
            mouse.release (button, { 50, 16 });
        }
        else
        {
            EXPECT_TRUE (shows (c.background, c.text));
        }

        EXPECT_EQ (clicks, c.clicks);
        // The hand shows over an enabled button only.
        mouse.move (button, { 50, 16 });
        EXPECT_EQ (button.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor), c.enabled);
        // The pointer moves below the 32 px height so the next case starts off the button.
        mouse.move (button, { 50, 70 });
    }
}

TEST (NameButton, ClickOnPressRunsOnThePress)
{
    juce::Component window;
    window.setSize (200, 100);
    int clicks = 0;
    SaldenoNameButon button ("OK", [&] { ++clicks; });
    window.addAndMakeVisible (button);
    button.setBounds (20, 20, 112, 32);
    button.setClickOnPress();
    SyntheticMouse mouse (window);

    mouse.press (button, { 50, 16 });
    // The callback has already run on the press, and the release adds no second click.
    EXPECT_EQ (clicks, 1);
    mouse.release (button, { 50, 16 });
    EXPECT_EQ (clicks, 1);
}

TEST (MessagePopup, OkRunsTheCallbackThenTheLayerGoes)
{
    juce::Component editor;
    editor.setSize (1288, 719);
    bool wasStillShownDuringCallback = false;
    juce::Component::SafePointer<SaldenoPopupWindow> popup;
    // The lambda captures the SafePointer by reference, so it reads the pointer assigned here.
    popup = new SaldenoPopupWindow ("OK", "Message", [&]
                                    {
                                        wasStillShownDuringCallback = popup != nullptr && popup->getParentComponent() == &editor;
                                    });
    popup->showCentredIn (editor);
    SyntheticMouse mouse (editor);

    mouse.click (popup->getButton());

    EXPECT_TRUE (wasStillShownDuringCallback);
    // The SafePointer turning null shows the popup was deleted after its callback returned.
    EXPECT_EQ (popup.getComponent(), nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
}
