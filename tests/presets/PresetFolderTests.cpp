#include "tests/presets/PresetStoreFixture.h"

#include <thread>

namespace
{
    using Folders = PresetStoreFixture;
}

TEST_F (Folders, FirstStartBuildsTheTreeWithEveryChordAndFavourite)
{
    const auto& chordNames = FactoryPresetTables::chordPresetNames();

    for (int g = 0; g < 3; ++g)
    {
        const auto folder = category (FactoryPresetTables::groupNames()[g].toRawUTF8());
        ASSERT_TRUE (folder.isDirectory());
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 23);

        for (int i = 0; i < chordNames.size(); ++i)
        {
            const auto data = juce::JSON::parse (folder.getChildFile (chordNames[i] + ".sdnch"));
            ASSERT_TRUE (PresetFileStore::isValidPresetData (data)) << chordNames[i];
            EXPECT_EQ (*data.getArray(), *FactoryPresetTables::chordPresetTables (g)[i]) << chordNames[i];
        }
    }

    for (int slot = 1; slot <= 5; ++slot)
    {
        const auto data = juce::JSON::parse (root().getChildFile ("Favorites_" + juce::String (slot) + ".sdnch"));
        ASSERT_TRUE (data.isArray()) << slot;
        EXPECT_EQ (*data.getArray(), *FactoryPresetTables::getFactoryPreset (slot)) << slot;
    }

    EXPECT_EQ (*FactoryPresetTables::getFactoryPreset (1), chord (2, "mid_harmin"));
    // Nothing else: no temporary files left beside the favourites.
    EXPECT_EQ (root().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 8);
    EXPECT_EQ (root().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
}

TEST_F (Folders, AWrittenFileIsTheJsonArrayLineByLine)
{
    const auto file = category ("Short").getChildFile ("low_cluster.sdnch");
    const auto block = bytesOf (file);
    const auto text = block.toString();

    // UTF-8 without byte-order mark, "[" CR LF, one value per line, "]" without a line break.
    ASSERT_GT (block.getSize(), 3u);
    EXPECT_NE ((unsigned char) block[0], 0xef);
    EXPECT_TRUE (text.startsWith ("[\r\n  0.137192,\r\n  0.0,\r\n"));
    EXPECT_TRUE (text.endsWith (",\r\n  0.0,\r\n  1.0\r\n]"));

    auto lines = juce::StringArray::fromTokens (text, "\n", "");
    ASSERT_EQ (lines.size(), 76);
    EXPECT_EQ (lines[0], "[\r");
    EXPECT_EQ (lines[75], "]");

    const auto& expected = chord (0, "low_cluster");
    for (int i = 0; i < 74; ++i)
    {
        const auto& line = lines[i + 1];
        SCOPED_TRACE (line);
        EXPECT_TRUE (line.startsWith ("  "));
        EXPECT_TRUE (line.endsWith (i < 73 ? ",\r" : "\r"));
        EXPECT_FALSE (line.containsChar ('\n'));
        // The number reads back to the table's double (JUCE prints up to 17 digits).
        EXPECT_DOUBLE_EQ (std::strtod (line.trim().trimCharactersAtEnd (",").toRawUTF8(), nullptr), (double) expected[i]);
    }
}

TEST_F (Folders, EveryStartRewritesTheChordFilesAndKeepsWhatTheUserOwns)
{
    const auto chordFile = category ("Short").getChildFile ("high_maj.sdnch");
    const auto factoryBytes = bytesOf (chordFile);

    // A longer edit: rewriting must leave no old bytes behind.
    auto edited = distinctValues (0.123456789);
    for (auto& v : edited)
        v = (double) v + 1.0e-13;
    writePreset (chordFile, edited);
    ASSERT_GT (chordFile.getSize(), (juce::int64) factoryBytes.getSize());

    const auto userFile = category ("Mid").getChildFile ("my choir.sdnch");
    writePreset (userFile, distinctValues (0.5));
    const auto userBytes = bytesOf (userFile);

    const auto favourite3 = root().getChildFile ("Favorites_3.sdnch");
    ASSERT_TRUE (favourite3.replaceWithText ("not even JSON"));
    const auto favourite2 = root().getChildFile ("Favorites_2.sdnch");
    ASSERT_TRUE (favourite2.deleteFile());

    makeStore();

    EXPECT_EQ (bytesOf (chordFile), factoryBytes);
    EXPECT_EQ (bytesOf (userFile), userBytes);
    EXPECT_EQ (favourite3.loadFileAsString(), "not even JSON");
    EXPECT_EQ (*juce::JSON::parse (favourite2).getArray(), *FactoryPresetTables::getFactoryPreset (2));
}

TEST_F (Folders, WhatCannotBeWrittenIsSkippedAndTheStoreStillWorks)
{
    // A folder where a favourite file belongs counts as that favourite; a folder where a chord
    // file belongs cannot be written over. Construction completes either way.
    ASSERT_TRUE (root().getChildFile ("Favorites_4.sdnch").deleteFile());
    ASSERT_TRUE (root().getChildFile ("Favorites_4.sdnch").getChildFile ("inside").createDirectory().wasOk());
    const auto blockedChord = category ("Long").getChildFile ("mid_dim.sdnch");
    ASSERT_TRUE (blockedChord.deleteFile());
    ASSERT_TRUE (blockedChord.getChildFile ("inside").createDirectory().wasOk());

    makeStore();

    EXPECT_TRUE (root().getChildFile ("Favorites_4.sdnch").isDirectory());
    EXPECT_TRUE (blockedChord.isDirectory());
    EXPECT_TRUE (category ("Long").getChildFile ("mid_domi.sdnch").existsAsFile());
    EXPECT_EQ (store->getPresetFiles().size(), 0);
    store->restorePreset ("NONE");
    EXPECT_EQ (store->getPresetFiles().size(), 23);
}

TEST_F (Folders, AStartRewritesOnlyTheChordFilesThatDifferFromTheirTables)
{
    // Every file the tree holds, dated far back: a write shows as a new modification time.
    const auto longAgo = juce::Time (2001, 0, 1, 12, 0);
    const auto files = root().findChildFiles (juce::File::findFiles, true, "*.sdnch");
    ASSERT_EQ (files.size(), 3 * 23 + 5);
    for (const auto& file : files)
        ASSERT_TRUE (file.setLastModificationTime (longAgo)) << file.getFullPathName();

    makeStore();

    for (const auto& file : files)
        EXPECT_EQ (file.getLastModificationTime(), longAgo) << file.getFullPathName();

    // An edited file in any group gets its own group's table back; its neighbours stay untouched.
    struct EditCase { int group; const char* folder; const char* name; juce::String edit; };
    const EditCase cases[] = {
        { 0, "Short", "low_cluster", "" },
        { 1, "Mid", "mid_major", "[0.5]" },
        { 2, "Long", "high_min", juce::JSON::toString (juce::var (chord (0, "high_min"))) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        const auto edited = category (c.folder).getChildFile (juce::String (c.name) + ".sdnch");
        ASSERT_TRUE (edited.replaceWithText (c.edit));

        makeStore();

        EXPECT_EQ (*juce::JSON::parse (edited).getArray(), chord (c.group, c.name));
        for (const auto& file : files)
        {
            if (file != edited)
            {
                EXPECT_EQ (file.getLastModificationTime(), longAgo) << file.getFullPathName();
            }
        }
        ASSERT_TRUE (edited.setLastModificationTime (longAgo));
    }

    EXPECT_EQ (root().findChildFiles (juce::File::findFiles, true, ".*").size(), 0);
}

TEST_F (Folders, AnotherInstanceBrowsingWhileOneStartsNeverReadsAPartFile)
{
    // A second instance on the same tree steps through the "Long" folder on its own thread
    // while this one starts again and again over edited chord files.
    ParameterHost browsingHost;
    juce::String browsingFolder { "Long" }, browsingOpenSaveDir { category ("Long").getFullPathName() };
    PresetFileStore browsing ("SaldenoStudio_Quellary", &browsingHost.parameterList, &browsingFolder, &browsingOpenSaveDir);

    std::atomic<bool> done { false };
    std::atomic<int> loads { 0 };
    juce::StringArray failures;

    std::thread browser ([&]
    {
        browsing.setPresetNameCallback ([&] (juce::String text)
        {
            if (text == "INVALID FILE!" || text == "INVALID FILE FORMAT!")
                failures.add (text);
        });

        for (int i = 0; ! done.load(); ++i)
        {
            // A fresh listing now and then: it never shows a half-written temporary file.
            if (i % 50 == 0)
            {
                browsing.setTargetFolder ("Long");
                if (browsing.getPresetFiles().size() != 23)
                    failures.add ("listed " + juce::String (browsing.getPresetFiles().size()) + " files");
            }

            browsing.loadNextPreset();
            ++loads;
        }
    });

    const auto& chordNames = FactoryPresetTables::chordPresetNames();
    for (int round = 0; round < 30; ++round)
    {
        // Whole files with other values (the "Short" tables), so that the start has to write.
        for (const auto& name : chordNames)
            ASSERT_TRUE (PresetFileIO::writeReplacing (category ("Long").getChildFile (name + ".sdnch"),
                                                       PresetFileIO::toPresetText (chord (0, name.toRawUTF8()))));
        makeStore();
    }

    done = true;
    browser.join();

    EXPECT_EQ (failures.size(), 0) << "first: " << failures[0];
    EXPECT_GT (loads.load(), 100);
    EXPECT_EQ (*juce::JSON::parse (category ("Long").getChildFile ("high_min.sdnch")).getArray(), chord (2, "high_min"));
}
