/*
 * Runs the theme image generator a second time into a fresh temporary folder and checks that it
 * writes as many PNG files as the build did, each equal byte for byte. It also checks that each
 * theme's composed main window is 1288 x 719. The child process runs once for the whole suite, and
 * its outcome is kept in static members that the test reads.
 */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // Build definitions name the folders the build's own generator run wrote into.
    const juce::File buildImages { QUELLARY_EDITOR_IMAGE_DIR };
    const juce::File buildSheets { QUELLARY_CONTACT_SHEET_DIR };

    // A second run of the generator into a fresh folder, removed afterwards.
    class SecondRun : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // getNonexistentChildFile picks a name not yet on disk, so leftovers from earlier runs
            // cannot pass for this run's output.
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("quellary-images", "");
            juce::ChildProcess generator;
            const juce::StringArray command { QUELLARY_THEME_IMAGE_GENERATOR, "--fonts", QUELLARY_FONT_DIR,
                                              "--images", folder.getChildFile ("images").getFullPathName(),
                                              "--sheets", folder.getChildFile ("sheets").getFullPathName() };
            started = generator.start (command);
            if (started)
            {
                // Waits at most 120000 ms; on a timeout finished is false and the exit code stays
                // -1.
                finished = generator.waitForProcessToFinish (120000);
                exitCode = finished ? (int) generator.getExitCode() : -1;
            }
        }

        // Runs once after the suite's last test and removes the whole temporary folder, images and
        // sheets together.
        static void TearDownTestSuite() { folder.deleteRecursively(); }

        static juce::File folder;
        static bool started, finished;
        static int exitCode;
    };

    juce::File SecondRun::folder;
    bool SecondRun::started = false;
    bool SecondRun::finished = false;
    int SecondRun::exitCode = -1;

    juce::Array<juce::File> pngsIn (const juce::File& dir)
    {
        // Takes only the folder's own PNG files and skips subfolders; sorting keeps the comparison
        // order the same on every run.
        auto files = dir.findChildFiles (juce::File::findFiles, false, "*.png");
        files.sort();
        return files;
    }
}

TEST_F (SecondRun, WritesEveryFileWithTheSameBytesAsTheBuild)
{
    // Stops here if the generator could not start or did not finish in time, before any file is
    // read.
    ASSERT_TRUE (started && finished);
    ASSERT_EQ (exitCode, 0);

    struct Folder
    {
        juce::File built, again;
        int expectedCount;
    };
    // 240 embedded images (the two starting knobs and the hue ring among them); per theme a contact
    // sheet and a composed window, and the shared sheet.
    const Folder folders[] = { { buildImages, folder.getChildFile ("images"), 240 },
                               { buildSheets, folder.getChildFile ("sheets"), 13 } };

    // 13 sheets come from two per theme over six themes, plus the shared one; each folder pair
    // gets the same count and byte checks.
    for (const auto& f : folders)
    {
        SCOPED_TRACE (f.built.getFullPathName().toStdString());
        const auto built = pngsIn (f.built);
        EXPECT_EQ (built.size(), f.expectedCount);
        // Equal counts catch files that only the second run wrote, which the byte loop would miss
        // because it walks only the build's files.
        EXPECT_EQ (pngsIn (f.again).size(), built.size());

        for (const auto& file : built)
        {
            juce::MemoryBlock first, second;
            ASSERT_TRUE (file.loadFileAsData (first));
            // The file is looked up by name, so a file missing from the second run fails here.
            ASSERT_TRUE (f.again.getChildFile (file.getFileName()).loadFileAsData (second)) << file.getFileName();
            EXPECT_TRUE (first == second) << file.getFileName() << " differs between two runs";
        }
    }
}

TEST (ThemeImageGenerator, ComposesTheMainWindowOfEveryThemeAtTheEditorsSize)
{
    for (const auto* prefix : { "blue", "aqua", "mint", "orange", "yellow", "violet" })
    {
        const auto window = juce::ImageFileFormat::loadFrom (buildSheets.getChildFile (juce::String (prefix) + "_main_window.png"));
        ASSERT_TRUE (window.isValid()) << prefix;
        // Each window must span exactly 1288 x 719 from the origin.
        EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 1288, 719)) << prefix;
    }
}
