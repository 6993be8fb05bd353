/*
 * Drives the preset store's open and save-as dialogs through the fixture's scripted chooser and
 * checks what each answer does to the current file, the target folder, the stored dialog folder
 * and the listed files. It also checks what the store reports through its name, folder, slot and
 * refusal callbacks. The Dialogs fixture first restores "NONE", so every test starts from
 * Favorites_1 and the "Short" folder, and then installs callbacks that collect reported folders
 * and count refusals. Tests set chooser->answer before calling open() or save(), and an empty
 * juce::File stands for a cancelled dialog. With answerLater, the answer arrives through
 * answerPending after the call has returned. The last test swaps in NativePresetFileChooser with a
 * captured launch step to check the requests the system dialog would receive.
 */
#include "tests/presets/PresetStoreFixture.h"

#include "presets/NativePresetFileChooser.h"

namespace
{
    // The dialogs' answers as the store reports them: names through the fixture's name callback,
    // folders and refusals through these two.
    struct Dialogs : PresetStoreFixture
    {
        // Folder names in the order the store reports them through its dialog-folder callback: a
        // category's name for a file inside one, and an empty string for a file outside the
        // categories, as the tests of opening and saving elsewhere expect.
        juce::StringArray chosenFolders;
        // How many times the store has refused a save; save() reads it before and after each call.
        int refusals = 0;

        Dialogs()
        {
            // Restoring "NONE" makes Favorites_1 current and lists the "Short" folder, so every
            // test begins from the same current preset, target folder and dialog start folder;
            // that is why the tests expect the chooser to start in "Short".
            store->restorePreset ("NONE");
            // Both callbacks are installed after the restore, so only what a test's own dialogs
            // cause ends up in chosenFolders and refusals.
            store->setDialogFolderCallback ([this] (juce::String s) { chosenFolders.add (s); });
            store->setSaveRefusedCallback ([this] { ++refusals; });
        }

        // The chooser must hold its answer before this call; an empty juce::File makes the dialog
        // count as cancelled.
        void open() { store->openPreset(); }

        // True when the save was not refused.
        bool save()
        {
            // A refusal is reported only through the callback, so the result comes from the count.
            // A refused save raises it by one and save() returns false, while a cancelled dialog
            // or a failed write leaves it alone and returns true.
            const auto before = refusals;
            store->savePresetAs();
            return refusals == before;
        }
    };
}

// Opening a chord file from "Mid" while the dialog starts in "Short" moves everything to "Mid":
// the target folder, the dialog folder and the listing, with the opened file at the current index.
TEST_F (Dialogs, OpeningAChordPresetFollowsItsFolder)
{
    // The answer lies in a different category from the one the dialog starts in, so the store has
    // to take the folder from the file and not from where it asked.
    chooser->answer = category ("Mid").getChildFile ("high_dim.sdnch");
    // Without answerLater the chooser answers during this call, so the checks below see the result
    // at once.
    open();

    // The chooser is asked in open mode and from the restored "Short" folder, not from the folder
    // of the file that is then chosen.
    EXPECT_EQ (chooser->lastMode, PresetFileChooser::Mode::open);
    EXPECT_EQ (chooser->lastStart, category ("Short"));
    expectApplied (chord (1, "high_dim"));
    EXPECT_EQ (names, juce::StringArray ({ "high_dim" }));
    EXPECT_EQ (chosenFolders, juce::StringArray ({ "Mid" }));
    EXPECT_EQ (targetFolder, "Mid");
    EXPECT_EQ (openSaveDir, category ("Mid").getFullPathName());
    // 23 is the number of chord files in a category folder, the same count the first-start test
    // finds in each.
    EXPECT_EQ (store->getPresetFiles().size(), 23);
    // getPresetFiles holds full path names, so the current entry is compared with the answer's
    // full path.
    EXPECT_EQ (store->getPresetFiles()[store->getCurrentIndex()], chooser->answer.getFullPathName());
    // 5 is the slot reported for a file whose name is not a favourite's, as
    // TheFavouriteSlotOfAFileInAnyFolder shows.
    EXPECT_EQ (slots, std::vector<int> { 5 });
}

// A user preset outside the categories leaves the target folder on "Short" and reports an empty
// folder name, while the dialog folder moves to the file's own folder.
TEST_F (Dialogs, OpeningAUserPresetListsTheFilesBesideIt)
{
    // "Elsewhere" lies under the documents folder, outside the preset root, so neither file
    // belongs to a category.
    const auto elsewhere = documents().getChildFile ("Elsewhere");
    writePreset (elsewhere.getChildFile ("one.sdnch"), distinctValues (0.1));
    writePreset (elsewhere.getChildFile ("two.sdnch"), distinctValues (0.2));

    chooser->answer = elsewhere.getChildFile ("two.sdnch");
    open();

    expectApplied (distinctValues (0.2));
    EXPECT_EQ (chosenFolders, juce::StringArray ({ "" }));
    // The target folder stays "Short", whose 23 files still head the list.
    EXPECT_EQ (targetFolder, "Short");
    EXPECT_EQ (openSaveDir, elsewhere.getFullPathName());
    EXPECT_EQ (fileNames (store->getExtraFiles()), juce::StringArray ({ "one.sdnch", "two.sdnch" }));
    // 25 is Short's 23 files followed by the 2 files beside the opened one, in name order; index
    // 24 is "two.sdnch", the last of them.
    EXPECT_EQ (store->getPresetFiles().size(), 25);
    EXPECT_EQ (store->getCurrentIndex(), 24);
    // The current file lies outside every category folder, so the store no longer counts its
    // folder as a category.
    EXPECT_FALSE (store->isCurrentFolderCategory());

    // The next dialog starts where this one ended.
    chooser->answer = juce::File();
    open();
    EXPECT_EQ (chooser->lastStart, elsewhere);
}

// A file that is not a preset still moves the dialog folder, but nothing is applied, renamed or
// reported.
TEST_F (Dialogs, OpeningAnInvalidFileOnlyMovesTheDialogFolder)
{
    const auto broken = documents().getChildFile ("Broken").getChildFile ("bad.sdnch");
    ASSERT_TRUE (broken.getParentDirectory().createDirectory().wasOk());
    // One number where a preset needs 74, so the file fails validation.
    ASSERT_TRUE (broken.replaceWithText ("[0.5]"));
    setAll (0.75f);

    chooser->answer = broken;
    open();

    // The next dialog therefore starts beside the broken file, even though the open failed.
    EXPECT_EQ (openSaveDir, broken.getParentDirectory().getFullPathName());
    EXPECT_EQ (currentValues(), held);
    EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");
    EXPECT_TRUE (chosenFolders.isEmpty() && names.isEmpty() && slots.empty());
}

// A cancelled open and a cancelled save both reach the chooser but change no value, name, folder
// or slot, and a cancel is not counted as a refusal.
TEST_F (Dialogs, ACancelledDialogChangesNothing)
{
    setAll (0.75f);
    chooser->answer = juce::File();

    open();
    EXPECT_TRUE (save());

    // Two calls prove that each dialog was actually asked before it was cancelled.
    EXPECT_EQ (chooser->calls, 2);
    EXPECT_EQ (currentValues(), held);
    EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");
    EXPECT_TRUE (chosenFolders.isEmpty() && names.isEmpty() && slots.empty());
    EXPECT_EQ (refusals, 0);
}

// Names of factory chord files are refused both in a category folder and outside the root, whether
// typed in full or completed by the extension. Other names are saved under the name the extension
// rule gives.
TEST_F (Dialogs, AChordPresetsNameIsRefusedInAnyFolder)
{
    // A name typed without the extension gets it before it is checked.
    struct NameCase { const char* fileName; bool refused; const char* savedAs; };
    const NameCase cases[] = {
        { "high_dim.sdnch", true, nullptr },
        { "low_cluster.sdnch", true, nullptr },
        { "high_dim", true, nullptr },
        { "HIGH_DIM.sdnch", false, "HIGH_DIM.sdnch" },     // this file system tells the spellings apart
        { "my_high_dim.sdnch", false, "my_high_dim.sdnch" },
        { "high_dim.sdnch.txt", false, "high_dim.sdnch.txt.sdnch" },
    };

    // Each name goes to "Mid" and to the documents folder, so the refusal cannot depend on where
    // the file would go.
    for (const auto& c : cases)
        for (const auto& folder : { category ("Mid"), documents() })
        {
            SCOPED_TRACE (folder.getChildFile (c.fileName).getFullPathName());
            const auto target = folder.getChildFile (c.fileName);
            const auto chordFile = folder.getChildFile ("high_dim.sdnch");
            // Snapshots before the save: a refusal must leave the target, the real chord file and
            // the dialog folder as they were. loadFileAsString gives an empty string for a file
            // that does not exist, so a file created by a refused save would also show.
            const auto before = target.loadFileAsString();
            const auto chordBefore = chordFile.loadFileAsString();
            const auto openSaveBefore = openSaveDir;
            chooser->answer = target;
            // Values the chord files do not hold, so a write that got through would change the
            // file's text.
            store->applyValues (distinctValues (0.3));

            EXPECT_EQ (save(), ! c.refused);

            if (c.refused)
            {
                EXPECT_TRUE (names.isEmpty());
                EXPECT_EQ (target.loadFileAsString(), before);
                EXPECT_EQ (chordFile.loadFileAsString(), chordBefore);
                EXPECT_EQ (openSaveDir, openSaveBefore);
                EXPECT_NE (store->getCurrentFile(), target);
            }
            else
            {
                // savedAs differs from fileName only where the extension was added, as for
                // "high_dim.sdnch.txt", which becomes "high_dim.sdnch.txt.sdnch".
                const auto saved = folder.getChildFile (c.savedAs);
                EXPECT_EQ (names, juce::StringArray (saved.getFileNameWithoutExtension()));
                EXPECT_EQ (store->getCurrentFile(), saved);
                // Deleted so that the next folder and the next case start from the same files; the
                // assertion also proves the save put a file there.
                EXPECT_TRUE (saved.deleteFile());
            }

            // names collects across cases, so it is emptied for the next one.
            names.clear();
        }
}

// isChordPresetName decides from the file name alone: the folder part plays no role, any spelling
// counts when names ignore case, and a bare file name is judged the same way.
TEST_F (Dialogs, WhereFileNamesIgnoreCaseEverySpellingOfAChordNameIsRefused)
{
    struct SpellingCase { const char* path; bool caseSensitive; bool refused; };
    // "/a/Mid" is not a folder of the preset tree, yet its chord names are refused; an empty path
    // is not a chord name.
    const SpellingCase cases[] = {
        { "/a/Mid/high_dim.sdnch", true, true },    { "/a/Mid/high_dim.sdnch", false, true },
        { "/a/Mid/HIGH_DIM.sdnch", true, false },   { "/a/Mid/HIGH_DIM.sdnch", false, true },
        { "/a/Mid/High_Dim.SDNCH", false, true },   { "/a/Mid/my_high_dim.sdnch", false, false },
        { "high_sus4.sdnch", true, true },          { "", false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetFileStore::isChordPresetName (c.path, c.caseSensitive), c.refused) << c.path << " " << c.caseSensitive;

    // Without the flag the function follows juce::File::areFileNamesCaseSensitive(), so the
    // upper-case spelling is refused only where file names ignore case.
    EXPECT_EQ (PresetFileStore::isChordPresetName ("/a/HIGH_DIM.sdnch"), ! juce::File::areFileNamesCaseSensitive());
}

// Saving into "Mid" writes the current values, makes the new file current, and moves the target
// folder, the dialog folder and the listing to "Mid".
TEST_F (Dialogs, SavingIntoACategoryFolderMakesItTheTarget)
{
    store->applyValues (distinctValues (0.4));
    const auto target = category ("Mid").getChildFile ("my choir.sdnch");
    chooser->answer = target;

    EXPECT_TRUE (save());

    EXPECT_EQ (chooser->lastMode, PresetFileChooser::Mode::save);
    // The save dialog starts where the open dialog would, in the restored "Short" folder.
    EXPECT_EQ (chooser->lastStart, category ("Short"));
    ASSERT_TRUE (target.existsAsFile());
    EXPECT_EQ (*juce::JSON::parse (target).getArray(), store->getCurrentValues());
    EXPECT_EQ (store->getCurrentFile(), target);
    EXPECT_EQ (names, juce::StringArray ({ "my choir" }));
    EXPECT_EQ (chosenFolders, juce::StringArray ({ "Mid" }));
    EXPECT_EQ (targetFolder, "Mid");
    EXPECT_EQ (openSaveDir, category ("Mid").getFullPathName());
    // 24 is Mid's 23 chord files plus the new one, which is listed among them rather than as an
    // extra because it lies in a category folder.
    EXPECT_EQ (store->getPresetFiles().size(), 24);
    EXPECT_TRUE (store->getExtraFiles().isEmpty());
    EXPECT_EQ (store->getPresetFiles()[store->getCurrentIndex()], target.getFullPathName());
    EXPECT_EQ (slots, std::vector<int> { 5 });
}

// Saving outside the categories keeps the target folder and lists the saved file and its
// neighbours as extras behind the "Short" files.
TEST_F (Dialogs, SavingElsewhereListsTheFilesBesideIt)
{
    const auto elsewhere = documents().getChildFile ("Elsewhere");
    writePreset (elsewhere.getChildFile ("older.sdnch"), distinctValues (0.1));
    chooser->answer = elsewhere.getChildFile ("Favorites_2.sdnch");

    EXPECT_TRUE (save());

    EXPECT_EQ (chosenFolders, juce::StringArray ({ "" }));
    EXPECT_EQ (targetFolder, "Short");
    // 25 is Short's 23 files plus "Favorites_2.sdnch" and "older.sdnch" beside it.
    EXPECT_EQ (fileNames (store->getPresetFiles()).size(), 25);
    EXPECT_EQ (fileNames (store->getExtraFiles()), juce::StringArray ({ "Favorites_2.sdnch", "older.sdnch" }));
    // A favourite's file name in any folder lights that slot.
    EXPECT_EQ (slots, std::vector<int> { 1 });
}

// A target that cannot be written is not a refusal: save() returns true and the failure comes as
// the name "CANNOT SAVE FILE!". The current preset, the dialog folder, the folder report and the
// slot stay as before.
TEST_F (Dialogs, AFileThatCannotBeWrittenIsReportedAndNeverBecomesCurrent)
{
    const auto blocked = documents().getChildFile ("blocked.sdnch");
    // A folder with something inside stands where the file should go; creating "inside" also
    // creates "blocked.sdnch" as its parent.
    ASSERT_TRUE (blocked.getChildFile ("inside").createDirectory().wasOk());
    const auto openSaveBefore = openSaveDir;
    chooser->answer = blocked;

    EXPECT_TRUE (save());

    EXPECT_EQ (names, juce::StringArray ({ "CANNOT SAVE FILE!" }));
    EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");
    EXPECT_EQ (openSaveDir, openSaveBefore);
    EXPECT_TRUE (chosenFolders.isEmpty() && slots.empty());
    // The ".*" pattern counts files whose names begin with a dot; the tests use it to check that
    // no temporary file is left behind.
    EXPECT_EQ (documents().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);

    // A folder that does not exist cannot take the file either.
    names.clear();
    // A missing parent folder fails the same way, with a report rather than a refusal.
    chooser->answer = documents().getChildFile ("missing").getChildFile ("x.sdnch");
    EXPECT_TRUE (save());
    EXPECT_EQ (names, juce::StringArray ({ "CANNOT SAVE FILE!" }));
}

// A name without ".sdnch" is saved with the extension and listed under that name. From then on it
// is an existing file the dialog never asked about.
TEST_F (Dialogs, ANameWithoutTheExtensionIsSavedWithItAndListed)
{
    const auto elsewhere = documents().getChildFile ("Elsewhere");
    writePreset (elsewhere.getChildFile ("older.sdnch"), distinctValues (0.1));
    store->applyValues (distinctValues (0.4));
    // The chooser returns the name as typed, without the extension.
    chooser->answer = elsewhere.getChildFile ("Mine");

    EXPECT_TRUE (save());

    const auto saved = elsewhere.getChildFile ("Mine.sdnch");
    ASSERT_TRUE (saved.existsAsFile());
    // No file named plainly "Mine" appears beside the saved one.
    EXPECT_FALSE (elsewhere.getChildFile ("Mine").exists());
    EXPECT_EQ (*juce::JSON::parse (saved).getArray(), store->getCurrentValues());
    EXPECT_EQ (store->getCurrentFile(), saved);
    EXPECT_EQ (names, juce::StringArray ({ "Mine" }));
    EXPECT_EQ (fileNames (store->getExtraFiles()), juce::StringArray ({ "Mine.sdnch", "older.sdnch" }));
    EXPECT_EQ (store->getPresetFiles()[store->getCurrentIndex()], saved.getFullPathName());

    // The dialog asked before replacing "Mine", never "Mine.sdnch": that file is not replaced
    // without a question.
    names.clear();
    const auto before = bytesOf (saved);
    // Different values, so a replacement would change the file's bytes.
    store->applyValues (distinctValues (0.6));
    EXPECT_TRUE (save());
    EXPECT_EQ (names, juce::StringArray ({ "CANNOT SAVE FILE!" }));
    EXPECT_EQ (bytesOf (saved), before);
}

// Names of 217, 218 and 255 bytes are saved and one of 256 bytes is not; either way no temporary
// file is left.
TEST_F (Dialogs, AnyNameTheFileSystemTakesCanBeSaved)
{
    // Up to 255 bytes a name; the temporary file beside it must fit as well.
    const auto nameOfBytes = [] (const juce::String& piece, int bytes)
    {
        juce::String name;
        // The name is built so that, with ".sdnch", its UTF-8 length is exactly bytes: the first
        // loop adds whole pieces while they fit and the second pads with "a". For "œ" (2 bytes)
        // and 255, the first loop stops at 248 bytes, one "a" makes 249, and ".sdnch" brings it to
        // 255.
        while ((int) (name + piece).getNumBytesAsUTF8() + 6 <= bytes)
            name << piece;
        while ((int) name.getNumBytesAsUTF8() + 6 < bytes)
            name << "a";
        return name + ".sdnch";
    };

    struct LengthCase { const char* what; juce::String fileName; bool saves; };
    const LengthCase cases[] = {
        { "217 bytes", nameOfBytes ("a", 217), true },
        { "218 bytes", nameOfBytes ("a", 218), true },
        { "255 bytes", nameOfBytes ("a", 255), true },
        { "255 bytes in another script", nameOfBytes (juce::String::fromUTF8 ("œ"), 255), true },
        { "256 bytes", nameOfBytes ("a", 256), false },
    };

    const auto elsewhere = documents().getChildFile ("Elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory().wasOk());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto target = elsewhere.getChildFile (c.fileName);
        // getIntValue reads the leading digits of the label, so "217 bytes" checks for 217 and the
        // label and the name cannot drift apart.
        ASSERT_EQ (c.fileName.getNumBytesAsUTF8(), (size_t) juce::String (c.what).getIntValue());
        names.clear();
        chooser->answer = target;

        EXPECT_TRUE (save());

        // A saved name is reported without its extension; a failure reports "CANNOT SAVE FILE!"
        // instead.
        EXPECT_EQ (names, juce::StringArray (c.saves ? target.getFileNameWithoutExtension() : juce::String ("CANNOT SAVE FILE!")));
        EXPECT_EQ (target.existsAsFile(), c.saves);
        EXPECT_EQ (store->getCurrentFile() == target, c.saves);
        // After every case, saved or not, no dot-named temporary file stays in the folder.
        EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
    }
}

// Two faulty writers are tried against an existing preset and a new name: one writes only part of
// the file and one's rename fails. Each save is reported as failed and leaves no file changed,
// added or half-written.
TEST_F (Dialogs, APresetWrittenOnlyInPartOrNotRenamedIsReportedAndTheOldFileStays)
{
    const auto existing = documents().getChildFile ("Elsewhere").getChildFile ("mine.sdnch");
    writePreset (existing, distinctValues (0.1));
    const auto before = bytesOf (existing);
    int renames = 0;

    for (const auto halving : { true, false })
    {
        for (const auto& target : { existing, existing.getSiblingFile ("new.sdnch") })
        {
            SCOPED_TRACE (juce::String (halving ? "written in part, " : "not renamed, ") + target.getFileName());
            names.clear();
            // The rename-refusing writer counts into renames by reference, so the count is reset
            // before each case.
            renames = 0;
            // setFileWriter swaps the writer for every later save. The first branch is converted
            // to std::unique_ptr<PresetFileWriter> explicitly because both branches of ?: need one
            // type, and the second branch then converts to it.
            store->setFileWriter (halving ? std::unique_ptr<PresetFileWriter> (std::make_unique<HalvingWriter>())
                                          : std::make_unique<RenameRefusingWriter> (renames));
            // Values other than the existing file's, so a completed write would change its bytes.
            store->applyValues (distinctValues (0.7));
            chooser->answer = target;

            EXPECT_TRUE (save());

            EXPECT_EQ (names, juce::StringArray ({ "CANNOT SAVE FILE!" }));
            EXPECT_EQ (store->getCurrentPresetName(), "Favorites_1");
            EXPECT_TRUE (chosenFolders.isEmpty() && slots.empty());
            EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, ".*"), 0);
            // A rename that fails is not tried again.
            EXPECT_EQ (renames, halving ? 0 : 1);
        }
    }

    // After all four cases the old file keeps its bytes and the new name was never created.
    EXPECT_EQ (bytesOf (existing), before);
    EXPECT_FALSE (existing.getSiblingFile ("new.sdnch").exists());
}

// With answerLater the chooser keeps the dialog open until answerPending, and the store handles
// that late answer as it would one given during the call.
TEST_F (Dialogs, AnAnswerAfterTheCallIsReportedLikeOneDuringIt)
{
    chooser->answerLater = true;

    store->savePresetAs();
    // Nothing is decided while the answer is pending.
    EXPECT_EQ (refusals, 0);
    // A chord file's name in "Long" is refused only when the answer arrives.
    chooser->answerPending (category ("Long").getChildFile ("high_sus4.sdnch"));
    EXPECT_EQ (refusals, 1);

    store->savePresetAs();
    chooser->answerPending (documents().getChildFile ("later.sdnch"));
    EXPECT_EQ (refusals, 1);
    // Only the accepted save reports a name; the refused one reported none.
    EXPECT_EQ (names, juce::StringArray ({ "later" }));

    // Whoever installed the callbacks last hears the answer, not whoever asked.
    store->openPreset();
    juce::StringArray laterNames;
    store->setPresetNameCallback ([&laterNames] (juce::String s) { laterNames.add (s); });
    chooser->answerPending (category ("Mid").getChildFile ("mid_major.sdnch"));
    expectApplied (chord (1, "mid_major"));
    EXPECT_EQ (laterNames, juce::StringArray ({ "mid_major" }));
    // The empty string comes from saving "later.sdnch" outside the categories, and "Mid" comes
    // from this open.
    EXPECT_EQ (chosenFolders, juce::StringArray ({ "", "Mid" }));
}

// An empty, relative, missing or non-folder dialog folder is replaced by "Short", both as the
// chooser's start and in the stored value.
TEST_F (Dialogs, ADialogFolderThatIsNoFolderFallsBackToTheDefault)
{
    for (const auto& dir : { juce::String(), juce::String ("relative/place"), documents().getChildFile ("gone").getFullPathName(),
                             root().getChildFile ("Favorites_1.sdnch").getFullPathName() })
    {
        SCOPED_TRACE (dir);
        // The fixture's stored dialog folder, set directly before each open.
        openSaveDir = dir;
        chooser->answer = juce::File();
        open();
        EXPECT_EQ (chooser->lastStart, category ("Short"));
        // The fallback is written back, so the next dialog does not meet the bad value again.
        EXPECT_EQ (openSaveDir, category ("Short").getFullPathName());
    }
}

// NativePresetFileChooser gets a launch step that records each request and answers at once, so the
// real requests can be checked without opening a window.
TEST_F (Dialogs, TheSystemDialogsOpenWithTheirTitleFilterAndFlags)
{
    // The system's chooser with its launch step captured: no window opens.
    std::vector<NativePresetFileChooser::Request> requests;
    juce::File answer;
    store->setFileChooser (std::make_unique<NativePresetFileChooser> (
        [&] (const NativePresetFileChooser::Request& request, std::function<void (const juce::File&)> onChosen)
        {
            requests.push_back (request);
            // The answer is delivered inside the launch call. For the open, answer is still an
            // empty juce::File, so that dialog counts as cancelled.
            onChosen (answer);
        }));

    open();
    // Set after the open, so only the save gets a file.
    answer = category ("Mid").getChildFile ("from the dialog.sdnch");
    EXPECT_TRUE (save());

    struct RequestCase { const char* what; int flags; juce::File start; };
    const RequestCase expected[] = {
        { "open: openMode | canSelectFiles", 5, category ("Short") },
        { "save: saveMode | canSelectFiles | warnAboutOverwriting", 134, category ("Short") },
    };

    ASSERT_EQ (requests.size(), std::size (expected));
    for (size_t i = 0; i < requests.size(); ++i)
    {
        SCOPED_TRACE (expected[i].what);
        // The save request carries the same title as the open one.
        EXPECT_EQ (requests[i].title, "Choose a file to open...");
        EXPECT_EQ (requests[i].filePatterns, "*.sdnch");
        EXPECT_TRUE (requests[i].useNativeDialog);
        // Flags are compared as whole numbers, so adding or dropping any one flag fails its case;
        // the labels name the flags each number holds.
        EXPECT_EQ (requests[i].flags, expected[i].flags);
        EXPECT_EQ (requests[i].startLocation, expected[i].start);
    }

    // The answer reaches the store as any chooser's does.
    EXPECT_EQ (store->getCurrentFile(), answer);
    EXPECT_EQ (chosenFolders, juce::StringArray ({ "Mid" }));
}
