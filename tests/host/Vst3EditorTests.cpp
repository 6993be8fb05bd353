#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <set>

#include "tests/host/HostedEditorWindow.h"
#include "tests/host/Vst3Instance.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/PictureDifference.h"

// The VST3's editor in a real window on the X server, drawn through OpenGL, clicked and dragged
// with the pointer, as a DAW shows it.
namespace
{
    using Kind = GestureRecorder::Kind;

    constexpr const char* themeNames[] = { "blue", "aqua", "mint", "orange", "yellow", "violet" };

    juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (1024) == name)
                return parameter;
        return nullptr;
    }

    // The plug-in's own state element inside the state the host keeps for it.
    std::unique_ptr<juce::XmlElement> pluginState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState;
        instance.getStateInformation (hostState);
        const auto outer = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        if (outer == nullptr || outer->getChildByName ("IComponent") == nullptr)
            return nullptr;

        juce::MemoryBlock component;
        component.fromBase64Encoding (outer->getChildByName ("IComponent")->getAllSubText());
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }

    juce::File screenshotFolder() { return juce::File (QUELLARY_SCREENSHOT_DIR); }

    void save (const juce::Image& image, const juce::String& name)
    {
        screenshotFolder().createDirectory();
        const auto file = screenshotFolder().getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }
}

TEST (Vst3Editor, IsDrawnThroughOpenGLAndFollowsThePointer)
{
    auto instance = Vst3Instance::create();
    ASSERT_NE (instance, nullptr);
    GestureRecorder recorder (*instance);

    // A fresh instance opens at the smallest size, looking as the software rendering of the same
    // state and theme does.
    auto window = std::make_unique<HostedEditorWindow> (*instance);
    auto* editor = window->get();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (window->waitForSize (1030, 575)) << editor->getWidth() << " x " << editor->getHeight();
    ASSERT_TRUE (window->waitUntilDrawn());
    MessagePump::run (500);

    const auto surface = window->openGLSurface();
    EXPECT_NE (surface, 0u) << "no OpenGL context is attached to the editor";

    const auto drawn = window->capture();
    save (drawn, "vst3_window_1030.png");
    EXPECT_EQ (drawn.getWidth(), 1030);
    EXPECT_EQ (drawn.getHeight(), 575);
    EXPECT_TRUE (HostedEditorWindow::looksDrawn (drawn));

    auto* colour = parameterNamed (*instance, "Change Colour");
    ASSERT_NE (colour, nullptr);
    const auto theme = juce::jlimit (0, 5, (int) std::lround (colour->getValue() * 5.0f));
    const auto referenceFile = screenshotFolder().getChildFile (juce::String ("editor_") + themeNames[theme] + "_1030.png");
    const auto reference = juce::ImageFileFormat::loadFrom (referenceFile);
    ASSERT_TRUE (reference.isValid()) << "the software screenshot " << referenceFile.getFullPathName() << " is missing";
    EXPECT_LT (PictureDifference::blockDifference (drawn, reference), 2.0);

    // A click on the size button steps to the middle size.
    window->click ({ 1009, 29 });
    ASSERT_TRUE (window->waitForSize (1288, 719)) << editor->getWidth() << " x " << editor->getHeight();
    ASSERT_TRUE (window->waitUntilDrawn());
    EXPECT_TRUE (MessagePump::runUntil ([&] { return surface != 0 && window->openGLSurface() == surface; },
                                        HostedEditorWindow::patienceMilliseconds))
        << "the OpenGL surface follows the editor's size";

    // The persons stand on the back line, spread out; person 4 is dragged sideways.
    for (int k = 0; k < 7; ++k)
    {
        const auto number = juce::String (k + 1);
        auto* pan = parameterNamed (*instance, k == 2 ? "Pan3" : "Pan " + number);
        auto* distance = parameterNamed (*instance, "Distance " + number);
        ASSERT_NE (pan, nullptr);
        ASSERT_NE (distance, nullptr);
        pan->setValueNotifyingHost ((float) k / 6.0f);
        distance->setValueNotifyingHost (0.0f);
    }

    MessagePump::run (500);
    recorder.clear();

    // On the middle size's stage at (115, 115), pan 0.5 on the back line is the box (507, 204, 42, 80).
    const juce::Point<int> person4 { 115 + 507 + 21, 115 + 204 + 40 };
    window->drag (person4, person4 + juce::Point<int> { 90, 0 }, 30);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return recorder.count (Kind::end, parameterNamed (*instance, "Pan 4")) > 0; }, HostedEditorWindow::patienceMilliseconds));

    const auto* pan4 = parameterNamed (*instance, "Pan 4");
    const auto* distance4 = parameterNamed (*instance, "Distance 4");
    EXPECT_EQ (recorder.count (Kind::begin, pan4), 1);
    EXPECT_EQ (recorder.count (Kind::end, pan4), 1);
    EXPECT_FALSE (recorder.values (pan4).empty());
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (pan4));
    EXPECT_GT (pan4->getValue(), 0.55f);
    EXPECT_EQ (recorder.count (Kind::begin, distance4), 1);
    EXPECT_EQ (recorder.count (Kind::end, distance4), 1);
    EXPECT_TRUE (recorder.values (distance4).empty());

    const auto state = pluginState (*instance);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getIntAttribute ("Focus_Id", -1), 3);
    EXPECT_EQ (state->getIntAttribute ("Size_State", -1), 1);
    save (window->capture(), "vst3_window_1288_dragged.png");

    // The main panel's controls answer the pointer as well. The dry/wet block at (1153, 571) has
    // its knob at (49, 42, 42, 42): dragged upwards, it turns up within one gesture.
    auto* dryWet = parameterNamed (*instance, "DryWet");
    ASSERT_NE (dryWet, nullptr);
    dryWet->setValueNotifyingHost (0.2f);
    MessagePump::run (100);
    recorder.clear();
    const juce::Point<int> dryWetKnob { 1153 + 70, 571 + 63 };
    window->drag (dryWetKnob, dryWetKnob - juce::Point<int> { 0, 30 }, 15);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return recorder.count (Kind::end, dryWet) > 0; }, HostedEditorWindow::patienceMilliseconds));
    EXPECT_EQ (recorder.count (Kind::begin, dryWet), 1);
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (dryWet));
    EXPECT_GT (dryWet->getValue(), 0.4f);

    // The corner menu at (36, 589) lists the persons in their order on the stage: its BYPASS
    // row's first cell, centred at (126, 664), is the leftmost person's, person 1. A click toggles
    // the bypass in one gesture.
    auto* bypass1 = parameterNamed (*instance, "Bypass 1");
    ASSERT_NE (bypass1, nullptr);
    const auto bypassBefore = bypass1->getValue();
    recorder.clear();
    window->click ({ 126, 664 });
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! recorder.values (bypass1).empty(); }, HostedEditorWindow::patienceMilliseconds));
    EXPECT_EQ (bypass1->getValue(), bypassBefore == 0.0f ? 1.0f : 0.0f);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return recorder.count (Kind::end, bypass1) > 0; }, HostedEditorWindow::patienceMilliseconds));
    EXPECT_EQ (recorder.count (Kind::begin, bypass1), 1);
    EXPECT_EQ (recorder.count (Kind::end, bypass1), 1);
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (bypass1));
    save (window->capture(), "vst3_window_1288_controls.png");

    // The preset strip is on screen: at the middle size the colour button's hue ring lies at
    // (1251, 69, 25, 25), in many hues. A click on it reaches the host as one "Change Colour"
    // change inside one gesture.
    const auto ring = window->capture().getClippedImage ({ 1251, 69, 25, 25 });
    std::set<int> hues;
    for (int y = 0; y < ring.getHeight(); ++y)
        for (int x = 0; x < ring.getWidth(); ++x)
            if (const auto pixel = ring.getPixelAt (x, y); pixel.getSaturation() > 0.5f && pixel.getBrightness() > 0.5f)
                hues.insert ((int) (pixel.getHue() * 6.0f));
    EXPECT_GE (hues.size(), 5u);

    const auto themeBefore = colour->getValue();
    recorder.clear();
    window->click ({ 1263, 81 });
    ASSERT_TRUE (MessagePump::runUntil ([&] { return ! recorder.values (colour).empty(); }, HostedEditorWindow::patienceMilliseconds));
    MessagePump::run (100);
    EXPECT_EQ (recorder.values (colour).size(), 1u);
    EXPECT_NE (colour->getValue(), themeBefore);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return recorder.count (Kind::end, colour) > 0; }, HostedEditorWindow::patienceMilliseconds));
    EXPECT_EQ (recorder.count (Kind::begin, colour), 1);
    EXPECT_EQ (recorder.count (Kind::end, colour), 1);
    EXPECT_TRUE (recorder.gesturesPairedAroundValues (colour));

    // Closed and opened again, the window comes back at the size it had, drawn.
    for (int reopen = 0; reopen < 3; ++reopen)
    {
        SCOPED_TRACE (reopen);
        const auto openSurface = window->openGLSurface();
        EXPECT_NE (openSurface, 0u);
        window.reset();
        EXPECT_EQ (instance->getActiveEditor(), nullptr);
        EXPECT_FALSE (XServer::windowExists (openSurface)) << "the context let its surface go with the editor";
        window = std::make_unique<HostedEditorWindow> (*instance);
        ASSERT_NE (window->get(), nullptr);
        EXPECT_TRUE (window->waitForSize (1288, 719));
        EXPECT_TRUE (window->waitUntilDrawn());
    }
}
