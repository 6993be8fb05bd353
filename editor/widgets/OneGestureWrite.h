#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A click, a toggle or a typed value reaches the host as one complete change gesture: hosts that
// record automation in touch or latch mode, and hosts that keep an undo history, drop or
// mis-record a value written outside a gesture.
inline void writeAsOneGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
