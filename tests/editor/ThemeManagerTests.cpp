/*
 * Checks that ThemeManager takes its starting theme from the theme parameter and, on each change,
 * calls changeResource on every registered ResourceChanger in registration order and then repaints
 * the editor once. The editor carries a RepaintRecorder, so notifications and repaints land in one
 * shared log and their order can be compared. Further cases cover repeated themes, changes made on
 * another thread that wait for the message loop, and a manager with no parameter and no editor.
 */
#include <gtest/gtest.h>

#include "editor/theme/ThemeManager.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/MessagePump.h"

namespace
{
    using Log = std::vector<std::string>;

    // Notes every repaint of the component it is attached to: a component without a window is
    // repainted only as far as its cached image, which is where the count is taken.
    class RepaintRecorder : public juce::CachedComponentImage
    {
    public:
        explicit RepaintRecorder (Log& logToWrite) : log (logToWrite) {}
        void paint (juce::Graphics&) override {}
        // Both invalidation forms write the same entry, so a full and a partial repaint count
        // alike.
        bool invalidateAll() override { log.push_back ("repaint"); return true; }
        bool invalidate (const juce::Rectangle<int>&) override { log.push_back ("repaint"); return true; }
        void releaseResources() override {}

    private:
        // Refers to the fixture's log, so the recorder must be detached before that log is
        // destroyed.
        Log& log;
    };

    struct ThemedComponent : juce::Component, ResourceChanger
    {
        ThemedComponent (std::string nameToLog, Log& logToWrite, ThemeManager& managerToRead)
            : name (std::move (nameToLog)), log (logToWrite), manager (managerToRead)
        {
            manager.addListener (this);
        }

        // Copies what the manager offers at the moment of notification, so a test can compare it
        // with the manager's state afterwards.
        void changeResource() override
        {
            log.push_back (name);
            accent = manager.getColours().getColour0();
            background = manager.getImages().getMainBackground();
        }

        std::string name;
        Log& log;
        ThemeManager& manager;
        juce::Colour accent;
        juce::Drawable* background = nullptr;
    };

    // The ARGB value getColour0 is expected to return for each theme index from 0 to 5.
    constexpr juce::uint32 accents[6] = { 0xFF22A3E0, 0xFF80F6FA, 0xFF62F4E3, 0xFFD95226, 0xFFFEF06C, 0xFF7288F1 };

    class ThemeManagerTest : public ::testing::Test
    {
    protected:
        ThemeManagerTest()
        {
            // A hidden or zero-sized component drops repaint requests, so the editor is sized and
            // shown before the recorder is attached.
            editor.setSize (100, 100);
            editor.setVisible (true);
            editor.setCachedComponentImage (new RepaintRecorder (log));
            // Discards anything logged during setup so each test starts from an empty log.
            log.clear();
        }

        // Members are destroyed in reverse order, log before editor, so the recorder is detached
        // here while the log still exists.
        ~ThemeManagerTest() override { editor.setCachedComponentImage (nullptr); }

        juce::RangedAudioParameter& themeParameter() { return *processor.getParameterList()->at (ParameterIndex::changeColour); }

        // Converts a theme number to the parameter's normalised value and sets it as a host would,
        // which reaches the parameter's listeners.
        void setTheme (int theme) { themeParameter().setValueNotifyingHost (themeParameter().convertTo0to1 ((float) theme)); }

        SaldenoStudioTarnholmAudioProcessor processor;
        juce::Component editor;
        Log log;
    };
}

TEST_F (ThemeManagerTest, StartsWithTheParametersTheme)
{
    setTheme (4);
    // The parameter already reads 4 before the manager exists, so the starting index can only come
    // from the parameter.
    ThemeManager manager (&editor, &themeParameter());

    EXPECT_EQ (manager.getThemeIndex(), 4);
    EXPECT_EQ (manager.getColours().getColour0().getARGB(), accents[4]);
    EXPECT_EQ (manager.getImages().getThemeIndex(), 4);
    EXPECT_NE (manager.getImages().getMainBackground(), nullptr);
    EXPECT_TRUE (log.empty()) << "construction neither notifies anyone nor repaints";
}

TEST_F (ThemeManagerTest, AThemeChangeNotifiesInRegistrationOrderThenRepaintsOnce)
{
    setTheme (0);
    ThemeManager manager (&editor, &themeParameter());
    // Registered in this order; the expected log shows the notifications follow it and the single
    // repaint comes after all three.
    ThemedComponent first ("first", log, manager), second ("second", log, manager), editorSide ("editor", log, manager);

    setTheme (3);

    EXPECT_EQ (log, (Log { "first", "second", "editor", "repaint" }));
    EXPECT_EQ (manager.getThemeIndex(), 3);
    for (auto* component : { &first, &second, &editorSide })
    {
        EXPECT_EQ (component->accent.getARGB(), accents[3]);
        EXPECT_EQ (component->background, manager.getImages().getMainBackground());
    }
}

TEST_F (ThemeManagerTest, UpdateThemeNotifiesWithoutRepaintingAndTheRepaintingFormRepaintsLast)
{
    setTheme (1);
    ThemeManager manager (&editor, &themeParameter());
    ThemedComponent first ("first", log, manager), second ("second", log, manager);

    manager.updateTheme();
    EXPECT_EQ (log, (Log { "first", "second" }));

    log.clear();
    manager.updateThemeAndRepaint();
    EXPECT_EQ (log, (Log { "first", "second", "repaint" }));
}

TEST_F (ThemeManagerTest, SteppingThroughTheThemesShowsEachPaletteAndItsImages)
{
    setTheme (0);
    ThemeManager manager (&editor, &themeParameter());
    ThemedComponent component ("component", log, manager);

    // The sequence ends on 0, so the last step goes from theme 5 back to the first theme.
    for (const int theme : { 1, 2, 3, 4, 5, 0 })
    {
        SCOPED_TRACE ("theme " + std::to_string (theme));
        setTheme (theme);
        EXPECT_EQ (manager.getThemeIndex(), theme);
        EXPECT_EQ (component.accent.getARGB(), accents[theme]);
        EXPECT_EQ (manager.getImages().getThemeIndex(), theme);
        EXPECT_EQ (component.background, manager.getImages().getMainBackground());
    }
}

TEST_F (ThemeManagerTest, RepeatingTheCurrentThemeRebuildsTheImagesAndNotifiesAgain)
{
    setTheme (2);
    ThemeManager manager (&editor, &themeParameter());
    ThemedComponent component ("component", log, manager);
    // Renaming the current background lets a rebuilt drawable be told apart from the old one.
    manager.getImages().getMainBackground()->setName ("before");

    // Passes the value the parameter already holds, 2, straight to the listener entry point.
    manager.themeParameterChanged (2.0f);

    EXPECT_EQ (log, (Log { "component", "repaint" }));
    EXPECT_NE (component.background->getName(), "before");
    EXPECT_EQ (component.accent.getARGB(), accents[2]);
}

TEST_F (ThemeManagerTest, ChangesFromAnotherThreadArriveOnTheMessageThread)
{
    setTheme (0);
    ThemeManager manager (&editor, &themeParameter());
    ThemedComponent component ("component", log, manager);

    // The thread is joined before the check, so any work done synchronously on it would already be
    // in the log.
    std::thread automation ([this] { setTheme (5); });
    automation.join();
    EXPECT_TRUE (log.empty()) << "nothing runs on the changing thread";

    MessagePump::deliverPending();
    EXPECT_EQ (log, (Log { "component", "repaint" }));
    EXPECT_EQ (component.accent.getARGB(), accents[5]);
}

TEST_F (ThemeManagerTest, WorksWithoutAParameterOrAnEditor)
{
    ThemeManager manager (nullptr, nullptr);
    ThemedComponent component ("component", log, manager);
    // No repaint is logged because there is no editor to repaint; the index falls back to 0.
    manager.updateThemeAndRepaint();

    EXPECT_EQ (manager.getThemeIndex(), 0);
    EXPECT_EQ (log, (Log { "component" }));
    EXPECT_EQ (component.accent.getARGB(), accents[0]);
}
