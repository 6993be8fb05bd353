/*
 * Tests saving the processor's state to a binary block and restoring it: an eight-byte header,
 * then UTF-8 XML text, then a closing zero byte. The anonymous-namespace helpers turn blocks into
 * XML and back, build blocks byte by byte, and read and write both the parameters and the fields
 * the state carries besides them. Each test runs in the State fixture, whose temporary home gives
 * it a fresh Documents folder for preset files and folders. The tests cover round trips, the exact
 * layout and the fallbacks for missing or out-of-range values. They also cover refusal of
 * malformed blocks and texts, and the hand-over of restored fields from other threads to the
 * message thread through MessagePump.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <thread>

#include "engine/PluginState.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "presets/FactoryPresetTables.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryHome.h"

namespace
{
    using Processor = SaldenoStudioTarnholmAudioProcessor;

    // Reads the state through the same call a host makes, so every comparison sees exactly what a
    // host would store.
    juce::MemoryBlock saveState (Processor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Hands the whole block back as a host would; the size is narrowed because setStateInformation
    // takes an int.
    void restoreState (Processor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // A block as its text after the header, so that a failure shows what differs.
    std::string textOf (const juce::MemoryBlock& block)
    {
        // A block too short for the eight header bytes (four for the magic number, four for the
        // length) is shown only by its size, so a failure on an empty or cut block still prints
        // something readable.
        if (block.getSize() < 8)
            return "(" + std::to_string (block.getSize()) + " bytes)";
        // Starts past the header and runs to the block's end, so comparing these texts compares
        // everything after the header.
        return juce::String (juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + 8),
                             juce::CharPointer_UTF8 (static_cast<const char*> (block.getData()) + block.getSize())).toStdString();
    }

    // Two states hold the same: the same attributes in the same order, the same texts, and the
    // same parameter values to the precision of a float (a parameter that goes through its
    // range and back may come out a few units in the last place off).
    void expectSameState (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected)
    {
        // Both blocks go through JUCE's own reader, which checks the header; a null result means
        // no valid state and stops the comparison at once.
        const auto a = juce::AudioProcessor::getXmlFromBinary (actual.getData(), (int) actual.getSize());
        const auto e = juce::AudioProcessor::getXmlFromBinary (expected.getData(), (int) expected.getSize());
        ASSERT_NE (a, nullptr);
        ASSERT_NE (e, nullptr);
        // Equal counts plus equal names at each index make the attribute order part of the check,
        // not only the set of attributes.
        ASSERT_EQ (a->getNumAttributes(), e->getNumAttributes());

        for (int i = 0; i < e->getNumAttributes(); ++i)
        {
            ASSERT_EQ (a->getAttributeName (i), e->getAttributeName (i));
            // The first ParameterIndex::count attributes are the parameters; the fields after them
            // are compared as exact text.
            if (i < ParameterIndex::count)
                EXPECT_FLOAT_EQ ((float) a->getAttributeValue (i).getDoubleValue(), (float) e->getAttributeValue (i).getDoubleValue())
                    << e->getAttributeName (i);
            else
                EXPECT_EQ (a->getAttributeValue (i), e->getAttributeValue (i)) << e->getAttributeName (i);
        }
    }

    // Frames the element with the library's header and closing zero, as getStateInformation does,
    // so tests can feed edited XML back to setStateInformation.
    juce::MemoryBlock wrap (const juce::XmlElement& element)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (element, block);
        return block;
    }

    // Returns null when the block is not a validly framed XML text.
    std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    // A block around text given as bytes, so that a test can hand over text that no juce::String
    // would hold as it is.
    juce::MemoryBlock blockOfBytes (const std::string& text)
    {
        juce::MemoryBlock block;
        {
            // With false, the stream replaces the block's contents instead of appending. The inner
            // braces end the stream before the block is returned, so everything written has
            // reached the block.
            juce::MemoryOutputStream out (block, false);
            // Same layout as a saved state: the magic number, the text's byte count without the
            // closing zero, the text, then a zero byte; writeInt writes little-endian.
            out.writeInt ((int) PluginState::magicNumber);
            // A 100-byte text gives a block of 4 + 4 + 100 + 1 = 109 bytes.
            out.writeInt ((int) text.size());
            out.write (text.data(), text.size());
            out.writeByte (0);
        }
        return block;
    }

    // A block's text as its bytes, without the closing zero.
    std::string bytesOfText (const juce::MemoryBlock& block)
    {
        // Skips the eight header bytes and leaves out the final zero, so a 109-byte block yields
        // its 100 text bytes; the block must hold at least nine bytes.
        return { static_cast<const char*> (block.getData()) + 8, block.getSize() - 9 };
    }

    // The text with one attribute's value replaced by XML as written: a character reference stays one.
    std::string withRawValue (std::string text, const std::string& attribute, const std::string& value)
    {
        // Finds the attribute by a leading space, its name, '=' and the opening quote, then steps
        // past all of them. For "Size_State" (10 letters) found at offset p, the value starts at p
        // + 13. The attribute must be present in the text.
        const auto start = text.find (" " + attribute + "=\"") + attribute.size() + 3;
        // Replaces everything up to the closing quote, so the new value reaches the parser
        // unescaped and exactly as written.
        return text.replace (start, text.find ('"', start) - start, value);
    }

    std::vector<float> parameterValues (Processor& processor)
    {
        std::vector<float> values;
        // Normalized 0..1 values in parameter-list order, the order in which the state writes
        // them.
        for (auto* parameter : *processor.getParameterList())
            values.push_back (parameter->getValue());
        return values;
    }

    // Values that differ from parameter to parameter; stepped parameters snap to a step.
    void setParameters (Processor& processor, double seed)
    {
        // Each parameter gets fmod(seed + i * 0.0173, 1). With seed 0.11, parameter 10 gets 0.283,
        // and parameter 60 wraps from 1.148 to 0.148. Different seeds give different values, so a
        // parameter that a restore left alone shows up.
        const auto& list = *processor.getParameterList();
        for (size_t i = 0; i < list.size(); ++i)
            list[i]->setValueNotifyingHost ((float) std::fmod (seed + (double) i * 0.0173, 1.0));
    }

    void expectParameters (Processor& processor, const std::vector<float>& expected)
    {
        const auto actual = parameterValues (processor);
        // Sizes are checked first, so the indexed loop cannot run past the shorter list.
        ASSERT_EQ (actual.size(), expected.size());
        // Float equality within a few units in the last place; each failure names its parameter.
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_FLOAT_EQ (actual[i], expected[i]) << parameterNameForIndex ((int) i);
    }

    // What the state carries besides the parameters, as the processor holds it.
    struct Settings
    {
        // The store's current file; an empty File when no preset file is current.
        juce::File presetFile;
        int presetActivationIndex = 0;
        int sizeState = 0;
        int focusId = 0;
        bool isKeepRatio = false;
        juce::String targetFolder;
        juce::String openSaveDir;
        // One bypass flag per person, indexed as the Saved_Bypass attributes are numbered.
        std::array<bool, ParameterIndex::personCount> savedBypass {};

        // Compares every field, so one EXPECT_EQ on two Settings covers the whole non-parameter
        // part of the state.
        bool operator== (const Settings& other) const
        {
            return presetFile == other.presetFile && presetActivationIndex == other.presetActivationIndex
                   && sizeState == other.sizeState && focusId == other.focusId && isKeepRatio == other.isKeepRatio
                   && targetFolder == other.targetFolder && openSaveDir == other.openSaveDir
                   && savedBypass == other.savedBypass;
        }
    };

    // Lets gtest print both sides of a failed Settings comparison field by field instead of as raw
    // bytes.
    std::ostream& operator<< (std::ostream& out, const Settings& s)
    {
        out << "{ " << s.presetFile.getFullPathName() << ", activation " << s.presetActivationIndex
            << ", size " << s.sizeState << ", focus " << s.focusId << ", keep ratio " << s.isKeepRatio
            << ", " << s.targetFolder << ", " << s.openSaveDir << ", bypass";
        for (auto b : s.savedBypass)
            out << ' ' << b;
        return out << " }";
    }

    // Reads each field through the same pointers the editor writes; the bypass flags are copied
    // from the processor's array of personCount entries.
    Settings settingsOf (Processor& processor)
    {
        Settings s;
        s.presetFile = processor.getPresetStore()->getCurrentFile();
        s.presetActivationIndex = *processor.getPresetActivationIndex();
        s.sizeState = *processor.getSizeState();
        s.focusId = *processor.getFocusId();
        s.isKeepRatio = *processor.getIsKeepRatio();
        s.targetFolder = *processor.getTargetFolder();
        s.openSaveDir = *processor.getOpenSaveDir();
        std::copy (processor.getSavedBypass(), processor.getSavedBypass() + ParameterIndex::personCount, s.savedBypass.begin());
        return s;
    }

    // Sets what the editor and the store would: the current file first, as the store makes it
    // current, then the fields the editor writes through its pointers.
    void applySettings (Processor& processor, const Settings& s)
    {
        // The file is made current first, so the writes below come later and win over anything the
        // store changes while making it current.
        processor.getPresetStore()->restorePreset (s.presetFile.getFullPathName());
        *processor.getPresetActivationIndex() = s.presetActivationIndex;
        *processor.getSizeState() = s.sizeState;
        *processor.getFocusId() = s.focusId;
        *processor.getIsKeepRatio() = s.isKeepRatio;
        *processor.getTargetFolder() = s.targetFolder;
        *processor.getOpenSaveDir() = s.openSaveDir;
        // Copies personCount flags into the processor's array.
        std::copy (s.savedBypass.begin(), s.savedBypass.end(), processor.getSavedBypass());
    }

    // Bit p of the mask sets person p's flag. 0x05 sets persons 0 and 2; 0x55 sets persons 0, 2, 4
    // and 6.
    std::array<bool, ParameterIndex::personCount> bypassFlags (unsigned mask)
    {
        std::array<bool, ParameterIndex::personCount> flags {};
        // Mask bits at or past flags.size() are ignored.
        for (size_t p = 0; p < flags.size(); ++p)
            flags[p] = ((mask >> p) & 1u) != 0;
        return flags;
    }

    // Each test gets its own temporary home, so preset folders and files written in one test never
    // reach another.
    struct State : testing::Test
    {
        TemporaryHome home;

        // Turns the temporary home's Documents path into a juce::File for the JUCE calls.
        juce::File documents() const { return juce::File (juce::String (home.documents().string())); }
        juce::File root() const { return documents().getChildFile (Processor::presetFolderName); }
        // The folder that the dialogs' directory falls back to when a restored text is refused.
        juce::String defaultOpenSaveDir() const { return root().getChildFile ("Short").getFullPathName(); }

        // A preset file whose values are none of the ones the tests set.
        juce::File writeUserPreset (const juce::String& relativePath) const
        {
            // The path is taken relative to Documents, so user presets can go inside or outside
            // the preset root.
            const auto file = documents().getChildFile (relativePath);
            juce::Array<juce::var> values;
            // One JSON number per parameter, in index order.
            for (int i = 0; i < ParameterIndex::count; ++i)
                values.add (0.999);
            // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
            // returning void.
            EXPECT_TRUE (file.getParentDirectory().createDirectory().wasOk());
            EXPECT_TRUE (file.replaceWithText (juce::JSON::toString (juce::var (values))));
            return file;
        }

        // A saved state with one attribute's text replaced (or removed when text is null).
        juce::MemoryBlock stateWith (Processor& processor, const char* attribute, const char* text)
        {
            // Starts from the processor's current state, so only the named attribute differs.
            auto xml = unwrap (saveState (processor));
            // A null text removes the attribute, which tests how a missing attribute is read.
            if (text == nullptr)
                xml->removeAttribute (attribute);
            else
                xml->setAttribute (attribute, juce::String::fromUTF8 (text));
            // Reframed with the standard header and closing zero.
            return wrap (*xml);
        }
    };
}

//==============================================================================
TEST_F (State, RoundTripsIntoANewInstance)
{
    // In each case the preset file and the dialogs' folder are relative to Documents, and the mask
    // becomes the bypass flags through bypassFlags.
    struct RoundTripCase
    {
        const char* what;
        double seed;
        const char* presetFile; // under Documents
        int presetActivationIndex, sizeState, focusId;
        bool isKeepRatio;
        const char* targetFolder;
        const char* openSaveDir; // under Documents
        unsigned savedBypass;
    };

    // The cases cover a preset in its own category folder, a user file outside the preset root, a
    // file in the root itself and a user-made folder. 0x7f and 0x55 set several bypass flags; 0x00
    // sets none.
    const RoundTripCase cases[] = {
        { "a chord preset, its own folder", 0.11, "SaldenoStudio_Quellary/Long/high_min.sdnch", 2, 1, 3, true, "Long", "SaldenoStudio_Quellary/Long", 0x00 },
        { "a user preset elsewhere", 0.47, "Elsewhere/mine.sdnch", -1, 2, 6, false, "Mid", "Elsewhere", 0x7f },
        { "a favourite in the root", 0.83, "SaldenoStudio_Quellary/Favorites_3.sdnch", 4, 0, 0, true, "Short", "SaldenoStudio_Quellary/Short", 0x55 },
        { "a folder of the user's own in the root", 0.29, "SaldenoStudio_Quellary/Mine/x.sdnch", 0, 1, 5, false, "Mine", "SaldenoStudio_Quellary/Mine", 0x0a },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto presetFile = documents().getChildFile (c.presetFile);
        // A file not there yet is written as a user preset, so every case restores a file that
        // exists.
        if (! presetFile.existsAsFile())
            writeUserPreset (c.presetFile);

        Processor source;
        setParameters (source, c.seed);
        // Open_Save_Dir is held as an absolute path, so the case's relative folder is resolved
        // under Documents first.
        const Settings saved { presetFile, c.presetActivationIndex, c.sizeState, c.focusId, c.isKeepRatio,
                               c.targetFolder, documents().getChildFile (c.openSaveDir).getFullPathName(),
                               bypassFlags (c.savedBypass) };
        applySettings (source, saved);
        // Checks that the setters took; otherwise the round trip below would prove nothing.
        ASSERT_EQ (settingsOf (source), saved);

        const auto block = saveState (source);

        // The target starts from other values (seed + 0.5), so every parameter the restore writes
        // is seen to change.
        Processor restored;
        setParameters (restored, c.seed + 0.5);
        restoreState (restored, block);

        // The saved file is current again, and its own values were not applied over the state's.
        expectParameters (restored, parameterValues (source));
        EXPECT_EQ (settingsOf (restored), saved);
        // The store browses the restored folder, resolved under the preset root.
        EXPECT_EQ (restored.getPresetStore()->getCurrentFolder(), root().getChildFile (c.targetFolder));
        // Saving again gives the same state, so nothing is lost or altered on a second pass.
        expectSameState (saveState (restored), block);
    }
}

TEST_F (State, ANewInstanceStartsOnTheFirstFavouriteAndARestoredNoneKeepsTheRestoredValues)
{
    Processor fresh;
    // Factory preset 1 is the favourite a new instance starts on.
    const auto& favourite = *FactoryPresetTables::getFactoryPreset (1);
    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        auto& parameter = *(*fresh.getParameterList())[(size_t) i];
        // Each favourite value goes through the parameter's range and back, so stepped parameters
        // are compared with their snapped value, within 1e-6.
        const auto expected = parameter.convertTo0to1 (parameter.convertFrom0to1 ((float) (double) favourite[i]));
        EXPECT_NEAR (parameter.getValue(), expected, 1.0e-6) << parameterNameForIndex (i);
    }

    // A project whose preset file has gone saves "NONE"...
    const auto gone = writeUserPreset ("Elsewhere/gone.sdnch");
    Processor source;
    setParameters (source, 0.37);
    applySettings (source, { gone, 1, 1, 1, true, "Mid", defaultOpenSaveDir(), {} });
    // Deleted before the save, so the save finds the file missing.
    ASSERT_TRUE (gone.deleteFile());
    const auto block = saveState (source);
    EXPECT_EQ (unwrap (block)->getStringAttribute ("Target_File_Full_Path_Name"), "NONE");

    // ...and reopens with its own values and no preset file: the name shows "NONE" and the next
    // state says "NONE" again. An instance that browsed a file elsewhere forgets it.
    Processor restored;
    const auto elsewhere = writeUserPreset ("Elsewhere/other.sdnch");
    // The restored instance first makes another file current, so the empty current file checked
    // below shows the restore cleared it.
    restored.getPresetStore()->restorePreset (elsewhere.getFullPathName());
    *restored.getOpenSaveDir() = elsewhere.getParentDirectory().getFullPathName();
    restoreState (restored, block);

    auto* store = restored.getPresetStore();
    expectParameters (restored, parameterValues (source));
    EXPECT_EQ (store->getCurrentFile(), juce::File());
    EXPECT_EQ (store->getCurrentPresetName(), "NONE");
    EXPECT_EQ (unwrap (saveState (restored))->getStringAttribute ("Target_File_Full_Path_Name"), "NONE");
    EXPECT_EQ (*restored.getTargetFolder(), "Mid");

    // The arrows step through the restored folder from its start.
    ASSERT_EQ (store->getPresetFiles().size(), 23);
    // With no current file, stepping forward lands on the list's first entry instead of skipping
    // it.
    store->loadNextPreset();
    EXPECT_EQ (store->getCurrentFile().getFullPathName(), store->getPresetFiles()[0]);
    EXPECT_EQ (store->getCurrentFile().getParentDirectory(), root().getChildFile ("Mid"));
}

TEST_F (State, TheBrowsingListFollowsTheRestoredFolder)
{
    Processor source;
    // The path set here is replaced below by one that names no file, so only the folder can be
    // restored.
    applySettings (source, { documents().getChildFile ("Elsewhere/gone.sdnch"), 0, 0, 0, true, "Long", defaultOpenSaveDir(), {} });
    const auto block = stateWith (source, "Target_File_Full_Path_Name", "/nowhere/gone.sdnch");

    Processor restored; // browsing "Short" until the restore
    restoreState (restored, block);

    auto* store = restored.getPresetStore();
    // The folder comes from Target_Folder even though the file was not found.
    EXPECT_EQ (store->getCurrentFolder(), root().getChildFile ("Long"));
    ASSERT_EQ (store->getPresetFiles().size(), 23);
    // Every listed file lies directly in the restored folder, none in the folder browsed before.
    for (const auto& path : store->getPresetFiles())
        EXPECT_EQ (juce::File (path).getParentDirectory(), root().getChildFile ("Long")) << path;
}

//==============================================================================
TEST_F (State, ByteLayoutAndAttributeOrder)
{
    Processor processor;
    setParameters (processor, 0.61);
    // An activation of -1, a size of 2 and a focus of 3 give texts that show the sign and the
    // digits; the mask 0x05 sets persons 0 and 2.
    applySettings (processor, { root().getChildFile ("Mid/low_minor.sdnch"), -1, 2, 3, true, "Mid",
                                root().getChildFile ("Mid").getFullPathName(), bypassFlags (0x05) });

    const auto block = saveState (processor);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto size = block.getSize();

    // Nine bytes are the header plus the closing zero, so a larger block holds at least one text
    // byte.
    ASSERT_GT (size, 9u);
    // The magic number comes first, little-endian, on every platform.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The length counts only the text: the block's size minus the eight header bytes and the
    // closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    // Reads exactly the counted text bytes, leaving out the zero.
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) size - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // A single element carries every value as an attribute and has no children.
    EXPECT_EQ (xml->getTagName(), "DORODA");
    EXPECT_EQ (xml->getNumChildElements(), 0);

    juce::StringArray expectedNames;
    // Expected order: every parameter id by index, then the named fields, then one Saved_Bypass
    // attribute per person, numbered from 0.
    for (int i = 0; i < ParameterIndex::count; ++i)
        expectedNames.add (parameterIdForIndex (i));
    expectedNames.addArray ({ "Target_File_Full_Path_Name", "Preset_Activation_Index", "Size_State", "Focus_Id",
                              "Is_Keep_Ratio", "Target_Folder", "Open_Save_Dir" });
    for (int p = 0; p < ParameterIndex::personCount; ++p)
        expectedNames.add ("Saved_Bypass" + juce::String (p));

    juce::StringArray names;
    for (int i = 0; i < xml->getNumAttributes(); ++i)
        names.add (xml->getAttributeName (i));
    EXPECT_EQ (names, expectedNames);
    // Spot checks tie particular indexes to the ids as the layout spells them.
    EXPECT_EQ (names[0], "startdelay1");
    EXPECT_EQ (names[1], "pitchrate");
    EXPECT_EQ (names[73], "hightpass");

    // Each value as its text: a parameter's float widened to double, integers in decimal, flags as 1 or 0.
    const auto values = parameterValues (processor);
    for (int i = 0; i < ParameterIndex::count; ++i)
        EXPECT_EQ ((float) xml->getDoubleAttribute (names[i]), values[(size_t) i]) << names[i];

    EXPECT_EQ (xml->getStringAttribute ("Target_File_Full_Path_Name"), root().getChildFile ("Mid/low_minor.sdnch").getFullPathName());
    EXPECT_EQ (xml->getStringAttribute ("Preset_Activation_Index"), "-1");
    EXPECT_EQ (xml->getStringAttribute ("Size_State"), "2");
    EXPECT_EQ (xml->getStringAttribute ("Focus_Id"), "3");
    // Boolean fields are written as the text "1" or "0".
    EXPECT_EQ (xml->getStringAttribute ("Is_Keep_Ratio"), "1");
    EXPECT_EQ (xml->getStringAttribute ("Target_Folder"), "Mid");
    EXPECT_EQ (xml->getStringAttribute ("Open_Save_Dir"), root().getChildFile ("Mid").getFullPathName());
    EXPECT_EQ (xml->getStringAttribute ("Saved_Bypass0"), "1");
    EXPECT_EQ (xml->getStringAttribute ("Saved_Bypass1"), "0");
    EXPECT_EQ (xml->getStringAttribute ("Saved_Bypass2"), "1");
    EXPECT_EQ (xml->getStringAttribute ("Saved_Bypass6"), "0");
}

TEST_F (State, MissingAttributesRestoreAsZeroFalseAndEmptyThenTheFallbacks)
{
    Processor processor;
    setParameters (processor, 0.43);
    // Every value is non-default, so each one the empty restore resets is seen to change.
    applySettings (processor, { root().getChildFile ("Long/high_sus4.sdnch"), 3, 2, 4, true, "Long",
                                documents().getFullPathName(), bypassFlags (0x7f) });

    // No attribute at all, under a name of its own.
    restoreState (processor, wrap (juce::XmlElement ("SomethingElse")));

    // Zero, not the layout's defaults ("Distance" and "Reverb Length" default elsewhere).
    expectParameters (processor, std::vector<float> (ParameterIndex::count, 0.0f));
    // Missing integers read 0, the missing keep-ratio and bypass flags read false, and the folder
    // texts fall back to "Short" and its full path, with no file current.
    EXPECT_EQ (settingsOf (processor), (Settings { juce::File(), 0, 0, 0, false, "Short", defaultOpenSaveDir(), {} }));
    // The store's path reads "NONE" when no file is current.
    EXPECT_EQ (processor.getPresetStore()->getCurrentPresetPath(), "NONE");
}

TEST_F (State, AStateUnderAnotherNameRestoresAllTheSame)
{
    Processor source;
    setParameters (source, 0.19);
    applySettings (source, { root().getChildFile ("Short/high_dim.sdnch"), 2, 1, 5, false, "Short",
                             defaultOpenSaveDir(), bypassFlags (0x21) });
    auto xml = unwrap (saveState (source));
    // Only the tag changes; every attribute stays as saved.
    xml->setTagName ("QUELLARY");

    Processor restored;
    restoreState (restored, wrap (*xml));
    expectParameters (restored, parameterValues (source));
    // Compared with the source's own fields rather than a fixed Settings, so whatever the source
    // held must carry over.
    EXPECT_EQ (settingsOf (restored), settingsOf (source));
}

//==============================================================================
TEST_F (State, RestoredNumbersOutsideTheirRangeReadAsTheEditorReadsAnyOtherValue)
{
    // No lit favourite, the largest window, the first person; never the nearest end.
    struct NumberCase
    {
        // The same text goes into all three attributes.
        const char* text;
        int presetActivationIndex, sizeState, focusId;
    };

    // Valid ranges are -1..4 for the activation index, 0..2 for the size and 0..6 for the focus;
    // anything else reads as -1, 2 and 0. So "5" is a valid focus but too large for the other two,
    // giving -1, 2, 5. "2.9" reads as 2, and "abc" as 0, which lies in all three ranges.
    const NumberCase cases[] = {
        { "-1", -1, 2, 0 },
        { "0", 0, 0, 0 },
        { "1", 1, 1, 1 },
        { "2", 2, 2, 2 },
        { "3", 3, 2, 3 },
        { "4", 4, 2, 4 },
        { "5", -1, 2, 5 },
        { "6", -1, 2, 6 },
        { "7", -1, 2, 0 },
        { "9", -1, 2, 0 },
        { "2147483648", -1, 2, 0 },
        { "-2147483648", -1, 2, 0 },
        { "99999999999999999999", -1, 2, 0 },
        { "2.9", 2, 2, 2 },
        { "abc", 0, 0, 0 },
    };

    // One processor serves all cases; each case starts from a save of the last restore, so only
    // the three attributes change.
    Processor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto xml = unwrap (saveState (processor));
        for (const char* attribute : { "Preset_Activation_Index", "Size_State", "Focus_Id" })
            xml->setAttribute (attribute, c.text);

        restoreState (processor, wrap (*xml));

        EXPECT_EQ (*processor.getPresetActivationIndex(), c.presetActivationIndex);
        EXPECT_EQ (*processor.getSizeState(), c.sizeState);
        EXPECT_EQ (*processor.getFocusId(), c.focusId);

        // The next state carries the values as read.
        const auto saved = unwrap (saveState (processor));
        // The values as read are saved, not the original text, so a bad value is not carried on.
        EXPECT_EQ (saved->getStringAttribute ("Preset_Activation_Index"), juce::String (c.presetActivationIndex));
        EXPECT_EQ (saved->getStringAttribute ("Size_State"), juce::String (c.sizeState));
        EXPECT_EQ (saved->getStringAttribute ("Focus_Id"), juce::String (c.focusId));
    }
}

TEST_F (State, RestoredFlagsReadAsIntegersAndBooleans)
{
    struct FlagCase
    {
        const char* attribute;
        const char* text;
        int expected;
    };

    // Is_Keep_Ratio is read as an integer and is true when nonzero, so "2" and "-1" give true and
    // "yes" reads as 0. Saved_Bypass is read as a word: a leading blank is skipped, "Y" and "
    // true" count as true, and "no" does not.
    const FlagCase cases[] = {
        { "Is_Keep_Ratio", "0", 0 },
        { "Is_Keep_Ratio", "2", 1 },
        { "Is_Keep_Ratio", "-1", 1 },
        { "Is_Keep_Ratio", "yes", 0 },
        { "Saved_Bypass3", "1", 1 },
        { "Saved_Bypass3", " true", 1 },
        { "Saved_Bypass3", "Y", 1 },
        { "Saved_Bypass3", "0", 0 },
        { "Saved_Bypass3", "no", 0 },
    };

    Processor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.attribute) + " = " + c.text);
        restoreState (processor, stateWith (processor, c.attribute, c.text));

        // The flag at index 3 is the one named Saved_Bypass3.
        const int actual = juce::String (c.attribute) == "Is_Keep_Ratio" ? (int) *processor.getIsKeepRatio()
                                                                       : (int) processor.getSavedBypass()[3];
        EXPECT_EQ (actual, c.expected);
    }
}

TEST_F (State, ParameterValuesOutsideZeroToOneAreClamped)
{
    struct ValueCase
    {
        const char* text;
        float expected;
    };

    // Values above 1 and below 0 clamp to 1 and 0, "1e400" and "inf" read as 1, and "nan", a text
    // that is no number and an empty text give 0.
    const ValueCase cases[] = {
        { "0.25", 0.25f }, { "1.5", 1.0f }, { "-0.5", 0.0f }, { "1e400", 1.0f }, { "-1e400", 0.0f },
        { "inf", 1.0f }, { "nan", 0.0f }, { "garbage", 0.0f }, { "", 0.0f },
    };

    Processor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        restoreState (processor, stateWith (processor, "startdelay3", c.text));
        // The attribute numbered 3 belongs to the person at index 2.
        const auto value = PersonParameters::of (*processor.getParameterList(), 2).startDelay.getValue();
        // A NaN would fail every float comparison, so finiteness is checked on its own.
        EXPECT_TRUE (std::isfinite (value));
        EXPECT_FLOAT_EQ (value, c.expected);
    }
}

TEST_F (State, FolderTextsFromOutsideFallBackUnlessTheyNameAFolder)
{
    Processor processor;
    // A user-made folder in the root, so a Target_Folder naming it is accepted like the category
    // folders.
    ASSERT_TRUE (root().getChildFile ("Mine").createDirectory().wasOk());
    ASSERT_TRUE (documents().getChildFile ("Elsewhere").createDirectory().wasOk());
    // A file that exists, to show that a name must be a folder and not just something present.
    const auto aFile = root().getChildFile ("Favorites_1.sdnch");
    ASSERT_TRUE (aFile.existsAsFile());

    struct FolderCase
    {
        const char* attribute;
        juce::String text;
        juce::String expected;
    };

    const auto documentsPath = documents().getFullPathName();
    const auto elsewhere = documents().getChildFile ("Elsewhere").getFullPathName();
    // Target_Folder must name one existing folder directly in the preset root; texts that climb
    // with "..", absolute paths, a file's name and empty text fall back to "Short". Open_Save_Dir
    // must be an existing local absolute folder. Relative text, missing folders, files, empty text
    // and network or device forms that start with two slashes or backslashes fall back to the
    // default.
    const FolderCase cases[] = {
        { "Target_Folder", "Mid", "Mid" },
        { "Target_Folder", "Mine", "Mine" },
        { "Target_Folder", "NoSuchFolder", "Short" },
        { "Target_Folder", "Favorites_1.sdnch", "Short" },
        { "Target_Folder", "..", "Short" },
        { "Target_Folder", "../..", "Short" },
        { "Target_Folder", "Mid/../../..", "Short" },
        { "Target_Folder", "Mid\\..\\..", "Short" },
        { "Target_Folder", documentsPath, "Short" },
        { "Target_Folder", "", "Short" },
        { "Open_Save_Dir", elsewhere, elsewhere },
        { "Open_Save_Dir", root().getChildFile ("Long").getFullPathName(), root().getChildFile ("Long").getFullPathName() },
        { "Open_Save_Dir", "Elsewhere", defaultOpenSaveDir() },
        { "Open_Save_Dir", "/no/such/folder", defaultOpenSaveDir() },
        { "Open_Save_Dir", aFile.getFullPathName(), defaultOpenSaveDir() },
        { "Open_Save_Dir", "", defaultOpenSaveDir() },
        { "Open_Save_Dir", "\\\\host\\share\\presets", defaultOpenSaveDir() },
        { "Open_Save_Dir", "//host/share/presets", defaultOpenSaveDir() },
        { "Open_Save_Dir", "\\\\?\\UNC\\host\\share", defaultOpenSaveDir() },
        { "Open_Save_Dir", "\\\\.\\pipe\\presets", defaultOpenSaveDir() },
        { "Open_Save_Dir", "/" + elsewhere, defaultOpenSaveDir() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.attribute) + " = " + c.text);
        restoreState (processor, stateWith (processor, c.attribute, c.text.toRawUTF8()));

        const auto actual = juce::String (c.attribute) == "Target_Folder" ? *processor.getTargetFolder() : *processor.getOpenSaveDir();
        EXPECT_EQ (actual, c.expected);
        // Whatever the folder text becomes, the store browses exactly that folder.
        EXPECT_EQ (processor.getPresetStore()->getCurrentFolder(), root().getChildFile (*processor.getTargetFolder()));
    }
}

TEST_F (State, ANetworkOrDevicePresetPathRestoresNoFile)
{
    Processor source;
    setParameters (source, 0.57);
    const auto mine = writeUserPreset ("Elsewhere/mine.sdnch");

    // The same file reached by a path that leaves this machine, or by none at all.
    const juce::String paths[] = {
        "\\\\host\\share\\mine.sdnch",
        "//host/share/mine.sdnch",
        "\\\\?\\UNC\\host\\share\\mine.sdnch",
        "\\\\.\\pipe\\mine.sdnch",
        "/" + mine.getFullPathName(),
        "Elsewhere/mine.sdnch",
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        // A fresh instance for each path, so no earlier restore leaves a file current.
        Processor restored;
        restoreState (restored, stateWith (source, "Target_File_Full_Path_Name", path.toRawUTF8()));

        // Only the path is refused; the parameters in the same state still restore.
        expectParameters (restored, parameterValues (source));
        EXPECT_EQ (restored.getPresetStore()->getCurrentPresetName(), "NONE");
        EXPECT_EQ (unwrap (saveState (restored))->getStringAttribute ("Target_File_Full_Path_Name"), "NONE");
    }

    // The local spelling of the same file restores it.
    Processor restored;
    restoreState (restored, stateWith (source, "Target_File_Full_Path_Name", mine.getFullPathName().toRawUTF8()));
    // The same file through its plain local path is accepted.
    EXPECT_EQ (restored.getPresetStore()->getCurrentFile(), mine);
}

//==============================================================================
TEST_F (State, BlocksThatAreNoWholeStateChangeNothing)
{
    Processor source;
    setParameters (source, 0.71);
    const auto good = saveState (source);
    // Trimmed, so edits at the end reach the element's closing "/>".
    const auto goodText = juce::String (textOf (good)).trimEnd();
    ASSERT_TRUE (goodText.endsWith ("/>"));

    // Frames any text with a correct header, so only the text is at fault.
    const auto withText = [] (const juce::String& text) { return blockOfBytes (text.toStdString()); };

    // Copies the good block and overwrites only its magic and length words, little-endian, so only
    // the header is at fault. The XOR with 0xff00 below flips every bit of the length's second
    // byte.
    const auto withHeader = [&good] (juce::uint32 magic, juce::int32 length)
    {
        juce::MemoryBlock block (good);
        static_cast<juce::uint32*> (block.getData())[0] = juce::ByteOrder::swapIfBigEndian (magic);
        static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
        return block;
    };

    auto invalidUtf8 = good;
    // 0xff never occurs in UTF-8, so the middle of an otherwise good text becomes invalid.
    static_cast<char*> (invalidUtf8.getData())[invalidUtf8.getSize() / 2] = (char) 0xff;

    // JUCE's parser keeps every attribute name in one sorted array, inserted one at a time.
    const auto distinctNames = [] (int count)
    {
        // Names "a0", "a1" and so on, each one different; 65536 of them go into the block.
        std::string text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DORODA");
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"0\"";
        return blockOfBytes (text + "/>");
    };

    // A state that would restore but for its length.
    const auto padded = [&goodText] (int bytes)
    {
        // Drops the closing "/>", pads with spaces and puts it back, so the text is exactly the
        // given length: text.size() + (bytes - text.size() - 2) + 2.
        const auto text = goodText.dropLastCharacters (2).toStdString();
        return blockOfBytes (text + std::string ((size_t) bytes - text.size() - 2, ' ') + "/>");
    };

    // Opening tags only, none ever closed: "<a>" repeated depth times after the declaration.
    const auto nested = [] (int depth)
    {
        // Built in one go: appending three bytes at a time copies the whole text each time.
        return juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + juce::String::repeatedString ("<a>", depth);
    };

    struct BlockCase
    {
        const char* what;
        juce::MemoryBlock block;
    };

    // Each block is framed wrongly or holds a text other than one childless element with
    // attributes, and each must change nothing. In the last case the entities grow tenfold per
    // level: a is 10 characters and d is 10000, so the attribute's ten d's would come to 100000.
    const BlockCase cases[] = {
        { "empty", {} },
        { "only the header", juce::MemoryBlock (good.getData(), 8) },
        { "nine bytes", juce::MemoryBlock (good.getData(), 9) },
        { "another magic number", withHeader (0x21324357, (juce::int32) good.getSize() - 9) },
        { "a length of zero", withHeader (PluginState::magicNumber, 0) },
        { "a negative length", withHeader (PluginState::magicNumber, -5) },
        // The text and its zero are whole; only the length says there is more.
        { "a length one past the bytes present", withHeader (PluginState::magicNumber, (juce::int32) good.getSize() - 7) },
        { "a length with a byte inverted", withHeader (PluginState::magicNumber, ((juce::int32) good.getSize() - 9) ^ 0xff00) },
        { "text that is not XML", withText ("Hello, this is no XML at all") },
        { "only the declaration", withText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") },
        { "bytes that are not UTF-8", invalidUtf8 },
        { "an element that never closes", withText (goodText.dropLastCharacters (2)) },
        { "an element with a child", withText (goodText.replace ("/>", "><child/></DORODA>")) },
        { "a comment", withText (goodText + "<!-- note -->") },
        { "elements nested a hundred thousand deep", withText (nested (100000)) },
        { "64 k distinct attribute names", distinctNames (64 * 1024) },
        { "a state a byte longer than the longest read", padded (PluginState::maximumTextBytes + 1) },
        { "an entity that names itself",
          withText ("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"&a;&a;\">]><DORODA startdelay1=\"&a;\"/>") },
        { "entities that multiply",
          withText ("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                    "<DORODA Target_Folder=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"/>") },
    };

    Processor processor;
    setParameters (processor, 0.23);
    applySettings (processor, { root().getChildFile ("Mid/low_minor.sdnch"), 3, 2, 1, true, "Mid", defaultOpenSaveDir(), bypassFlags (0x11) });
    // The state before every case; each restore must leave the next save byte for byte the same.
    const auto before = saveState (processor);
    const auto settingsBefore = settingsOf (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        restoreState (processor, c.block);
        // Comparing texts rather than XML also catches a change in formatting or order.
        EXPECT_EQ (textOf (saveState (processor)), textOf (before));
        EXPECT_EQ (settingsOf (processor), settingsBefore);
    }

    // A null pointer with a positive size, and a negative size, must both be ignored.
    processor.setStateInformation (nullptr, 100);
    processor.setStateInformation (good.getData(), -1);
    EXPECT_EQ (textOf (saveState (processor)), textOf (before));
}

TEST_F (State, StatesAsLongAsAnyThisPluginWritesRestore)
{
    Processor source;
    setParameters (source, 0.43);
    const auto good = saveState (source);

    // The preset's path and the dialogs' folder as long as Windows takes a path, the browsed
    // folder as long as a name, every character one JUCE writes as an eight-byte reference.
    const auto longText = [] (int units) { return juce::String::repeatedString (juce::String::fromUTF8 ("\xE4\xB8\xAD"), units); };
    auto xml = unwrap (good);
    // "/" plus 32766 characters makes a path of 32767 characters.
    xml->setAttribute ("Target_File_Full_Path_Name", "/" + longText (32766));
    xml->setAttribute ("Open_Save_Dir", "/" + longText (32766));
    // 255 characters for the browsed folder's name.
    xml->setAttribute ("Target_Folder", longText (255));
    const auto longest = wrap (*xml);
    // The 2 × 32767 + 255 = 65789 characters each take at least eight bytes, so the block must
    // exceed 526312 bytes.
    ASSERT_GT (longest.getSize(), (size_t) (2 * 32767 + 255) * 8);

    auto padded = bytesOfText (good);
    // Spaces go in just before the closing "/>" until the text is exactly maximumTextBytes long,
    // the longest text still read.
    padded.insert (padded.size() - 2, (size_t) PluginState::maximumTextBytes - padded.size(), ' ');

    struct LengthCase { const char* what; juce::MemoryBlock block; };
    const LengthCase cases[] = {
        { "the longest texts", longest },
        { "a state padded to the longest read", blockOfBytes (padded) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Processor restored;
        // Other values first, so a refused block would show as parameters left unchanged.
        setParameters (restored, 0.87);
        restoreState (restored, c.block);
        // Only the parameters are checked, which is enough to show that the block was read.
        expectParameters (restored, parameterValues (source));
    }
}

TEST_F (State, TextThatJuceWouldMisreadAsUtf8RestoresNothing)
{
    // JUCE's own check lets these through; its string copies then size the copy by the
    // characters read but copy the bytes. Two bytes changed in a real state are enough.
    struct SequenceCase { const char* what; std::string bytes; };
    const SequenceCase cases[] = {
        { "an overlong zero", "\xC0\x80" },
        { "an overlong two-byte form", "\xC1\xBF" },
        { "overlong three-byte forms", "\xE0\x80\x80\xE0\x9F\xBF" },
        { "overlong four-byte forms", "\xF0\x80\x80\x80\xF0\x8F\xBF\xBF" },
        { "a character past U+10FFFF", "\xF4\x90\x80\x80" },
    };

    Processor source;
    setParameters (source, 0.71);
    // The raw text bytes of a good state, to be edited at byte level.
    const auto good = bytesOfText (saveState (source));

    Processor processor;
    setParameters (processor, 0.23);
    // A distinct state on the processor, so a restore that went through would change the next
    // save.
    applySettings (processor, { root().getChildFile ("Mid/low_minor.sdnch"), 3, 2, 1, true, "Mid", defaultOpenSaveDir(), bypassFlags (0x11) });
    const auto before = saveState (processor);
    const auto settingsBefore = settingsOf (processor);

    for (const auto& c : cases)
    {
        // In place of the first two letters of the first attribute's name, and eight times over
        // as a folder's name.
        auto inAName = good;
        // The sequence replaces the first two letters of the first attribute's name.
        inAName.replace (inAName.find ("startdelay1"), 2, c.bytes);
        std::string eightTimes;
        for (int i = 0; i < 8; ++i)
            eightTimes += c.bytes;

        // Each sequence is tried once in a name and once in a value; both texts must be refused
        // whole.
        for (const auto& text : { inAName, withRawValue (good, "Target_Folder", eightTimes) })
        {
            SCOPED_TRACE (c.what);
            restoreState (processor, blockOfBytes (text));
            EXPECT_EQ (textOf (saveState (processor)), textOf (before));
            EXPECT_EQ (settingsOf (processor), settingsBefore);
        }
    }
}

TEST_F (State, TextsMadeFromCharacterReferencesFallBackUnlessJuceStoresThemAsUtf8)
{
    // XML names characters by number; JUCE stores a number past U+3FFFF as bytes that read back
    // as another, shorter character.
    Processor source;
    setParameters (source, 0.37);
    const auto good = bytesOfText (saveState (source));
    const auto misread = std::string ("&#x400041;&#x400000;&#x7FFFFFFF;&#x410041;");
    const auto documentsPath = documents().getFullPathName().toStdString();

    struct ReferenceCase { const char* attribute; std::string value; juce::String expected; };
    // Texts that hold such references fall back: the folder to "Short", the dialogs' folder to its
    // default, and the file to "NONE". References to ordinary characters resolve and the text is
    // accepted, as "&#x4D;id" reading "Mid" shows.
    const ReferenceCase cases[] = {
        { "Target_Folder", misread + misread, "Short" },
        { "Target_Folder", "&#x4D;id", "Mid" },
        { "Open_Save_Dir", documentsPath + "/" + misread, defaultOpenSaveDir() },
        { "Open_Save_Dir", documentsPath + "/Elsewhere&#x2F;" + misread, defaultOpenSaveDir() },
        { "Target_File_Full_Path_Name", documentsPath + "/" + misread, "NONE" },
        { "Target_File_Full_Path_Name", documentsPath + "/" + misread + ".sdnch", "NONE" },
        { "Target_File_Full_Path_Name", documentsPath + "/&#x45;lsewhere/mine.sdnch", documents().getChildFile ("Elsewhere/mine.sdnch").getFullPathName() },
    };

    // The file that the last case names through a reference must exist for it to restore.
    writeUserPreset ("Elsewhere/mine.sdnch");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attribute + (" = " + c.value));
        Processor restored;
        // The raw text is edited, so the references reach the parser unescaped.
        restoreState (restored, blockOfBytes (withRawValue (good, c.attribute, c.value)));

        // The other fields restore as saved.
        expectParameters (restored, parameterValues (source));
        // The next save shows what the restore made of the edited field.
        EXPECT_EQ (unwrap (saveState (restored))->getStringAttribute (c.attribute), c.expected);
    }
}

TEST_F (State, PathTextsLongerThanAnyPathFallBackBeforeTheyAreLookedAt)
{
    // Each text names a real folder and a real preset, padded with what the path clean-up takes
    // out again ("//", "a/../"); that clean-up takes time growing with the square of the length.
    const auto elsewhere = documents().getChildFile ("Elsewhere");
    const auto mine = writeUserPreset ("Elsewhere/mine.sdnch");

    const auto padded = [] (const juce::File& file, const juce::String& piece, int bytes)
    {
        // The text is the folder, a slash, padding, then the name; the padding is what the path
        // clean-up removes, so the text still names the same file.
        const auto folder = file.getParentDirectory().getFullPathName() + "/";
        const auto name = file.getFileName();
        const auto room = bytes - (int) (folder.getNumBytesAsUTF8() + name.getNumBytesAsUTF8());
        // Whole pieces first and the remainder in slashes. With 1003 bytes of room and "a/../",
        // that is 200 pieces and 3 slashes.
        const auto pieces = room / piece.length();
        return folder + juce::String::repeatedString (piece, pieces)
               + juce::String::repeatedString ("/", room - pieces * piece.length()) + name;
    };

    struct LengthCase { const char* what; const char* piece; int bytes; bool restores; };
    // PATH_MAX - 1 bytes is the longest text still looked at; from PATH_MAX bytes on, both texts
    // fall back, however much the clean-up would shorten them.
    const LengthCase cases[] = {
        { "one byte under the limit", "/", PATH_MAX - 1, true },
        { "at the limit", "/", PATH_MAX, false },
        { "256 KiB of //", "/", 256 * 1024, false },
        { "256 KiB of a/../", "a/../", 256 * 1024, false },
    };

    Processor source;
    setParameters (source, 0.61);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto openSaveDir = padded (elsewhere, c.piece, c.bytes);
        const auto presetPath = padded (mine, c.piece, c.bytes);
        // The lambda must hit the length exactly, or the cases would not sit on either side of the
        // limit.
        ASSERT_EQ (openSaveDir.getNumBytesAsUTF8(), (size_t) c.bytes);
        ASSERT_EQ (presetPath.getNumBytesAsUTF8(), (size_t) c.bytes);

        auto xml = unwrap (saveState (source));
        xml->setAttribute ("Open_Save_Dir", openSaveDir);
        xml->setAttribute ("Target_File_Full_Path_Name", presetPath);

        Processor restored;
        restoreState (restored, wrap (*xml));

        // Texts this long are compared, not printed.
        const auto expectText = [] (const juce::String& actual, const juce::String& expected, const char* what)
        {
            // Printing a 256 KiB text on failure would swamp the log, so only the length and the
            // first 120 characters are shown.
            EXPECT_TRUE (actual == expected) << what << ": " << actual.length() << " characters, \""
                                             << actual.substring (0, 120) << "...\" instead of \"" << expected.substring (0, 120) << "...\"";
        };

        expectParameters (restored, parameterValues (source));
        expectText (*restored.getOpenSaveDir(), c.restores ? openSaveDir : defaultOpenSaveDir(), "Open_Save_Dir");
        // An empty path means no file is current because the text was refused.
        expectText (restored.getPresetStore()->getCurrentFile().getFullPathName(), c.restores ? mine.getFullPathName() : "", "current file");

        // Nor does the next state carry the text on.
        const auto saved = unwrap (saveState (restored));
        expectText (saved->getStringAttribute ("Target_File_Full_Path_Name"), c.restores ? mine.getFullPathName() : "NONE", "saved preset path");
        expectText (saved->getStringAttribute ("Open_Save_Dir"), c.restores ? openSaveDir : defaultOpenSaveDir(), "saved Open_Save_Dir");
    }
}

TEST_F (State, ATruncatedBlockRestoresNothingUntilOnlyTheClosingZeroIsMissing)
{
    Processor source;
    setParameters (source, 0.31);
    applySettings (source, { root().getChildFile ("Long/high_dim.sdnch"), 1, 1, 2, false, "Long",
                             root().getChildFile ("Long").getFullPathName(), bypassFlags (0x42) });
    const auto block = saveState (source);

    Processor processor;
    setParameters (processor, 0.77);
    const auto before = saveState (processor);
    // The two states must differ, or an accidental restore could not be seen.
    ASSERT_NE (before, block);

    // Every length from 0 up to the last byte before the zero; each cut block must be refused.
    for (size_t length = 0; length + 1 < block.getSize(); ++length)
    {
        // Called directly, to pass a length shorter than the block.
        processor.setStateInformation (block.getData(), (int) length);
        const auto after = saveState (processor);
        if (after != before)
        {
            ADD_FAILURE() << "a block cut to " << length << " of " << block.getSize() << " bytes restored something";
            // One failure is enough; the remaining lengths would only repeat it.
            break;
        }
    }

    // Without the zero byte alone the text is whole.
    processor.setStateInformation (block.getData(), (int) block.getSize() - 1);
    // With only the zero missing, the whole state still restores.
    expectSameState (saveState (processor), block);
}

TEST_F (State, RandomBlocksNeverCrashAndRestoreOnlyValuesInRange)
{
    // A fixed seed makes every round repeat exactly from run to run.
    std::mt19937 random (20240607u);
    const auto byte = [&random] { return (char) std::uniform_int_distribution<int> (0, 255) (random); };

    Processor source;
    setParameters (source, 0.53);
    applySettings (source, { root().getChildFile ("Mid/high_min.sdnch"), 2, 1, 4, true, "Mid", defaultOpenSaveDir(), bypassFlags (0x33) });
    const auto good = saveState (source);

    Processor processor;

    for (int round = 0; round < 3000; ++round)
    {
        const auto before = saveState (processor);
        juce::MemoryBlock block;
        // Rounds rotate through the three kinds of block.
        const auto kind = round % 3;

        if (kind == 0) // anything at all
        {
            block.setSize ((size_t) std::uniform_int_distribution<int> (0, 300) (random));
            for (size_t i = 0; i < block.getSize(); ++i)
                static_cast<char*> (block.getData())[i] = byte();
        }
        else if (kind == 1) // the right header in front of anything
        {
            block.setSize ((size_t) std::uniform_int_distribution<int> (9, 300) (random));
            for (size_t i = 0; i < block.getSize(); ++i)
                static_cast<char*> (block.getData())[i] = byte();
            // Only the magic number is set, little-endian; the length and the text stay random.
            static_cast<juce::uint32*> (block.getData())[0] = juce::ByteOrder::swapIfBigEndian (PluginState::magicNumber);
        }
        else // a real state with a few bytes changed
        {
            // A real state with one to eight bytes changed at random positions.
            block = good;
            const auto changes = std::uniform_int_distribution<int> (1, 8) (random);
            for (int i = 0; i < changes; ++i)
                static_cast<char*> (block.getData())[std::uniform_int_distribution<size_t> (0, block.getSize() - 1) (random)] = byte();
        }

        processor.setStateInformation (block.getData(), (int) block.getSize());

        // Random bytes, with or without the header, must change nothing.
        if (kind != 2)
        {
            if (saveState (processor) != before)
                FAIL() << "random block " << round << " restored something";
            continue;
        }

        // A changed real state may restore, but every value must land in its valid range.
        for (auto value : parameterValues (processor))
            ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << "round " << round;
        ASSERT_GE (*processor.getFocusId(), 0);
        ASSERT_LE (*processor.getFocusId(), 6);
        ASSERT_GE (*processor.getSizeState(), 0);
        ASSERT_LE (*processor.getSizeState(), 2);
        ASSERT_GE (*processor.getPresetActivationIndex(), -1);
        ASSERT_LE (*processor.getPresetActivationIndex(), 4);
        // The target folder must be an existing folder directly in the preset root.
        ASSERT_TRUE (root().getChildFile (*processor.getTargetFolder()).isDirectory()) << *processor.getTargetFolder();
        ASSERT_EQ (root().getChildFile (*processor.getTargetFolder()).getParentDirectory(), root());
        // The dialogs' folder must name an existing folder.
        ASSERT_TRUE (juce::File (*processor.getOpenSaveDir()).isDirectory()) << *processor.getOpenSaveDir();
    }
}

//==============================================================================
TEST_F (State, ARestoreFromAnotherThreadHandsTheSharedFieldsToTheMessageThread)
{
    Processor source;
    setParameters (source, 0.13);
    // Every field is non-default, so each one's arrival is visible.
    const Settings saved { root().getChildFile ("Long/low_minor.sdnch"), 4, 2, 6, false, "Long",
                           root().getChildFile ("Long").getFullPathName(), bypassFlags (0x3c) };
    applySettings (source, saved);
    const auto block = saveState (source);

    Processor processor;
    // Taken before the restore, to show that the fields keep these values until messages are
    // delivered.
    const auto settingsBefore = settingsOf (processor);

    // The restore runs on its own thread and has finished before the checks; messages are
    // delivered only later.
    std::thread ([&] { restoreState (processor, block); }).join();

    // Parameters are set at once; the fields and the store wait for the message thread...
    expectParameters (processor, parameterValues (source));
    EXPECT_EQ (settingsOf (processor), settingsBefore);

    // ...while a save from another thread already holds them.
    juce::MemoryBlock savedElsewhere;
    // A save from yet another thread, before any message is delivered.
    std::thread ([&] { processor.getStateInformation (savedElsewhere); }).join();
    expectSameState (savedElsewhere, block);

    // Delivers the pending hand-over, after which the fields and the store hold the restored
    // values.
    MessagePump::deliverPending();
    EXPECT_EQ (settingsOf (processor), saved);
    expectSameState (saveState (processor), block);
}

TEST_F (State, ASaveFromAnotherThreadSeesAFieldAsSoonAsItsWriterAnnouncesIt)
{
    // Two instances: the announcement keeps every one's snapshot fresh.
    Processor processor, other;
    *processor.getFocusId() = 5;
    *processor.getTargetFolder() = "Long";
    *other.getSizeState() = 2;
    // One static call after the direct writes to both instances; the saves below run with no
    // message delivered.
    SharedFieldsHandOver::fieldsChanged();

    // No message is delivered in between.
    const auto savedElsewhere = [] (Processor& p)
    {
        juce::MemoryBlock saved;
        std::thread ([&] { p.getStateInformation (saved); }).join();
        return unwrap (saved);
    };

    const auto xml = savedElsewhere (processor);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("Focus_Id"), 5);
    EXPECT_EQ (xml->getStringAttribute ("Target_Folder"), "Long");

    const auto otherXml = savedElsewhere (other);
    ASSERT_NE (otherXml, nullptr);
    // The other instance's change is seen as well.
    EXPECT_EQ (otherXml->getIntAttribute ("Size_State"), 2);
}

TEST_F (State, ASaveOnTheMessageThreadTakesAPendingRestoreFirst)
{
    Processor source;
    setParameters (source, 0.67);
    const Settings saved { root().getChildFile ("Mid/high_sus4.sdnch"), 1, 0, 2, true, "Mid", defaultOpenSaveDir(), bypassFlags (0x01) };
    applySettings (source, saved);
    const auto block = saveState (source);

    Processor processor;
    // The restore is left pending, with no message delivered before the save below.
    std::thread ([&] { restoreState (processor, block); }).join();

    // The save on the test's thread takes the pending restore first, so it already matches the
    // block.
    expectSameState (saveState (processor), block);
    // The fields themselves have been applied, not only written into the save.
    EXPECT_EQ (settingsOf (processor), saved);
}

TEST_F (State, ARestoreHandedOverToAProcessorDeletedMeanwhileDoesNothing)
{
    Processor source;
    applySettings (source, { juce::File(), 2, 2, 2, true, "Mid", defaultOpenSaveDir(), {} });
    const auto block = saveState (source);

    auto processor = std::make_unique<Processor>();
    // Leaves a hand-over pending for this processor.
    std::thread ([&] { restoreState (*processor, block); }).join();
    // The processor is destroyed before the pending hand-over is delivered.
    processor.reset();

    // Delivering the hand-over must do nothing to the destroyed processor.
    MessagePump::deliverPending();
    // Reaching this point without a crash is the pass.
    SUCCEED();
}

TEST_F (State, SavesFromAnotherThreadWhileTheMessageThreadBrowsesAndRestores)
{
    Processor source;
    setParameters (source, 0.41);
    const auto block = saveState (source);

    Processor processor;
    // done stops the saver; wholeStates counts the saves that parse as a whole state.
    std::atomic<bool> done { false };
    std::atomic<int> wholeStates { 0 };

    std::thread saver ([&]
    {
        while (! done.load())
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            // readFrom gives an empty optional for anything that is not a whole state.
            if (PluginState::readFrom (saved.getData(), (int) saved.getSize()).has_value())
                ++wholeStates;
        }
    });

    auto* store = processor.getPresetStore();
    // 200 rounds cycle through categories 0, 1 and 2 and step to the next preset each time,
    // restoring on every tenth round (20 restores in all), while the saver runs.
    for (int i = 0; i < 200; ++i)
    {
        store->setTargetFolder (PresetFileStore::getCategoryName (i % 3));
        store->loadNextPreset();
        if (i % 10 == 0)
            restoreState (processor, block);
        // Delivers the hand-overs queued in the same round.
        MessagePump::deliverPending();
    }

    // Stops the saver only after all rounds; joining before the check makes the count final.
    done = true;
    saver.join();
    // At least one save must have come out as a whole state.
    EXPECT_GT (wholeStates.load(), 0);
}
