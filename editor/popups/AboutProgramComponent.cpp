/*
 * Shows the about panel: a label with the product text over a cached picture of a shadow, the
 * theme's background and about picture, a close cross and a divider bar. The constructor parses
 * the cross from inline SVG, fills the label once and registers for theme changes. changeResource
 * drops the cached picture, so the next paint reruns paintPanel with the theme's current images
 * and colours, and recolours the label. resized sets only the label's font and bounds, while
 * paintPanel scales everything else from the size at paint time.
 */
#include "editor/popups/AboutProgramComponent.h"

#include "editor/popups/MakerDetails.h"
#include "editor/theme/ThemeManager.h"
#include "platform/PlatformName.h"

namespace
{
    // A grey cross: two rounded bars crossing at the centre of the view box.
    constexpr const char* closeIconSvg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16.84 15.76">)svg"
        R"svg(<rect x="-2.24" y="6.27" width="21.32" height="3.22" rx="1.61" fill="#5B5B5B" transform="rotate(43.35 8.42 7.88)"/>)svg"
        R"svg(<rect x="-2.24" y="6.27" width="21.32" height="3.22" rx="1.61" fill="#5B5B5B" transform="rotate(136.65 8.42 7.88)"/>)svg"
        R"svg(</svg>)svg";
}

AboutProgramComponent::AboutProgramComponent (ThemeManager* manager)
    : themeManager (manager), font (resources->montserratSemiBoldFont)
{
    // If parsing fails, closeIcon stays null and paintPanel skips the cross.
    closeIcon = juce::Drawable::createFromImageData (closeIconSvg, std::strlen (closeIconSvg));
    // The label ignores the mouse, so clicks pass through it.
    label.setInterceptsMouseClicks (false, false);
    label.setText (buildAboutText(), juce::dontSendNotification);
    addAndMakeVisible (label);
    themeManager->addListener (this);
    // Run once here so the label has its colour before any theme change arrives.
    changeResource();
}

void AboutProgramComponent::changeResource()
{
    panelPicture.invalidate();
    label.setColour (juce::Label::textColourId, themeManager->getColours().getColour11());
}

AboutProgramComponent::~AboutProgramComponent() = default;

juce::String AboutProgramComponent::buildAboutText()
{
    juce::String text;
    text << "Saldeno Studio Quellary\n";
    text << "version " << JucePlugin_VersionString << " " << getPlatformName() << "\n\n";
    text << MakerDetails::supportEmail << "\n";
    text << MakerDetails::websiteDomain << "\n\n";

    // Each notice line is read as UTF-8, so multi-byte characters in the notices are kept.
    for (const auto* line : MakerDetails::rightsNotice)
        text << juce::String (juce::CharPointer_UTF8 (line)) << "\n";

    text << "\n";
    text << "VST Plugin Technology by Steinberg";
    return text;
}

void AboutProgramComponent::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // Text height tracks the panel height: a 440-pixel-high panel gets 20-pixel text.
    label.setFont (font.withHeight (height / 22.0f));
    label.setBounds ((int) (width * 0.45f), (int) (height * 0.16f), (int) (width * 0.8f), (int) (height * 0.66f));
}

void AboutProgramComponent::paint (juce::Graphics& g)
{
    // The shadow's blur and the full-size background are the costly part, and they change only
    // with the size and the theme.
    panelPicture.draw (g, getLocalBounds());
}

void AboutProgramComponent::paintPanel (juce::Graphics& g) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto& colours = themeManager->getColours();
    const auto& images = themeManager->getImages();

    // The frame is inset by 2% of the width on every side, and the shadow is drawn around it; jmax
    // keeps the size from going negative on a tiny panel. A 600 by 400 panel gives a 576 by 376
    // frame at (12, 12).
    const auto inset = (int) (width * 0.02f);
    juce::Path frame;
    frame.addRectangle ((float) inset, (float) inset, juce::jmax (0.0f, width - 2.0f * (float) inset),
                        juce::jmax (0.0f, height - 2.0f * (float) inset));
    juce::DropShadow (juce::Colours::black, 10, {}).drawForPath (g, frame);

    // The background fills the same inset area as the frame. The vertical inset is also taken from
    // the width.
    if (const auto* background = images.getMainBackground())
        background->drawWithin (g, { width * 0.02f, width * 0.02f, juce::jmax (0.0f, width - width * 0.04f),
                                     juce::jmax (0.0f, height - width * 0.04f) },
                                juce::RectanglePlacement::stretchToFit, 1.0f);

    // Stretched into a box 15% of the width wide and 0.753 times that tall, at 17% across and 30%
    // down.
    if (const auto* picture = images.getAboutPicture())
        picture->drawWithin (g, { width * 0.17f, (float) ((double) height * 0.3), width * 0.15f, width * 0.15f * 0.753f },
                             juce::RectanglePlacement::stretchToFit, 1.0f);

    // The cross sits in a square of 4% of the width, one square in from the right edge and one
    // square down; a width of 600 gives a 24-pixel square at (552, 24).
    if (closeIcon != nullptr)
    {
        const auto side = width * 0.04f;
        closeIcon->drawWithin (g, { width - 2.0f * side, side, side, side }, juce::RectanglePlacement::stretchToFit, 1.0f);
    }

    g.setColour (colours.getColour11());
    // A bar 90% of the width, centred, 1% of the height thick at 86.5% down, in the label's
    // colour.
    g.fillRoundedRectangle ((width - width * 0.9f) * 0.5f, height * 0.865f, width * 0.9f, height * 0.01f, 5.0f);
}
