/*
 * Builds one shared set of editor controls over a processor's parameters, lays them out at the
 * largest editor size and times how long JUCE's software renderer takes to paint each into an
 * offscreen image. Controls owns the processor, the theme manager and every control, and
 * controls() builds it once, on first use, for all the benchmark functions. paintRepeatedly paints
 * a given component with its children once per iteration and reports how many paints a second that
 * makes.
 */
#include <benchmark/benchmark.h>

#include "editor/preset_strip/AmbientKnob.h"
#include "editor/corner_menu/CornerMenuComponent.h"
#include "editor/widgets/LevelMeter.h"
#include "editor/main_panel/LoudnessComponent.h"
#include "editor/main_panel/MainChorusComponent.h"
#include "editor/widgets/MainSaldenoSlider.h"
#include "editor/widgets/MidiButton.h"
#include "editor/widgets/NumberPaintComponent.h"
#include "editor/main_panel/PersonKnobsComponent.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

// The controls painted with JUCE's software renderer at the largest editor size (1674 x 934),
// where the main panel places them: the focused person's knob panel, the corner menu, the dry/wet
// block, both gain sliders with their scales, both level meters, the two toggles and an ambient
// knob. A full repaint of all of them, each kind on its own, and one meter band, which repaints
// every 8 ms.
namespace
{
    using Bounds = juce::Rectangle<int>;

    class Controls
    {
    public:
        // Gives every person set values for start delay, precision, detune and loudness and
        // bypasses only person 2, then sets both gains, dry/wet and ambient; all values are
        // normalised positions, not units.
        Controls()
        {
            using namespace ParameterIndex;
            for (int person = 0; person < personCount; ++person)
            {
                const auto own = PersonParameters::of (*processor.getParameterList(), person);
                own.startDelay.setValueNotifyingHost (0.3f);
                own.precision.setValueNotifyingHost (0.6f);
                own.detune.setValueNotifyingHost (0.5f);
                own.loudness.setValueNotifyingHost (0.7f);
                own.bypass.setValueNotifyingHost (person == 2 ? 1.0f : 0.0f);
            }
            set (inputGain, 0.1649f);
            set (outputGain, 1.0f);
            set (ParameterIndex::dryWet, 0.7f);
            set (reverbAmbient, 0.6f);

            for (int channel = 0; channel < 2; ++channel)
            {
                // Both meters are handed these same two arrays, so the input and output meters
                // show an identical fixed reading.
                rms[channel] = 0.3f;
                peak[channel] = 0.7f;
            }

            // Every control becomes a child of board, so painting board paints all of them
            // together, which is what fullRepaint times.
            for (auto* c : std::initializer_list<juce::Component*> { &panel, &corner, &dryWet, &inScale, &outScale, &inSlider, &outSlider,
                                                                     &inMeter, &outMeter, &midiButton, &hightpassButton, &ambient })
                board.addAndMakeVisible (c);

            // The theme is updated before its images are fetched; themedKnob keeps the created
            // knob image alive because ambient only receives a raw pointer to it.
            themes.updateTheme();
            auto& images = themes.getImages();
            themedKnob = std::move (images.createKnobImage());
            ambient.setKnobImage (themedKnob.get());
            midiButton.setImages (images.getMidiOn(), images.getMidiOff());
            hightpassButton.setImages (images.getHightpassOn(), images.getHightpassOff());
            corner.highlightSelectCell (0);

            // Where the main panel places them at the largest size.
            board.setSize (1674, 934);
            // layoutFor derives every rectangle from the board's width and height alone, so
            // setSize has to come first.
            const auto layout = MainChorusComponent::layoutFor (board.getWidth(), board.getHeight());
            panel.setBounds (layout.personPanels);
            inScale.setBounds (layout.inScale);
            outScale.setBounds (layout.outScale);
            inSlider.setBounds (layout.inSlider);
            outSlider.setBounds (layout.outSlider);
            inMeter.setBounds (layout.inputMeter);
            outMeter.setBounds (layout.outputMeter);
            corner.setBounds (layout.cornerMenu);
            dryWet.setBounds (layout.dryWet);
            midiButton.setBounds (layout.midiButton);
            hightpassButton.setBounds (layout.hightpassButton);
            ambient.setBounds (1300, 500, 150, 180); // the reverb panel decides; about its share
        }

        // Takes a normalised 0 to 1 value; for example 0.1649 on inputGain is a position on the
        // parameter's range, not a gain in decibels.
        void set (int index, float normalised) { (*processor.getParameterList())[(size_t) index]->setValueNotifyingHost (normalised); }

        SaldenoStudioTarnholmAudioProcessor processor;
        juce::Component editor;
        // Members are built in declaration order: processor and editor come first because themes
        // and every control below take the parameter list or &themes in their initialisers.
        ThemeManager themes { &editor, (*processor.getParameterList())[ParameterIndex::changeColour] };
        juce::Component board;
        // Zero-initialised here and overwritten in the constructor body; they must outlive both
        // meters, which hold them by reference or pointer.
        std::atomic<float> rms[2] {}, peak[2] {};
        PersonKnobsComponent panel { PersonParameters::of (*processor.getParameterList(), 0), &themes };
        CornerMenuComponent corner { [] (int) {}, processor.getParameterList(), &themes };
        LoudnessComponent dryWet { param (ParameterIndex::dryWet), param (ParameterIndex::dryWetBypass), &themes };
        NumberPaintComponent inScale { param (ParameterIndex::inputGain), &themes };
        NumberPaintComponent outScale { param (ParameterIndex::outputGain), &themes };
        MainSaldenoSlider inSlider { "IN", "-INF", param (ParameterIndex::inputGain), &themes };
        MainSaldenoSlider outSlider { "OUT", "-INF", param (ParameterIndex::outputGain), &themes };
        LevelMeter inMeter { rms, peak, &themes };
        LevelMeter outMeter { rms, peak, &themes };
        MidiButton midiButton { param (ParameterIndex::midi) };
        MidiButton hightpassButton { param (ParameterIndex::hightpass) };
        // Declared before ambient, which takes its raw pointer at construction; the constructor
        // later switches ambient to themedKnob.
        std::unique_ptr<juce::Drawable> startingKnob = EditorResources::createStartingKnobImage();
        std::unique_ptr<juce::Drawable> themedKnob;
        AmbientKnob ambient { startingKnob.get(), param (ParameterIndex::reverbAmbient), &themes };

    private:
        // The returned pointers belong to the processor's parameter list and stay valid only as
        // long as processor does.
        juce::RangedAudioParameter* param (int index) { return (*processor.getParameterList())[(size_t) index]; }
    };

    // Paints a component and its children into an image of its size, as a repaint of it would.
    void paintRepeatedly (benchmark::State& state, juce::Component& component)
    {
        // jmax keeps the image at least 1 by 1 for a component with zero size; the image is
        // cleared once here, so each paint draws over the previous one.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        for (auto _ : state)
        {
            // A new Graphics each iteration, so every paint starts from a fresh context state;
            // ClobberMemory keeps the pixel writes from being dropped.
            juce::Graphics g (image);
            component.paintEntireComponent (g, false);
            benchmark::ClobberMemory();
        }
        // kIsRate divides the iteration count by elapsed time, giving paints per second.
        state.counters["frames_per_s"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
    }

    Controls& controls()
    {
        // Built inside the first call, before any benchmark loop starts, so its construction never
        // falls in a timed iteration.
        static Controls instance; // built once, on the message thread
        return instance;
    }

    void fullRepaint (benchmark::State& state) { paintRepeatedly (state, controls().board); }
    void personPanel (benchmark::State& state) { paintRepeatedly (state, controls().panel); }
    void cornerMenu (benchmark::State& state) { paintRepeatedly (state, controls().corner); }
    void dryWetBlock (benchmark::State& state) { paintRepeatedly (state, controls().dryWet); }
    void gainSlider (benchmark::State& state) { paintRepeatedly (state, controls().inSlider); }
    void gainScale (benchmark::State& state) { paintRepeatedly (state, controls().inScale); }
    void levelMeter (benchmark::State& state) { paintRepeatedly (state, controls().inMeter); }
    // Only the first band of the meter, the part that repaints on its own; it is reported in
    // microseconds below.
    void meterBand (benchmark::State& state) { paintRepeatedly (state, controls().inMeter.getBand (0)); }
    void ambientKnob (benchmark::State& state) { paintRepeatedly (state, controls().ambient); }
}

BENCHMARK (fullRepaint)->Unit (benchmark::kMillisecond);
BENCHMARK (personPanel)->Unit (benchmark::kMillisecond);
BENCHMARK (cornerMenu)->Unit (benchmark::kMillisecond);
BENCHMARK (dryWetBlock)->Unit (benchmark::kMillisecond);
BENCHMARK (gainSlider)->Unit (benchmark::kMillisecond);
BENCHMARK (gainScale)->Unit (benchmark::kMillisecond);
BENCHMARK (levelMeter)->Unit (benchmark::kMillisecond);
BENCHMARK (meterBand)->Unit (benchmark::kMicrosecond);
BENCHMARK (ambientKnob)->Unit (benchmark::kMillisecond);
