#include <benchmark/benchmark.h>

#include "editor/popups/AboutProgramComponent.h"
#include "tests/editor/EditorStandIn.h"

// The preset strip at the largest size (1674 x 158) and the about panel at the largest size
// (1171 x 653), each painted whole with JUCE's software renderer. 60 frames per second leave
// 16.7 ms per frame.
namespace
{
    struct LargestEditor
    {
        LargestEditor()
        {
            auto* type = (*processor.getParameterList())[(size_t) ParameterIndex::reverbType];
            type->setValueNotifyingHost (type->convertTo0to1 (10.0f));
        }

        void paint (juce::Component& component)
        {
            if (image.getWidth() != component.getWidth() || image.getHeight() != component.getHeight())
                image = juce::Image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

            juce::Graphics g (image);
            component.paintEntireComponent (g, true);
        }

        AboutProgramComponent& showAbout()
        {
            editor.popup->getAboutPanel().shown = true;
            editor.popup->resized();
            return editor.popup->getAboutPanel();
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        EditorStandIn editor { processor, 1674, 934 };
        juce::Image image;
    };

    void presetStripRepaint (benchmark::State& state)
    {
        LargestEditor open;
        auto& strip = *open.editor.strip;
        open.paint (strip);

        for (auto _ : state)
            open.paint (strip);
    }

    void aboutPanelRepaint (benchmark::State& state)
    {
        LargestEditor open;
        auto& about = open.showAbout();
        open.paint (about);

        for (auto _ : state)
            open.paint (about);
    }

    // The first paint after a theme change or a new size draws the shadow and the background anew.
    void aboutPanelFirstPaint (benchmark::State& state)
    {
        LargestEditor open;
        auto& about = open.showAbout();
        auto width = about.getWidth();

        for (auto _ : state)
        {
            width = width == 1171 ? 1170 : 1171;
            about.setSize (width, about.getHeight());
            open.paint (about);
        }
    }
}

BENCHMARK (presetStripRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (aboutPanelRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (aboutPanelFirstPaint)->Unit (benchmark::kMillisecond);
