#include "engine/PluginState.h"

#include "platform/PathLimit.h"
#include "presets/Utf8Text.h"

namespace
{
    constexpr int kHeaderBytes = 8;

    // The longest text this plug-in writes: every text at its longest, every character of it
    // written as the longest character reference XML has for it. The preset's path and the
    // dialogs' folder are paths of up to 32,767 UTF-16 units (Windows' limit, the longest of any
    // system), the browsed folder one folder's name of up to 255; JUCE writes a UTF-16 unit as
    // at most 8 bytes ("&#65535;"; a pair of units is one reference of 10). Each of the 88
    // attributes costs at most a line break and its indent (9 bytes), a blank, its name (26 at
    // most), '="', its value (a parameter's double 24 at most, an integer 11) and '"'; the XML
    // declaration and the element's name take under 64. In all about 520 KiB; a state text of
    // this plug-in is about 2.5 KiB.
    //
    // JUCE's XML parser takes time growing with the square of the text's length where the text
    // holds many distinct attribute names or many character references in one value (a few
    // megabytes take minutes), so a longer text is refused before the parser sees it.
    constexpr size_t kAttributeCount = ParameterIndex::count + 7 + ParameterIndex::personCount;
    constexpr size_t kLongestAttributeBytes = 9 + 1 + 26 + 2 + 24 + 1;
    constexpr size_t kLongestFolderNameUnits = 255;
    constexpr size_t kLongestReferencePerUnit = 8;
    constexpr size_t kLongestStateBytes = 64 + kAttributeCount * kLongestAttributeBytes
                                          + (2 * longestWindowsPathUnits + kLongestFolderNameUnits) * kLongestReferencePerUnit;
    static_assert (kLongestStateBytes + kLongestStateBytes / 5 <= (size_t) PluginState::maximumTextBytes,
                   "a state this plug-in writes must read with room to spare");

    constexpr const char* kPresetPath = "Target_File_Full_Path_Name";
    constexpr const char* kPresetActivationIndex = "Preset_Activation_Index";
    constexpr const char* kSizeState = "Size_State";
    constexpr const char* kFocusId = "Focus_Id";
    constexpr const char* kIsKeepRatio = "Is_Keep_Ratio";
    constexpr const char* kTargetFolder = "Target_Folder";
    constexpr const char* kOpenSaveDir = "Open_Save_Dir";
    constexpr const char* kSavedBypass = "Saved_Bypass";

    // The text of a block: the magic number, the stated length, then that many bytes of UTF-8.
    // A stated length that runs past the bytes present marks a damaged block, as the length in
    // the VST3 client's trailer does (Vst3StateParts); only the closing zero may be missing. The
    // text ends at the first zero byte, so that nothing past it is ever decoded; text longer
    // than any state, or not UTF-8 as JUCE's strings need it (every character in its shortest
    // form), reads as none.
    juce::String unwrapText (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= kHeaderBytes
            || juce::ByteOrder::littleEndianInt (data) != PluginState::magicNumber)
            return {};

        const auto statedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (statedLength <= 0 || statedLength > sizeInBytes - kHeaderBytes)
            return {};

        // Looked at no further than one byte past the longest state.
        const auto* text = static_cast<const char*> (data) + kHeaderBytes;
        const auto available = juce::jmin (sizeInBytes - kHeaderBytes, statedLength, PluginState::maximumTextBytes + 1);
        const auto* end = std::find (text, text + available, '\0');
        const auto length = (int) (end - text);

        if (length == 0 || length > PluginState::maximumTextBytes || ! Utf8Text::isCanonical (text, (size_t) length))
            return {};

        return juce::String::fromUTF8 (text, length);
    }

    // A state is the XML declaration and one element with attributes and nothing else. A block
    // cut short stops inside the element, so its text no longer ends with the closing ">".
    // Attribute values carry "<" escaped, so any "<" after the element's own, other than its
    // end tag, opens a child, a comment or a document type: never ours. JUCE's parser descends
    // once per nested element, so a block of deeply nested elements would exhaust the stack.
    bool isWholeElementText (const juce::String& text)
    {
        auto body = text.trim();

        if (body.startsWith ("<?xml"))
            body = body.fromFirstOccurrenceOf ("?>", false, false).trim();

        if (! (body.startsWithChar ('<') && body.endsWithChar ('>')))
            return false;

        const auto endTag = body.indexOfChar (1, '<');
        return endTag < 0 || (body.substring (endTag).startsWith ("</") && body.indexOfChar (endTag + 1, '<') < 0);
    }

    // A folder or path text. XML names characters by number, and JUCE keeps a number past
    // U+3FFFF in bytes that read back as another, shorter character: such a text reads as a
    // damaged one, empty, before any string function copies it.
    juce::String textValue (const juce::XmlElement& element, const char* name)
    {
        auto text = element.getStringAttribute (name);
        return Utf8Text::isCanonical (text) ? text : juce::String();
    }

    float normalisedFromText (const juce::XmlElement& element, const juce::String& name)
    {
        const auto value = element.getDoubleAttribute (name, 0.0);
        return std::isnan (value) ? 0.0f : (float) juce::jlimit (0.0, 1.0, value);
    }

    // A decimal integer, read as a double so that a number too long for an int neither wraps
    // nor overflows; the fraction of a non-integer text is dropped.
    double integerValue (const juce::XmlElement& element, const char* name)
    {
        const auto value = element.getStringAttribute (name).getDoubleValue();
        return std::isnan (value) ? 0.0 : std::trunc (value);
    }

    // A number outside the field's range reads as the value the editor gives an unknown one,
    // never as the nearest end: a favourite index of 9 lights no slot rather than the last.
    int integerOrFallback (const juce::XmlElement& element, const char* name, int lowest, int highest, int fallback)
    {
        const auto value = integerValue (element, name);
        return (value >= lowest && value <= highest) ? (int) value : fallback;
    }
}

std::unique_ptr<juce::XmlElement> PluginState::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (elementName);

    for (int i = 0; i < ParameterIndex::count; ++i)
        xml->setAttribute (parameterIdForIndex (i), (double) parameters[(size_t) i]);

    xml->setAttribute (kPresetPath, fields.presetPath);
    xml->setAttribute (kPresetActivationIndex, fields.presetActivationIndex);
    xml->setAttribute (kSizeState, fields.sizeState);
    xml->setAttribute (kFocusId, fields.focusId);
    xml->setAttribute (kIsKeepRatio, fields.isKeepRatio ? 1 : 0);
    xml->setAttribute (kTargetFolder, fields.targetFolder);
    xml->setAttribute (kOpenSaveDir, fields.openSaveDir);

    for (int p = 0; p < ParameterIndex::personCount; ++p)
        xml->setAttribute (kSavedBypass + juce::String (p), fields.savedBypass[(size_t) p] ? 1 : 0);

    return xml;
}

void PluginState::writeTo (juce::MemoryBlock& destData) const
{
    juce::AudioProcessor::copyXmlToBinary (*createXml(), destData);
}

std::optional<PluginState> PluginState::readFrom (const void* data, int sizeInBytes)
{
    const auto text = unwrapText (data, sizeInBytes);

    if (! isWholeElementText (text))
        return std::nullopt;

    juce::XmlDocument document (text);
    const auto element = document.getDocumentElement();

    if (element == nullptr)
        return std::nullopt;

    return fromXml (*element);
}

PluginState PluginState::fromXml (const juce::XmlElement& element)
{
    // The element's name is not checked: a state under another name restores all the same.
    PluginState state;

    for (int i = 0; i < ParameterIndex::count; ++i)
        state.parameters[(size_t) i] = normalisedFromText (element, parameterIdForIndex (i));

    auto& f = state.fields;
    f.presetPath = textValue (element, kPresetPath);
    f.presetActivationIndex = integerOrFallback (element, kPresetActivationIndex, lowestPresetActivationIndex,
                                                 highestPresetActivationIndex, noPresetActivation);
    f.sizeState = integerOrFallback (element, kSizeState, 0, highestSizeState, highestSizeState);
    f.focusId = integerOrFallback (element, kFocusId, 0, highestFocusId, 0);
    f.isKeepRatio = integerValue (element, kIsKeepRatio) != 0.0;
    f.targetFolder = textValue (element, kTargetFolder);
    f.openSaveDir = textValue (element, kOpenSaveDir);

    for (int p = 0; p < ParameterIndex::personCount; ++p)
        f.savedBypass[(size_t) p] = element.getBoolAttribute (kSavedBypass + juce::String (p), false);

    return state;
}
