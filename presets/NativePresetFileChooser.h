#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "presets/PresetFileChooser.h"

// The system's file dialog for preset files. A plug-in may not run a modal loop inside its host,
// so the dialog runs asynchronously and answers when the user closes it.
class NativePresetFileChooser : public PresetFileChooser
{
public:
    // Everything the dialog is opened with.
    struct Request
    {
        juce::String title;
        juce::File startLocation;
        juce::String filePatterns;
        bool useNativeDialog = true;
        int flags = 0;
    };

    // Opens a dialog for a request and answers with the chosen file, or an empty File.
    using Launcher = std::function<void (const Request&, std::function<void (const juce::File&)>)>;

    // The system's dialog.
    NativePresetFileChooser() = default;
    // Hands every request to the launcher instead, so that a test sees what the dialog would get.
    explicit NativePresetFileChooser (Launcher launcherToUse);

    void chooseFile (Mode mode, const juce::File& startLocation,
                     std::function<void (const juce::File&)> onChosen) override;

private:
    static Request requestFor (Mode mode, const juce::File& startLocation);
    void launchSystemDialog (const Request& request, std::function<void (const juce::File&)> onChosen);

    Launcher launcher;
    // Destroying the dialog drops its pending answer, so a closing store is never called back.
    std::unique_ptr<juce::FileChooser> dialog;
};
