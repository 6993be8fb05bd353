#pragma once

#include <gtest/gtest.h>

#include "editor/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/ParameterRecorder.h"
#include "tests/support/SyntheticMouse.h"

// What every editor control is built against: the real processor's parameters, a theme manager
// that outlives the control, and a recorder that sees values and gestures as the host does.
class ControlFixture : public ::testing::Test
{
protected:
    using Offset = ParameterIndex::PersonOffset;

    juce::RangedAudioParameter* parameter (int index) { return processor.getParameterList()->at ((size_t) index); }
    juce::RangedAudioParameter* parameter (int person, Offset offset) { return parameter (ParameterIndex::forPerson (person, offset)); }

    // A change from the host: the value and every listener, the controls' attachments among them.
    static void setNormalised (juce::RangedAudioParameter* p, float normalised) { p->setValueNotifyingHost (normalised); }
    static void setReal (juce::RangedAudioParameter* p, float real) { p->setValueNotifyingHost (p->convertTo0to1 (real)); }
    static float realValue (const juce::RangedAudioParameter* p) { return p->convertFrom0to1 (p->getValue()); }

    void setTheme (int theme) { setReal (parameter (ParameterIndex::changeColour), (float) theme); }

    SaldenoStudioTarnholmAudioProcessor processor;
    juce::Component editor;
    ThemeManager themes { &editor, parameter (ParameterIndex::changeColour) };
    ParameterRecorder recorder { processor };
};
