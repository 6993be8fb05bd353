/*
 * Tests how the preset store reads files into the 74 parameters and where it refuses to. It covers
 * content validation and its two messages, bytes refused before JSON parsing, a size limit, FIFOs,
 * non-UTF-8 file names, the arrows' order and wrap, restoring a saved path, favourites with their
 * factory fallback, unset callbacks, folder names kept inside the root, and a new processor's
 * first state. Most tests write a file and call setAll, so that a refusal shows as values still
 * equal to held. They then make the file current with restorePreset, which alone applies nothing,
 * and read it with loadCurrentPreset. numbers and withElement build preset texts,
 * peakResidentBytes measures memory where Linux reports it, and HostNotifications records what a
 * parameter tells its listeners.
 */
#include "tests/presets/PresetStoreFixture.h"

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/StackSizedThread.h"

#include <filesystem>

#if JUCE_LINUX
 #include <sys/resource.h>
 #include "tests/support/Fifo.h"
#endif

namespace
{
    using Loading = PresetStoreFixture;

    // JSON array text of n copies of element; for example, numbers (3) gives "[0.25, 0.25, 0.25]".
    // 74 copies make a valid preset, 73 or 75 do not.
    juce::String numbers (int n, const juce::String& element = "0.25")
    {
        juce::StringArray items;
        for (int i = 0; i < n; ++i)
            items.add (element);
        return "[" + items.joinIntoString (", ") + "]";
    }

    // 74 elements: 73 copies of "0.25" with odd inserted at index 40 and joined without blanks, so
    // the odd element alone decides whether the text is a preset.
    juce::String withElement (const juce::String& odd)
    {
        juce::StringArray items;
        for (int i = 0; i < 73; ++i)
            items.add ("0.25");
        items.insert (40, odd);
        return "[" + items.joinIntoString (",") + "]";
    }

    // The largest the process has been in memory, or 0 where the system does not say.
    juce::int64 peakResidentBytes()
    {
       #if JUCE_LINUX
        // On Linux ru_maxrss is in kilobytes, hence the factor 1024; a failed call gives 0, as the
        // other systems do.
        rusage usage {};
        return getrusage (RUSAGE_SELF, &usage) == 0 ? (juce::int64) usage.ru_maxrss * 1024 : 0;
       #else
        // With 0 the hundred-megabyte test skips its memory check.
        return 0;
       #endif
    }

    // Records what the host is told about one parameter.
    struct HostNotifications : juce::AudioProcessorParameter::Listener
    {
        // Every value the parameter reports, in order, so a test can see both what the host heard
        // and how often; gesture changes are ignored.
        std::vector<float> values;
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool) override {}
    };
}

// Validity depends only on there being exactly 74 JSON numbers in one top-level array, whatever
// their layout, size or sign. A valid file reports its own name ("case"); any other reports
// "INVALID FILE FORMAT!" and applies nothing.
TEST_F (Loading, ValidationAndItsMessages)
{
    struct FileCase { const char* what; juce::String text; bool valid; };
    const FileCase cases[] = {
        { "74 integers", numbers (74, "1"), true },
        { "74 numbers in any layout", "\n[ 0.5 ,1e-1,\t-0," + numbers (71).fromFirstOccurrenceOf ("[", false, false), true },
        { "outside 0 to 1", withElement ("1.5").replace ("0.25,0.25", "-2,0.25", false), true },
        { "73 numbers", numbers (73), false },
        { "75 numbers", numbers (75), false },
        { "a number in quotes", withElement ("\"0.5\""), false },
        { "true", withElement ("true"), false },
        { "null", withElement ("null"), false },
        { "a nested array", withElement ("[0.5]"), false },
        { "an object", "{ \"values\": " + numbers (74) + " }", false },
        { "empty", "", false },
        { "not JSON", "Favorites", false },
        { "deeply nested", juce::String::repeatedString ("[", 300000), false },
        // Numbers as other programs write them: long fractions, exponents, a blank after a minus
        // sign, an integer of 18 digits (the parameter clamps it).
        { "numbers of many digits",
          "[0.30000001192092896, 0.30000001192092895508, 0.1000000000000000055511151231257827021181583404541015625, "
          "3.0000001192092896e-01, 2.5E+000000000, -0.0, - 0.5, 123456789012345678, "
            + numbers (66).fromFirstOccurrenceOf ("[", false, false), true },
    };

    const auto file = documents().getChildFile ("case.sdnch");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Reset before each case, so a refusal shows as values still equal to held.
        setAll (0.75f);
        names.clear();
        ASSERT_TRUE (file.replaceWithText (c.text));

        // restorePreset only makes the file current; loadCurrentPreset reads and applies it and
        // reports one name either way.
        store->restorePreset (file.getFullPathName());
        store->loadCurrentPreset();

        ASSERT_EQ (names.size(), 1);
        if (c.valid)
        {
            EXPECT_EQ (names[0], "case");
            // The expected values are JUCE's own parse of the same text, so each valid case is
            // compared with what the library reads from it.
            expectApplied (*juce::JSON::parse (c.text).getArray());
        }
        else
        {
            EXPECT_EQ (names[0], "INVALID FILE FORMAT!");
            EXPECT_EQ (currentValues(), held);
        }
    }
}

// Byte sequences are refused with a message before they reach the JSON parser, and no values are
// applied. A byte-order mark, trailing text in another script and a long fraction still load.
TEST_F (Loading, HostileFilesAreRefusedBeforeTheParserSeesThem)
{
    const auto preset = numbers (74).toStdString();
    const std::string byteOrderMark ("\xEF\xBB\xBF");

    // Builds a text of `times` copies of piece, for the long repeated cases.
    const auto repeated = [] (const std::string& piece, size_t times)
    {
        std::string text;
        for (size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };

    // Two leading bytes, then each ASCII character followed by a zero byte, so the preset's text
    // becomes UTF-16 of the same characters.
    const auto utf16 = [] (const std::string& ascii)
    {
        std::string text ("\xFF\xFE", 2);
        for (auto c : ascii)
            text += { c, '\0' };
        return text;
    };

    struct HostileCase { const char* what; std::string bytes; const char* message; };
    const HostileCase cases[] = {
        // JUCE reads one byte past each of these texts (the lengths put that byte outside
        // the string's storage).
        { "only a byte-order mark", byteOrderMark, "INVALID FILE FORMAT!" },
        { "a minus sign at the end", "[ -", "INVALID FILE FORMAT!" },
        { "a minus sign after numbers", "[1, 2,-", "INVALID FILE FORMAT!" },
        { "a minus sign and blanks at the end", "[0.5, -  \r\n", "INVALID FILE FORMAT!" },
        { "73 numbers and a minus sign", preset.substr (0, preset.size() - 1) + ", -", "INVALID FILE FORMAT!" },
        // JUCE's parser descends once per bracket it takes: these reach 32,000 and 16,000 levels
        // in 64 KiB, brackets hidden behind closing ones in a string, or eaten by minus signs as
        // the digit a number must start with.
        { "brackets behind a string", "[\"" + std::string (32700, ']') + "\"," + std::string (32760, '['), "INVALID FILE FORMAT!" },
        { "brackets behind minus signs", "[" + repeated ("[-],", 16383), "INVALID FILE FORMAT!" },
        // JSON's parser gathers a number's digits in front of its point in a 64-bit integer and
        // an exponent's in an int, and after a minus sign takes any character for the first
        // digit; it checks none of it for overflow.
        { "a number of 20 digits", withElement ("12345678901234567890").toStdString(), "INVALID FILE FORMAT!" },
        { "a negative number of 20 digits", withElement ("-98765432109876543210").toStdString(), "INVALID FILE FORMAT!" },
        { "20 digits in front of a point", withElement ("12345678901234567890.5").toStdString(), "INVALID FILE FORMAT!" },
        { "an exponent of 10 digits", withElement ("1e2147483648").toStdString(), "INVALID FILE FORMAT!" },
        { "an exponent of 10 digits after a sign", withElement ("2.5E-2147483649").toStdString(), "INVALID FILE FORMAT!" },
        { "a minus sign before a letter", withElement (juce::String::fromUTF8 ("-\xC3\xA9" "12345678901234567")).toStdString(), "INVALID FILE FORMAT!" },
        { "a minus sign before a point", withElement ("-.12345678901234567890").toStdString(), "INVALID FILE FORMAT!" },
        // Not UTF-8 as JUCE's strings need it: overlong forms, past U+10FFFF, another encoding.
        { "an overlong zero behind a preset", preset + "\xC0\x80", "INVALID FILE!" },
        { "overlong characters behind a preset", preset + repeated ("\xE0\x80\xAF\xF0\x80\x80\xAF\xC1\xBF", 8), "INVALID FILE!" },
        { "a character past U+10FFFF", preset + "\xF4\x90\x80\x80", "INVALID FILE!" },
        { "Windows-1252", preset + " \x80", "INVALID FILE!" },
        { "UTF-16", utf16 (preset), "INVALID FILE!" },
        // What a preset may still be.
        { "a preset behind a byte-order mark", byteOrderMark + preset, "case" },
        { "a preset and a text in another script", preset + " Chœur", "case" },
        { "a preset with a fraction of 40 digits", withElement ("0.2500000000000000000000000000000000000000").toStdString(), "case" },
    };

    const auto file = documents().getChildFile ("case.sdnch");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setAll (0.75f);
        names.clear();
        // Written as raw bytes so that no string conversion alters the sequences under test.
        writeBytes (file.getFullPathName().toStdString(), c.bytes);
        // Every case fits under the size limit, so the refusals come from the content checks and
        // not from the size check.
        ASSERT_LE (file.getSize(), PresetFileIO::maximumFileSize);

        // As a host's main thread on Windows would read it.
        StackSizedThread::run (StackSizedThread::windowsMainThreadStackBytes, [this, &file]
        {
            store->restorePreset (file.getFullPathName());
            store->loadCurrentPreset();
        });

        // One message per case: "INVALID FILE!" for bytes that are not UTF-8, "INVALID FILE
        // FORMAT!" for text the parser must not see, or the file's name when it loads.
        EXPECT_EQ (names, juce::StringArray (c.message));
        if (juce::String (c.message) == "case")
        {
            // Every loading case holds 74 values of 0.25; the 40-digit fraction reads as 0.25 too.
            expectApplied (*juce::JSON::parse (numbers (74)).getArray());
        }
        else
        {
            EXPECT_EQ (currentValues(), held);
        }
    }
}

#if JUCE_LINUX
// Files whose names are not valid UTF-8 are not listed and are not changed by browsing, while a
// valid non-ASCII name is listed.
TEST_F (Loading, FileNamesThatAreNotUtf8AreNeitherListedNorTouched)
{
    // Names as a preset pack unzipped from another system leaves them (Windows-1252, Latin-1),
    // and overlong forms that JUCE would read as other characters ("/" among them).
    const std::string foreign[] = {
        "\x80 Euro.sdnch", "caf\xE9.sdnch", "\xC0\xAF.sdnch", "\xE0\x80\xAF\xE0\x80\xAF.sdnch",
        "\xF0\x80\x80\xAF.sdnch", "\xF4\x90\x80\x80.sdnch", "\xFF\xFE.sdnch", "cut \xE2\x82.sdnch",
    };

    const auto presetBytes = numbers (74).toStdString();
    const auto elsewhere = documents().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());

    // The paths are built as std::string bytes, so the names reach the file system unconverted.
    for (const auto& folder : { category ("Short"), elsewhere })
        for (const auto& name : foreign)
            writeBytes (folder.getFullPathName().toStdString() + "/" + name, presetBytes);

    const auto choir = juce::String::fromUTF8 ("Chœur");
    writePreset (category ("Short").getChildFile (choir + ".sdnch"), distinctValues (0.2));
    writePreset (elsewhere.getChildFile ("mine.sdnch"), distinctValues (0.3));

    // Every listing: a new instance's, a folder chosen, the files beside a preset elsewhere.
    makeStore();
    store->restorePreset ("NONE");
    // 24 is Short's 23 chord files plus "Chœur.sdnch"; none of the eight foreign names is listed.
    ASSERT_EQ (store->getPresetFiles().size(), 24);
    EXPECT_TRUE (fileNames (store->getPresetFiles()).contains (choir + ".sdnch"));

    store->setTargetFolder ("Short");
    // Choosing the folder again lists the same 24.
    EXPECT_EQ (store->getPresetFiles().size(), 24);

    chooser->answer = elsewhere.getChildFile ("mine.sdnch");
    store->openPreset();
    EXPECT_EQ (fileNames (store->getExtraFiles()), juce::StringArray ({ "mine.sdnch" }));
    // 25 is the 24 above plus "mine.sdnch" as the only extra.
    EXPECT_EQ (store->getPresetFiles().size(), 25);

    // Browsing passes them by; they stay as they were.
    for (int i = 0; i < 30; ++i)
        store->loadNextPreset();

    // After 30 steps, more than the 25 entries, each foreign file still holds exactly the bytes
    // written for it; bytesAt reads raw bytes at the std::string path.
    for (const auto& folder : { category ("Short"), elsewhere })
        for (const auto& name : foreign)
            EXPECT_EQ (bytesAt (folder.getFullPathName().toStdString() + "/" + name), presetBytes);
}
#endif

// Whether Favorites_1 is missing or a folder stands in its place, restoring "NONE" still lists
// Short and the next arrow reaches its first entry.
TEST_F (Loading, TheArrowsStepThroughTheFolderWhenTheFirstFavouriteIsNoFile)
{
    // Favorites_1 could not be written at the first start (a full disk, a folder in its place),
    // or has gone since.
    for (const auto blocked : { true, false })
    {
        SCOPED_TRACE (blocked ? "a folder in its place" : "missing");
        const auto favourite1 = root().getChildFile ("Favorites_1.sdnch");
        // deleteRecursively removes both a file and the folder the previous pass left, so each
        // pass starts from no Favorites_1 at all.
        ASSERT_TRUE (favourite1.deleteRecursively());
        if (blocked)
        {
            ASSERT_TRUE (favourite1.getChildFile ("inside").createDirectory().wasOk());
        }

        // A new store is made over the changed tree.
        makeStore();
        store->restorePreset ("NONE");

        // Short's 23 files are listed even though the first favourite cannot be read.
        EXPECT_EQ (store->getPresetFiles().size(), 23);
        store->loadNextPreset();
        // "high_augment" is Short's first entry, where the next arrow goes from the position left
        // by restoring "NONE".
        EXPECT_EQ (store->getCurrentPresetName(), "high_augment");
        expectApplied (chord (0, "high_augment"));
    }
}

// The limit sits at exactly 64 KiB: a file of that size loads and one byte more is refused with
// "INVALID FILE FORMAT!".
TEST_F (Loading, AFileLargerThanAnyPresetIsRefusedByItsSizeAlone)
{
    // A real preset padded with blanks: only its size can tell it from one that loads.
    const auto padded = [] (juce::int64 size)
    {
        const auto text = juce::JSON::toString (juce::var (distinctValues (0.6)));
        // Blanks after the JSON text bring the file to size bytes; for example, a text of 1,000
        // bytes would get 64,536 blanks for the 64 KiB case.
        return text + juce::String::repeatedString (" ", (int) (size - (juce::int64) text.getNumBytesAsUTF8()));
    };

    struct SizeCase { const char* what; juce::int64 size; bool loads; };
    const SizeCase cases[] = {
        { "64 KiB", 64 * 1024, true },
        { "one byte more", 64 * 1024 + 1, false },
        { "65 KiB", 65 * 1024, false },
    };

    const auto file = documents().getChildFile ("big.sdnch");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setAll (0.75f);
        names.clear();
        ASSERT_TRUE (file.replaceWithText (padded (c.size)));
        // replaceWithText must write exactly that many bytes, or the case would test a different
        // size.
        ASSERT_EQ (file.getSize(), c.size);

        store->restorePreset (file.getFullPathName());
        store->loadCurrentPreset();

        EXPECT_EQ (names, juce::StringArray (c.loads ? "big" : "INVALID FILE FORMAT!"));
        if (c.loads)
            expectApplied (distinctValues (0.6));
        else
            EXPECT_EQ (currentValues(), held);
    }
}

// A file far beyond the limit is refused by the arrows, ignored by the open dialog and replaced by
// the factory table for a favourite, without the process growing by its size.
TEST_F (Loading, AHundredMegabyteFileIsRefusedWithoutBeingRead)
{
    // A valid preset at the front and 100 MB of zero bytes behind it, stored sparse.
    const auto makeHuge = [] (const juce::File& file)
    {
        writePreset (file, distinctValues (0.6));
        // resize_file extends the file with zero bytes to 100 MiB, while only the preset at the
        // front was written.
        std::filesystem::resize_file (file.getFullPathName().toStdString(), 100u * 1024u * 1024u);
    };

    const auto file = documents().getChildFile ("huge.sdnch");
    makeHuge (file);
    // Taken after the file exists, so only the three attempts can raise the peak.
    const auto peakBefore = peakResidentBytes();

    for (const auto& attempt : { "arrows", "open", "favourite" })
    {
        SCOPED_TRACE (attempt);
        setAll (0.75f);
        names.clear();

        if (juce::String (attempt) == "arrows")
        {
            store->restorePreset (file.getFullPathName());
            store->loadCurrentPreset();
            EXPECT_EQ (names, juce::StringArray ("INVALID FILE FORMAT!"));
            EXPECT_EQ (currentValues(), held);
        }
        else if (juce::String (attempt) == "open")
        {
            chooser->answer = file;
            store->openPreset();
            // A failed open reports nothing, whereas the arrows report "INVALID FILE FORMAT!".
            EXPECT_TRUE (names.isEmpty());
            EXPECT_EQ (currentValues(), held);
        }
        else
        {
            // A favourite that size falls back to its factory preset.
            makeHuge (root().getChildFile ("Favorites_2.sdnch"));
            store->loadFavourite (2);
            // Slot 2's factory preset is the Mid table's "high_dim", as the damaged-favourite test
            // also expects.
            expectApplied (chord (1, "high_dim"));
        }
    }

    // Reading the file whole would have taken at least its size.
    if (peakBefore > 0)
    {
        // ru_maxrss is a peak, so the difference is how far the three attempts raised it; 20 MiB
        // lies far below the 100 MiB a whole read would need.
        EXPECT_LT (peakResidentBytes() - peakBefore, 20 * 1024 * 1024);
    }
}

#if JUCE_LINUX
TEST_F (Loading, AFifoInAPresetsPlaceIsRefusedWithoutWaitingForAWriter)
{
    // Opening a FIFO for reading waits until something opens it for writing: a preset read that
    // way would hold up the host for good. Each attempt runs guarded, so that a read that waits
    // fails the test instead of holding up the run.
    std::unique_ptr<SaldenoStudioTarnholmAudioProcessor> instance;
    // Each case makes a FIFO at a path the store reads during one action: a new processor's first
    // favourite, a favourite, a listed file, a chosen file, and a chord file at the next start.
    const auto favourite1 = root().getChildFile ("Favorites_1.sdnch");
    const auto chordFile = category ("Short").getChildFile ("low_cluster.sdnch");
    // The text a start writes for this chord; the chord-file case expects to find it in place of
    // the FIFO.
    const auto chordBytes = PresetFileIO::toPresetText (chord (0, "low_cluster"));

    struct FifoCase
    {
        const char* what;
        juce::File file;
        std::function<void()> before, attempt, expect;
    };

    // before runs before the FIFO exists, attempt runs with it in place, and expect checks the
    // outcome afterwards.
    const FifoCase cases[] = {
        { "the first favourite of a new instance", favourite1, [] {},
          [&] { instance = std::make_unique<SaldenoStudioTarnholmAudioProcessor>(); },
          [&]
          {
              // The instance starts on it and leaves the user's file as it is.
              EXPECT_EQ (instance->getPresetStore()->getCurrentFile(), favourite1);
              // The first favourite being a FIFO does not stop Short's 23 files from being listed.
              EXPECT_EQ (instance->getPresetStore()->getPresetFiles().size(), 23);
              // The FIFO is still there: the new instance did not replace the user's first
              // favourite.
              EXPECT_TRUE (std::filesystem::is_fifo (favourite1.getFullPathName().toStdString()));
          } },
        { "a favourite", root().getChildFile ("Favorites_2.sdnch"), [] {},
          [&] { store->loadFavourite (2); },
          [&]
          {
              // The favourite's name is still reported, and its factory table is applied instead.
              EXPECT_EQ (names, juce::StringArray ("Favorites_2"));
              expectApplied (chord (1, "high_dim"));
          } },
        { "a listed file swapped while browsing", category ("Short").getChildFile ("high_augment.sdnch"),
          [&] { store->restorePreset ("NONE"); },
          [&] { store->loadNextPreset(); },
          [&]
          {
              // The arrow names the file first, and then the read fails with "INVALID FILE
              // FORMAT!".
              EXPECT_EQ (names, juce::StringArray ({ "high_augment", "INVALID FILE FORMAT!" }));
              EXPECT_EQ (currentValues(), held);
          } },
        { "a file chosen in the open dialog", documents().getChildFile ("chosen.sdnch"), [] {},
          [&]
          {
              chooser->answer = documents().getChildFile ("chosen.sdnch");
              store->openPreset();
          },
          [&]
          {
              // The open dialog reports nothing for a file it cannot load.
              EXPECT_TRUE (names.isEmpty());
              EXPECT_EQ (currentValues(), held);
          } },
        { "a chord file at the next start", chordFile, [] {},
          [&] { makeStore(); },
          [&]
          {
              // Compared before it is rewritten, and then replaced by the chord preset.
              EXPECT_TRUE (chordFile.existsAsFile());
              // chordFile is a regular file again and holds the text of its table.
              EXPECT_EQ (chordFile.loadFileAsString(), chordBytes);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // For the browsing case this lists Short while high_augment is still a regular file, so
        // the FIFO replaces an entry that is already listed.
        c.before();
        // After before, so the values compared in expect are the ones set here.
        setAll (0.75f);
        names.clear();

        // The FIFO replaces whatever stood at the case's path for this pass.
        const Fifo fifo (c.file.getFullPathName().toStdString());
        ASSERT_TRUE (fifo.wasMade());

        // returnsUnaided runs the attempt guarded and is false when it does not come back on its
        // own.
        EXPECT_TRUE (fifo.returnsUnaided (c.attempt));
        c.expect();
    }
}
#endif

// A missing file reports "INVALID FILE!" and a folder in its place reports "INVALID FILE FORMAT!";
// neither applies values or lights a slot.
TEST_F (Loading, AFolderIsAnInvalidFormatAndAMissingFileIsAnInvalidFile)
{
    store->restorePreset ("NONE");
    setAll (0.75f);
    ASSERT_TRUE (root().getChildFile ("Favorites_1.sdnch").deleteFile());
    store->loadCurrentPreset();

    // The folder takes the deleted file's place while Favorites_1 is still current.
    ASSERT_TRUE (root().getChildFile ("Favorites_1.sdnch").getChildFile ("inside").createDirectory().wasOk());
    store->loadCurrentPreset();

    EXPECT_EQ (names, juce::StringArray ({ "INVALID FILE!", "INVALID FILE FORMAT!" }));
    EXPECT_EQ (currentValues(), held);
    // No slot is reported for a file that fails to load.
    EXPECT_TRUE (slots.empty());
}

// Out-of-range values are applied clamped: the host hears 1.0 for a pan of 1.5 and 0.0 for a
// reverb length of -2, each once.
TEST_F (Loading, LoadingSetsAllSeventyFourParametersAndTellsTheHostWhatTheyHold)
{
    auto values = distinctValues (0.05);
    values.set (ParameterIndex::forPerson (2, ParameterIndex::pan), 1.5);
    values.set (ParameterIndex::reverbLength, -2);
    const auto file = documents().getChildFile ("mine.sdnch");
    writePreset (file, values);

    HostNotifications pan, length;
    host.parameter (ParameterIndex::forPerson (2, ParameterIndex::pan)).addListener (&pan);
    host.parameter (ParameterIndex::reverbLength).addListener (&length);

    store->restorePreset (file.getFullPathName());
    store->loadCurrentPreset();

    expectApplied (values);
    // One notification carrying the clamped value, not the raw one from the file.
    EXPECT_EQ (pan.values, std::vector<float> { 1.0f });
    EXPECT_EQ (length.values, std::vector<float> { 0.0f });
    EXPECT_EQ (names, juce::StringArray ({ "mine" }));
    EXPECT_EQ (slots, std::vector<int> { 5 });

    // The listeners are locals while host belongs to the fixture, so they are removed before they
    // go out of scope.
    host.parameter (ParameterIndex::forPerson (2, ParameterIndex::pan)).removeListener (&pan);
    host.parameter (ParameterIndex::reverbLength).removeListener (&length);
}

// Entries are sorted by name, files without ".sdnch" are left out, and both arrows wrap at the
// ends of the list.
TEST_F (Loading, TheArrowsWrapAroundTheFolder)
{
    // Each file's values come from the first character of its name, so 'a' / 100.0 gives 0.97 and
    // every file holds different values.
    const auto mine = root().getChildFile ("Mine");
    // Created out of order: browsing follows the names, not the file system.
    for (const char* name : { "c", "a", "b" })
        writePreset (mine.getChildFile (juce::String (name) + ".sdnch"), distinctValues (name[0] / 100.0));
    ASSERT_TRUE (mine.getChildFile ("notes.txt").replaceWithText ("not a preset"));

    store->setTargetFolder ("Mine");
    ASSERT_EQ (fileNames (store->getPresetFiles()), juce::StringArray ({ "a.sdnch", "b.sdnch", "c.sdnch" }));
    // Choosing a folder makes its first entry current and applies it without reporting a name.
    EXPECT_EQ (store->getCurrentIndex(), 0);
    expectApplied (distinctValues ('a' / 100.0));
    EXPECT_TRUE (names.isEmpty());

    store->loadPreviousPreset();
    // From the first entry the previous arrow wraps to the last, index 2, and reports "c" once.
    EXPECT_EQ (store->getCurrentIndex(), 2);
    store->loadNextPreset();
    // From the last entry the next arrow wraps to index 0.
    EXPECT_EQ (store->getCurrentIndex(), 0);
    store->loadNextPreset();
    EXPECT_EQ (store->getCurrentIndex(), 1);
    expectApplied (distinctValues ('b' / 100.0));

    // The next arrow names the file before loading it, and loading names it again.
    EXPECT_EQ (names, juce::StringArray ({ "c", "a", "a", "b", "b" }));
    EXPECT_EQ (targetFolder, "Mine");
}

// With nothing listed, the arrows neither report a name nor change a value.
TEST_F (Loading, AnEmptyFolderLeavesTheArrowsDoingNothing)
{
    ASSERT_TRUE (root().getChildFile ("Empty").createDirectory().wasOk());
    store->setTargetFolder ("Empty");
    setAll (0.75f);

    store->loadNextPreset();
    store->loadPreviousPreset();

    EXPECT_TRUE (store->getPresetFiles().isEmpty());
    EXPECT_TRUE (names.isEmpty());
    EXPECT_EQ (currentValues(), held);
}

// After restoring "NONE", Favorites_1 is current but not among Short's 23 entries (indices 0 to
// 22), so the index is 23. From there the next arrow goes to the first entry and the previous
// arrow to the last.
TEST_F (Loading, AfterTheFirstRestoreTheArrowsGoToTheFirstAndLastShortPreset)
{
    store->restorePreset ("NONE");
    ASSERT_EQ (store->getPresetFiles().size(), 23);
    EXPECT_EQ (store->getCurrentIndex(), 23);
    EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");

    store->loadNextPreset();
    EXPECT_EQ (store->getCurrentPresetName(), "high_augment");
    expectApplied (chord (0, "high_augment"));

    // Restored again so that the previous arrow starts from the same position and not from
    // "high_augment".
    store->restorePreset ("NONE");
    store->loadPreviousPreset();
    EXPECT_EQ (store->getCurrentPresetName(), "mid_sus4");
    expectApplied (chord (0, "mid_sus4"));
}

// The current index goes by file name: a file elsewhere that shares a name with a listed chord
// file takes that chord file's index.
TEST_F (Loading, TheSameNameInAnotherFolderCountsAsTheCurrentPosition)
{
    const auto elsewhere = documents().getChildFile ("Elsewhere");
    writePreset (elsewhere.getChildFile ("low_minor.sdnch"), distinctValues (0.3));
    writePreset (elsewhere.getChildFile ("zz.sdnch"), distinctValues (0.4));

    store->restorePreset (elsewhere.getChildFile ("zz.sdnch").getFullPathName());
    const auto listed = fileNames (store->getPresetFiles());
    ASSERT_EQ (listed.size(), 25);
    // "low_minor.sdnch" and "zz.sdnch" follow Short's 23 entries in name order, and index 24 is
    // "zz".
    EXPECT_EQ (listed[23], "low_minor.sdnch");
    EXPECT_EQ (store->getCurrentIndex(), 24);

    store->restorePreset (elsewhere.getChildFile ("low_minor.sdnch").getFullPathName());
    // The index is now that of Short's own "low_minor.sdnch", which comes earlier in the list, not
    // that of the extra at 23.
    EXPECT_EQ (store->getCurrentIndex(), listed.indexOf ("low_minor.sdnch"));
    EXPECT_LT (store->getCurrentIndex(), 23);
}

// An empty path, a missing file and a folder all leave both the name and the path as "NONE";
// "NONE" itself maps to the first favourite's file.
TEST_F (Loading, NamesAndPathsOfNoFileAreNone)
{
    const auto folder = documents().getChildFile ("a folder.sdnch");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    for (const auto& path : { juce::String(), documents().getChildFile ("missing.sdnch").getFullPathName(), folder.getFullPathName() })
    {
        SCOPED_TRACE (path);
        store->restorePreset (path);
        EXPECT_EQ (store->getCurrentPresetName(), "NONE");
        EXPECT_EQ (store->getCurrentPresetPath(), "NONE");
    }

    store->restorePreset ("NONE");
    EXPECT_EQ (store->getCurrentPresetPath(), root().getChildFile ("Favorites_1.sdnch").getFullPathName());
}

// Restoring a path makes it current and builds the list around it, but applies nothing and reports
// nothing; a chord file's folder becomes the target.
TEST_F (Loading, RestoringAFileMakesItCurrentWithoutApplyingIt)
{
    const auto user = documents().getChildFile ("Elsewhere").getChildFile ("user.sdnch");
    writePreset (user, distinctValues (0.3));
    setAll (0.75f);

    store->restorePreset (user.getFullPathName());

    EXPECT_EQ (store->getCurrentFile(), user);
    EXPECT_EQ (currentValues(), held);
    // Open_Save_Dir names a category folder, so the list is the Target_Folder files and the user's.
    EXPECT_EQ (store->getPresetFiles().size(), 24);
    // The user's file is the extra behind Short's entries.
    EXPECT_EQ (store->getPresetFiles()[23], user.getFullPathName());
    EXPECT_FALSE (store->isCurrentFolderCategory());
    EXPECT_TRUE (names.isEmpty());
    EXPECT_TRUE (slots.empty());

    // A chord file makes its folder the target.
    store->restorePreset (category ("Long").getChildFile ("high_min.sdnch").getFullPathName());
    EXPECT_EQ (targetFolder, "Long");
    EXPECT_TRUE (store->isCurrentFolderCategory());
    // The list is Long's 23 files with no extras.
    EXPECT_EQ (store->getPresetFiles().size(), 23);

    // A path that is not absolute names no file; the host's working folder plays no part.
    store->restorePreset ("Long/high_min.sdnch");
    // A relative path fails the local-absolute-path check and gives an empty juce::File.
    EXPECT_EQ (store->getCurrentFile(), juce::File());
}

TEST_F (Loading, RestoringNoneAppliesTheFirstFavouriteOnlyWhenItIsThere)
{
    setAll (0.75f);
    store->restorePreset ("NONE");
    // Restoring "NONE" applies the first favourite's file, which after the first start holds
    // factory preset 1.
    expectApplied (*FactoryPresetTables::getFactoryPreset (1));

    ASSERT_TRUE (root().getChildFile ("Favorites_1.sdnch").deleteFile());
    setAll (0.75f);
    store->restorePreset ("NONE");
    // With the file gone, nothing is applied and nothing is reported.
    EXPECT_EQ (currentValues(), held);
    EXPECT_TRUE (names.isEmpty());
    EXPECT_TRUE (slots.empty());
}

// A saved favourite reads back to the same values, and both saving and loading report the
// favourite's name.
TEST_F (Loading, FavouritesSaveAndLoad)
{
    const auto saved = distinctValues (0.2);
    store->applyValues (saved);
    // The values after applying them to the parameters, which is what the store holds and saves.
    const auto savedValues = currentValues();

    EXPECT_TRUE (store->saveFavourite (3));
    EXPECT_EQ (names, juce::StringArray ({ "Favorites_3" }));
    EXPECT_EQ (store->getCurrentPresetName(), "Favorites_3");

    setAll (0.75f);
    store->loadFavourite (3);
    const auto loaded = currentValues();
    // Compared parameter by parameter within 1e-6, with the parameter's name in the failure
    // message.
    for (size_t i = 0; i < loaded.size(); ++i)
        EXPECT_NEAR (loaded[i], savedValues[i], 1.0e-6) << parameterNameForIndex ((int) i);
    EXPECT_EQ (names, juce::StringArray ({ "Favorites_3", "Favorites_3" }));
    // Neither reports a slot: the quick preset panel lights its own.
    EXPECT_TRUE (slots.empty());
    // No dot-named temporary file stays in the root.
    EXPECT_EQ (root().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}

// A favourite file with the wrong count of numbers, or with no file at all, gets its slot's
// factory table applied, while the file itself stays as it is.
TEST_F (Loading, ADamagedOrMissingFavouriteFallsBackToItsFactoryPreset)
{
    const auto favourite4 = root().getChildFile ("Favorites_4.sdnch");
    ASSERT_TRUE (favourite4.replaceWithText ("[1, 2, 3]"));
    store->loadFavourite (4);
    expectApplied (chord (2, "high_sus4"));
    // The fallback does not rewrite the damaged file.
    EXPECT_EQ (favourite4.loadFileAsString(), "[1, 2, 3]");

    const auto favourite2 = root().getChildFile ("Favorites_2.sdnch");
    ASSERT_TRUE (favourite2.deleteFile());
    store->loadFavourite (2);
    expectApplied (chord (1, "high_dim"));
    // Nor does it recreate the missing one.
    EXPECT_FALSE (favourite2.exists());

    EXPECT_EQ (names, juce::StringArray ({ "Favorites_4", "Favorites_2" }));
    // The missing favourite still becomes the current file.
    EXPECT_EQ (store->getCurrentFile(), favourite2);
}

// A folder in a favourite's place makes saveFavourite return false and report "CANNOT SAVE FILE!";
// the current preset stays Favorites_1 and the folder remains.
TEST_F (Loading, AFavouriteThatCannotBeWrittenIsReportedAndNotSelected)
{
    store->restorePreset ("NONE");
    const auto favourite2 = root().getChildFile ("Favorites_2.sdnch");
    ASSERT_TRUE (favourite2.deleteFile());
    ASSERT_TRUE (favourite2.getChildFile ("inside").createDirectory().wasOk());

    EXPECT_FALSE (store->saveFavourite (2));

    EXPECT_EQ (names, juce::StringArray ({ "CANNOT SAVE FILE!" }));
    EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");
    EXPECT_TRUE (favourite2.isDirectory());
    EXPECT_EQ (root().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}

// The same two faulty writers as in the dialog tests: the favourite save returns false, reports
// the failure, keeps the old file's bytes and leaves no temporary file.
TEST_F (Loading, AFavouriteWrittenOnlyInPartOrNotRenamedIsReportedAndKeepsItsBytes)
{
    store->restorePreset ("NONE");
    const auto favourite2 = root().getChildFile ("Favorites_2.sdnch");
    const auto before = bytesOf (favourite2);
    // The rename-refusing writer counts its attempts into this by reference.
    int renames = 0;

    for (const auto halving : { true, false })
    {
        SCOPED_TRACE (halving ? "written in part" : "not renamed");
        names.clear();
        renames = 0;
        store->setFileWriter (halving ? std::unique_ptr<PresetFileWriter> (std::make_unique<HalvingWriter>())
                                      : std::make_unique<RenameRefusingWriter> (renames));
        store->applyValues (distinctValues (0.2));

        EXPECT_FALSE (store->saveFavourite (2));

        EXPECT_EQ (names, juce::StringArray ({ "CANNOT SAVE FILE!" }));
        EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");
        EXPECT_EQ (bytesOf (favourite2), before);
        EXPECT_EQ (root().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
        // A rename that fails is not tried again.
        EXPECT_EQ (renames, halving ? 0 : 1);
    }
}

// Slots follow exact file names in any folder: Favorites_2 gives 1 and Favorites_5 gives 4, while
// a lower-case spelling, Favorites_6, another extension and a chord file each give 5.
TEST_F (Loading, TheFavouriteSlotOfAFileInAnyFolder)
{
    struct SlotCase { juce::File file; int slot; };
    const auto elsewhere = documents().getChildFile ("Elsewhere");
    const SlotCase cases[] = {
        { elsewhere.getChildFile ("Favorites_2.sdnch"), 1 },
        { root().getChildFile ("Favorites_5.sdnch"), 4 },
        { elsewhere.getChildFile ("favorites_2.sdnch"), 5 },
        { elsewhere.getChildFile ("Favorites_6.sdnch"), 5 },
        { elsewhere.getChildFile ("Favorites_2.sdnch.bak"), 5 },
        { category ("Short").getChildFile ("high_maj.sdnch"), 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        slots.clear();
        // Each file holds valid values, so the open loads it and reports a slot.
        writePreset (c.file, distinctValues (0.1));
        chooser->answer = c.file;
        store->openPreset();
        EXPECT_EQ (slots, std::vector<int> { c.slot });
    }
}

// With the name and slot callbacks cleared, each action that would report runs once; the test
// needs all of them to return, and the save of "saved.sdnch" still writes its file.
TEST_F (Loading, UnsetCallbacksAreNeverCalled)
{
    store->setPresetNameCallback (nullptr);
    store->setFavouriteSlotCallback (nullptr);
    chooser->answer = category ("Mid").getChildFile ("high_dim.sdnch");

    store->restorePreset ("NONE");
    store->loadNextPreset();
    store->loadPreviousPreset();
    store->loadFavourite (1);
    store->saveFavourite (5);
    store->openPreset();
    chooser->answer = documents().getChildFile ("saved.sdnch");
    store->savePresetAs();
    // A chord file's name, so this last save is refused.
    chooser->answer = category ("Mid").getChildFile ("high_dim.sdnch");
    store->savePresetAs();
    EXPECT_TRUE (documents().getChildFile ("saved.sdnch").existsAsFile());
}

// Stored or chosen folder names that are not exactly a folder inside the root are not followed:
// resetCurrentFolder falls back to "Short", and setTargetFolder keeps the current target.
TEST_F (Loading, AFolderNameFromOutsideStaysInsideTheRoot)
{
    // Includes "Mid/" with a trailing separator, so even an existing category spelled that way is
    // turned away.
    for (const char* unsafe : { "../../etc", "..", ".", "", "Short/../../..", "/etc", "Short\\..\\..", "Mid/" })
    {
        SCOPED_TRACE (unsafe);
        targetFolder = unsafe;
        store->resetCurrentFolder();
        EXPECT_EQ (targetFolder, "Short");
        EXPECT_EQ (store->getCurrentFolder(), category ("Short"));

        store->setTargetFolder (unsafe);
        EXPECT_EQ (targetFolder, "Short");
    }

    // The restore path lists the Target_Folder files: a hostile name lists the "Short" folder.
    targetFolder = "../../etc";
    // A hostile target folder in the state still lists only "Short", with every path inside the
    // root.
    store->restorePreset ("NONE");
    EXPECT_EQ (store->getPresetFiles().size(), 23);
    for (const auto& path : store->getPresetFiles())
        EXPECT_TRUE (juce::File (path).isAChildOf (root())) << path;

    store->setTargetFolder ("Mid");
    EXPECT_EQ (targetFolder, "Mid");
    EXPECT_EQ (store->getCurrentFolderName(), "Mid");
    // Choosing "Mid" makes its first entry, "high_augment", current.
    EXPECT_EQ (store->getCurrentPresetName(), "high_augment");
    store->setTargetFolder ("Nowhere");
    // The name of a folder that does not exist leaves "Mid" as the target.
    EXPECT_EQ (targetFolder, "Mid");
}

// getCategoryName maps 0, 1 and 2 to "Short", "Mid" and "Long", and the other indices tried, 7 and
// -1, to "Long". isInCategoryFolder goes by location, so neither the root's favourites nor a
// "Short" folder elsewhere counts.
TEST_F (Loading, QueriesAboutFoldersAndNames)
{
    EXPECT_EQ (PresetFileStore::getCategoryName (0), "Short");
    EXPECT_EQ (PresetFileStore::getCategoryName (1), "Mid");
    EXPECT_EQ (PresetFileStore::getCategoryName (2), "Long");
    EXPECT_EQ (PresetFileStore::getCategoryName (7), "Long");
    EXPECT_EQ (PresetFileStore::getCategoryName (-1), "Long");

    EXPECT_TRUE (store->isInCategoryFolder (category ("Long").getChildFile ("anything.sdnch")));
    EXPECT_FALSE (store->isInCategoryFolder (root().getChildFile ("Favorites_1.sdnch")));
    EXPECT_FALSE (store->isInCategoryFolder (documents().getChildFile ("Short").getChildFile ("x.sdnch")));
    EXPECT_EQ (store->getCurrentFolderName(), "Short");
}

// A new processor makes Favorites_1 current with Short's 23 entries listed and applies the first
// factory preset to its parameters.
TEST (ProcessorPresets, ANewInstanceStartsOnTheFirstFavourite)
{
    // Made before the processor, so it is in place when the processor creates its store, and
    // destroyed after the processor.
    TemporaryHome home;
    SaldenoStudioTarnholmAudioProcessor processor;
    auto* store = processor.getPresetStore();
    ASSERT_NE (store, nullptr);

    EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");
    EXPECT_EQ (store->getPresetFiles().size(), 23);
    // Index 23, one past Short's entries, as after restoring "NONE".
    EXPECT_EQ (store->getCurrentIndex(), 23);
    EXPECT_EQ (*processor.getTargetFolder(), "Short");

    const auto& favourite = *FactoryPresetTables::getFactoryPreset (1);
    const auto& list = *processor.getParameterList();
    for (int i = 0; i < ParameterIndex::count; ++i)
    {
        auto& p = *list[(size_t) i];
        // The expected value is the table value passed through convertFrom0to1 and back through
        // convertTo0to1, so any change the parameter's range makes to it is allowed for.
        EXPECT_NEAR (p.getValue(), p.convertTo0to1 (p.convertFrom0to1 ((float) (double) favourite[i])), 1.0e-6)
            << parameterNameForIndex (i);
    }
}
