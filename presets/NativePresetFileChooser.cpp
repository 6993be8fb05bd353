/*
 * Opens the preset file dialog. chooseFile builds a Request from the mode and start location, then
 * hands it to the injected launcher when one was given, or to an asynchronous juce::FileChooser
 * otherwise. Either way onChosen receives one file, empty on cancel.
 */
#include "presets/NativePresetFileChooser.h"

#include "presets/PresetFileIO.h"

NativePresetFileChooser::NativePresetFileChooser (Launcher launcherToUse)
    : launcher (std::move (launcherToUse))
{
}

void NativePresetFileChooser::chooseFile (Mode mode, const juce::File& startLocation,
                                          std::function<void (const juce::File&)> onChosen)
{
    const auto request = requestFor (mode, startLocation);

    // An empty launcher, as from the default constructor, means the system dialog.
    if (launcher)
        launcher (request, std::move (onChosen));
    else
        launchSystemDialog (request, std::move (onChosen));
}

NativePresetFileChooser::Request NativePresetFileChooser::requestFor (Mode mode, const juce::File& startLocation)
{
    constexpr auto openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    // Save mode adds JUCE's overwrite warning; both modes select files only, never folders,
    // filtered by a pattern such as "*.sdnch".
    constexpr auto saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::warnAboutOverwriting;

    // Both dialogs carry the same title.
    return { "Choose a file to open...", startLocation, juce::String ("*") + PresetFileIO::extension, true, mode == Mode::open ? openFlags : saveFlags };
}

void NativePresetFileChooser::launchSystemDialog (const Request& request, std::function<void (const juce::File&)> onChosen)
{
    // Replacing a dialog still open destroys it, so only the latest request can answer.
    dialog = std::make_unique<juce::FileChooser> (request.title, request.startLocation, request.filePatterns, request.useNativeDialog);
    dialog->launchAsync (request.flags, [callback = std::move (onChosen)] (const juce::FileChooser& chooser)
                         {
                             // A cancelled dialog has no result.
                             callback (chooser.getResults().isEmpty() ? juce::File() : chooser.getResults().getFirst());
                         });
}
