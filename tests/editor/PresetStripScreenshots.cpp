/*
 * Renders review pictures of the preset strip and popups once per theme. Each parameterised
 * instance sets the theme under review, builds editors at the three sizes or in one state (reverb
 * off, chooser open, save refused, menu, about), and paints the needed area over the theme's main
 * background. Each picture must hold more than 100 distinct colours, is written as a PNG and is
 * added to a contact sheet, which is written once every picture is taken.
 */
#include <gtest/gtest.h>

#include "editor/popups/AboutProgramComponent.h"
#include "editor/popups/MenuComponent.h"
#include "editor/theme/EditorResources.h"
#include "editor/theme/ThemeImageNames.h"
#include "tests/editor/EditorStandIn.h"
#include "tests/editor/ScreenshotFiles.h"
#include "tests/support/ScriptedChooser.h"
#include "tests/support/SyntheticMouse.h"
#include "tools/theme_image_generator/ContactSheet.h"

// Review pictures of the preset strip and the popups in every theme, drawn over the theme's main
// background as the editor shows them: one PNG per picture and a contact sheet per theme under
// build/preset_strip_screenshots/. A picture that comes out blank fails its theme.
namespace
{
    // The folder comes from a compile-time definition, so it does not depend on the working
    // directory.
    juce::File screenshotFolder() { return juce::File (QUELLARY_PRESET_STRIP_SCREENSHOT_DIR); }

    // The editor's area over the theme's background, as the main panel would lie under it.
    juce::Image shoot (EditorStandIn& editor, juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.setOrigin (-area.getPosition());

        if (auto* background = editor.themes->getImages().getMainBackground())
            background->drawWithin (g, editor.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, true);
        return image;
    }

    juce::Rectangle<int> stripArea (EditorStandIn& editor) { return editor.strip->getBounds(); }

    // Each instance gets its own processor, with the store's dialog scripted and the theme set by
    // the test's parameter.
    class PresetStripScreenshots : public ::testing::TestWithParam<int>
    {
    protected:
        PresetStripScreenshots()
        {
            // The store takes ownership of the chooser; the fixture keeps the raw pointer only to
            // script the dialog's answers.
            processor.getPresetStore()->setFileChooser (std::unique_ptr<ScriptedChooser> (chooser));
            setTheme();
        }

        // Presets carry a theme of their own; every picture shows the one under review.
        void setTheme()
        {
            auto* colour = processor.getParameterList()->at (ParameterIndex::changeColour);
            colour->setValueNotifyingHost (colour->convertTo0to1 ((float) GetParam()));
        }

        void setReverbType (int type)
        {
            auto* parameter = processor.getParameterList()->at (ParameterIndex::reverbType);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) type));
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        ScriptedChooser* chooser = new ScriptedChooser();
    };
}

TEST_P (PresetStripScreenshots, EveryPictureInOneTheme)
{
    const auto theme = GetParam();
    const juce::String prefix (ThemeImageNames::themePrefixes[(size_t) theme]);
    screenshotFolder().createDirectory();
    const juce::SharedResourcePointer<EditorResources> resources;
    ContactSheet sheet ("Preset strip and popups, theme " + juce::String (theme) + " (" + prefix + ")", resources->montserratSemiBoldFont);

    auto add = [&] (const juce::String& name, const juce::Image& image)
    {
        SCOPED_TRACE (name.toStdString());
        EXPECT_GT (ScreenshotFiles::distinctColours (image), 100);
        ScreenshotFiles::writePng (image, screenshotFolder().getChildFile (prefix + "_" + name.replaceCharacter (' ', '_') + ".png"));
        sheet.add (name, image);
    };

    // Reverb type 10 is set for the strip pictures; the "reverb None" picture sets 0 and then puts
    // 10 back for the rest.
    setReverbType (10);
    for (const auto& size : { juce::Point<int> (1030, 575), juce::Point<int> (1288, 719), juce::Point<int> (1674, 934) })
    {
        EditorStandIn editor (processor, size.x, size.y);
        add ("strip " + juce::String (size.x), shoot (editor, stripArea (editor)));
    }

    {
        setReverbType (0);
        EditorStandIn editor (processor);
        add ("strip reverb None", shoot (editor, stripArea (editor)));
        setReverbType (10);
    }

    {
        EditorStandIn editor (processor);
        SyntheticMouse mouse (editor);
        auto& user = editor.strip->getUserPresetPanel();
        mouse.click (user.getNextArrow());
        // The arrow loads the next preset, which brings its own theme, so the theme under review
        // is set again before the chooser opens.
        setTheme();
        mouse.click (user.getFolderButton());
        // Hovers a point inside the open chooser so the picture shows a highlighted entry.
        mouse.move (user.getChooser(), { 10, 30 });
        add ("strip chooser open", shoot (editor, stripArea (editor)));
    }

    {
        EditorStandIn editor (processor);
        chooser->answer = processor.getPresetStore()->getRootFolder().getChildFile ("high_dim.sdnch");
        editor.strip->getUserPresetPanel().saveClicked();
        // Shot over the whole editor, so whatever the save puts up shows even outside the strip.
        add ("save refused", shoot (editor, editor.getLocalBounds()));
    }

    {
        EditorStandIn editor (processor);
        SyntheticMouse mouse (editor);
        // Opens the menu, then hovers a row so the picture shows one dimmed row.
        mouse.click (*editor.popup, { 20, 10 });
        mouse.move (editor.popup->getMenu(), { 20, 35 });
        add ("menu", shoot (editor, { 0, 0, 420, 260 }));
    }

    {
        EditorStandIn editor (processor);
        // Shows the about panel by setting its flag and laying it out, with no click and so no
        // catcher.
        editor.popup->getAboutPanel().shown = true;
        editor.popup->resized();
        add ("about", shoot (editor, editor.getLocalBounds()));
    }

    ScreenshotFiles::writePng (sheet.render(), screenshotFolder().getChildFile (prefix + "_preset_strip_contact_sheet.png"));
}

// Each instance is named by its theme's prefix, the same prefix its PNG files carry.
INSTANTIATE_TEST_SUITE_P (Themes, PresetStripScreenshots, ::testing::Range (0, ThemeImageNames::themeCount),
                          [] (const auto& theme) { return std::string (ThemeImageNames::themePrefixes[(size_t) theme.param]); });
