#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/PresetFileChooser.h"

// The system's file dialog for preset files. A plug-in may not run a modal loop inside its host,
// so the dialog runs asynchronously and answers when the user closes it.
class NativePresetFileChooser : public PresetFileChooser
{
public:
    void chooseFile (Mode mode, const juce::File& startLocation,
                     std::function<void (const juce::File&)> onChosen) override;

private:
    // Destroying the dialog drops its pending answer, so a closing store is never called back.
    std::unique_ptr<juce::FileChooser> dialog;
};
