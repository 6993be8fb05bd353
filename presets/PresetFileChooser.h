#pragma once

#include <juce_core/juce_core.h>

// Asks the user for a preset file to open or to save to. The plug-in uses the system's file
// dialog (NativePresetFileChooser); tests hand the store a chooser that answers without a window.
class PresetFileChooser
{
public:
    enum class Mode
    {
        open,
        save
    };

    virtual ~PresetFileChooser() = default;

    // Starts the dialog at startLocation (a file or a folder) and calls onChosen on the message
    // thread with the chosen file, or with an empty File when the user cancelled. The answer may
    // come during this call or later; a chooser destroyed before answering never calls onChosen.
    virtual void chooseFile (Mode mode, const juce::File& startLocation,
                             std::function<void (const juce::File&)> onChosen) = 0;
};
