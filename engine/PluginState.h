#pragma once

#include <array>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterLayout.h"

// The state the host keeps for one instance: every parameter's normalised value and the settings
// the editor and the preset store share with the processor, as one "DORODA" element in JUCE's
// binary XML block. Reading treats the block as outside data: numbers come back in range and
// anything that is not a whole state of this form reads as nothing.
class PluginState
{
public:
    static constexpr const char* elementName = "DORODA";
    static constexpr juce::uint32 magicNumber = 0x21324356;

    // The longest state text read, in bytes: about a fifth more than the longest state this
    // plug-in can write (PluginState.cpp counts it). A longer text is refused as a damaged one is.
    static constexpr int maximumTextBytes = 640 * 1024;

    // The numbers the editor keeps, in the ranges it can show. A number outside its range reads
    // as what the editor makes of any other value: no lit favourite, the largest window, the
    // first person.
    static constexpr int noPresetActivation = -1;
    static constexpr int lowestPresetActivationIndex = -1;
    static constexpr int highestPresetActivationIndex = 4;
    static constexpr int highestSizeState = 2;
    static constexpr int highestFocusId = ParameterIndex::personCount - 1;

    // Everything the state holds besides the parameters, under the names it is saved with.
    struct SharedFields
    {
        juce::String presetPath;                                          // "Target_File_Full_Path_Name"
        int presetActivationIndex = 0;                                    // "Preset_Activation_Index"
        int sizeState = 0;                                                // "Size_State"
        int focusId = 0;                                                  // "Focus_Id"
        bool isKeepRatio = false;                                         // "Is_Keep_Ratio"
        juce::String targetFolder;                                        // "Target_Folder"
        juce::String openSaveDir;                                         // "Open_Save_Dir"
        std::array<bool, ParameterIndex::personCount> savedBypass {};     // "Saved_Bypass0" to "Saved_Bypass6"
    };

    // Normalised values in ParameterIndex order.
    std::array<float, ParameterIndex::count> parameters {};
    SharedFields fields;

    // The element, attributes in their saved order: the parameter IDs, the shared fields, the flags.
    std::unique_ptr<juce::XmlElement> createXml() const;
    void writeTo (juce::MemoryBlock& destData) const;

    // The state in a host's block, or nothing when the block is not a whole state: too short, no
    // magic number, no text, a stated text length longer than the bytes after the header, text
    // longer than maximumTextBytes, text that is not UTF-8 or not one complete XML element. A
    // missing attribute reads as 0, false or an empty text; a number outside its range as above;
    // a folder or path text JUCE would not hold as UTF-8 as an empty text.
    static std::optional<PluginState> readFrom (const void* data, int sizeInBytes);
    static PluginState fromXml (const juce::XmlElement& element);
};
