#include <benchmark/benchmark.h>

#include <atomic>

#include "editor/SaldenoStudioTarnholmAudioProcessorEditor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/XServer.h"

// One full repaint of the editor at its largest size (1674 × 934) with JUCE's software renderer,
// persons spread over the stage: as the window repaints after a change elsewhere (the persons
// drawn from their cached images), and after a theme change (every person drawn afresh); and the
// frame of one step of a person drag, which repaints only where the person was and now is.
// Then the same full repaint as the plug-in shows it: through its OpenGL context, in a window on
// the display (Mesa's software OpenGL under Xvfb), one frame after another.
// 60 frames per second leave 16.7 ms per frame.
namespace
{
    using namespace ParameterIndex;

    // Delivers what is waiting for the message thread (the OpenGL thread's requests for the
    // message lock among it), then gives the other threads a millisecond.
    void pumpMessages()
    {
        MessagePump::deliverPending();
        juce::Thread::sleep (1);
    }

    struct OpenEditor
    {
        explicit OpenEditor (int sizeState = 2)
        {
            auto& list = *processor.getParameterList();
            for (int k = 0; k < personCount; ++k)
            {
                const auto person = PersonParameters::of (list, k);
                person.pan.setValueNotifyingHost ((float) k / 6.0f);
                person.distance.setValueNotifyingHost ((float) ((k * 3) % 7) / 6.0f);
            }

            *processor.getSizeState() = sizeState;
            editor.reset (dynamic_cast<SaldenoStudioTarnholmAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            image = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        }

        void paint (juce::Rectangle<int> area)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (area);
            editor->paintEntireComponent (g, true);
        }

        void paint() { paint (editor->getLocalBounds()); }

        SaldenoStudioTarnholmAudioProcessor processor;
        std::unique_ptr<SaldenoStudioTarnholmAudioProcessorEditor> editor;
        juce::Image image;
    };

    void fullRepaint (benchmark::State& state)
    {
        OpenEditor open ((int) state.range (0));
        open.paint();

        for (auto _ : state)
            open.paint();
    }

    void fullRepaintWithPersonsRedrawn (benchmark::State& state)
    {
        OpenEditor open;
        auto& stage = open.editor->getMainChorus().getStage();

        for (auto _ : state)
        {
            for (int k = 0; k < personCount; ++k)
                stage.getPerson (k).repaint();
            open.paint();
        }
    }

    void personDragStep (benchmark::State& state)
    {
        OpenEditor open;
        open.paint();
        auto& person = open.editor->getMainChorus().getStage().getPerson (3);
        auto* panParameter = &PersonParameters::of (*open.processor.getParameterList(), 3).pan;
        auto step = 0;

        for (auto _ : state)
        {
            const auto before = open.editor->getLocalArea (&person, person.getLocalBounds());
            panParameter->setValueNotifyingHost (0.3f + 0.001f * (float) (step++ % 200));
            const auto after = open.editor->getLocalArea (&person, person.getLocalBounds());
            open.paint (before.getUnion (after).expanded (40));
        }
    }

    // Counts the frames the editor's OpenGL context renders.
    struct FrameCounter : juce::OpenGLRenderer
    {
        void newOpenGLContextCreated() override {}
        void renderOpenGL() override { ++frames; }
        void openGLContextClosing() override {}
        std::atomic<int> frames { 0 };
    };

    void openGLFullRepaintFrame (benchmark::State& state)
    {
        if (! XServer::available())
        {
            state.SkipWithError ("no display to open a window on");
            return;
        }

        FrameCounter counter;
        OpenEditor open ((int) state.range (0));
        auto& context = open.editor->getOpenGLContext();
        context.setRenderer (&counter);
        context.setContinuousRepainting (true);
        open.editor->addToDesktop (0);
        open.editor->setVisible (true);

        const auto waitForFrame = [&]
        {
            const auto target = counter.frames.load() + 1;
            for (int i = 0; i < 5000 && counter.frames.load() < target; ++i)
            {
                open.editor->repaint();
                pumpMessages();
            }
            return counter.frames.load() >= target;
        };

        if (! waitForFrame())
        {
            state.SkipWithError ("the OpenGL context renders no frames");
            return;
        }

        for (auto _ : state)
            waitForFrame();

        context.detach();
    }
}

BENCHMARK (fullRepaint)->Arg (2)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (fullRepaintWithPersonsRedrawn)->Unit (benchmark::kMillisecond);
BENCHMARK (personDragStep)->Unit (benchmark::kMillisecond);
BENCHMARK (openGLFullRepaintFrame)->Arg (2)->Arg (0)->Unit (benchmark::kMillisecond)->UseRealTime();
