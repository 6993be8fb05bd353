#pragma once

#include <gtest/gtest.h>

#include "editor/theme/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/GestureRecorder.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SyntheticMouse.h"

// Types text into an open text field key by key and presses Return, as a user would, then lets
// the field's posted messages arrive.
inline void typeAndReturn (juce::TextEditor& field, const juce::String& text)
{
    for (const auto character : text)
        field.keyPressed (juce::KeyPress ((int) character, {}, character));
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    MessagePump::deliverPending();
}

// What every editor control is built against: the real processor's parameters, a theme manager
// that outlives the control, and a recorder that sees values and gestures as the host does.
class ControlFixture : public ::testing::Test
{
protected:
    using Offset = ParameterIndex::PersonOffset;

    juce::RangedAudioParameter* parameter (int index) { return processor.getParameterList()->at ((size_t) index); }
    PersonParameters parametersOf (int person) { return PersonParameters::of (*processor.getParameterList(), person); }
    juce::RangedAudioParameter* parameter (int person, Offset offset) { return &parametersOf (person)[offset]; }

    // A change from the host: the value and every listener, the controls' attachments among them.
    static void setNormalised (juce::RangedAudioParameter* p, float normalised) { p->setValueNotifyingHost (normalised); }
    static void setReal (juce::RangedAudioParameter* p, float real) { p->setValueNotifyingHost (p->convertTo0to1 (real)); }
    static float realValue (const juce::RangedAudioParameter* p) { return p->convertFrom0to1 (p->getValue()); }

    void setTheme (int theme) { setReal (parameter (ParameterIndex::changeColour), (float) theme); }

    // What the host heard: gestures begun and ended on a parameter, and events of a kind in all.
    using Kind = GestureRecorder::Kind;
    int begins (const juce::AudioProcessorParameter* p) const { return recorder.count (Kind::begin, p); }
    int ends (const juce::AudioProcessorParameter* p) const { return recorder.count (Kind::end, p); }
    int total (Kind kind) const
    {
        const auto events = recorder.events();
        return (int) std::count_if (events.begin(), events.end(), [kind] (const auto& e) { return e.kind == kind; });
    }

    SaldenoStudioTarnholmAudioProcessor processor;
    juce::Component editor;
    ThemeManager themes { &editor, parameter (ParameterIndex::changeColour) };
    GestureRecorder recorder { processor };
};
