#include "presets/NativePresetFileChooser.h"

void NativePresetFileChooser::chooseFile (Mode mode, const juce::File& startLocation,
                                          std::function<void (const juce::File&)> onChosen)
{
    constexpr auto openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    constexpr auto saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::warnAboutOverwriting;

    dialog = std::make_unique<juce::FileChooser> ("Choose a file to open...", startLocation, "*.sdnch", true);
    dialog->launchAsync (mode == Mode::open ? openFlags : saveFlags,
                         [callback = std::move (onChosen)] (const juce::FileChooser& chooser)
                         {
                             // A cancelled dialog has no result.
                             callback (chooser.getResults().isEmpty() ? juce::File() : chooser.getResults().getFirst());
                         });
}
