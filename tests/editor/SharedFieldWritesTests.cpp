/*
 * Checks that the processor's shared fields, as a save on another thread sees them, match what a
 * save on the calling thread sees. The helpers read a saved state's attributes after the parameter
 * ones. savedHere saves on the calling thread; savedElsewhere saves on a new thread and joins it
 * at once, so nothing queued for the message thread runs in between. The first test runs each
 * Writer in turn on one open editor and compares the two saves. The second test hands a restore
 * over from another thread and checks that saves keep it until MessagePump delivers it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/ScriptedChooser.h"
#include "tests/support/TemporaryHome.h"

// Whatever the editor and the preset store write into the processor's shared fields reaches a
// state saved on another thread at once, before the message thread runs again: a host may save
// from its own thread right after a click.
namespace
{
    using Processor = SaldenoStudioTarnholmAudioProcessor;
    using Editor = SaldenoStudioTarnholmAudioProcessorEditor;

    // The state's attributes beyond the parameters: the shared fields and the current file.
    juce::StringPairArray sharedFieldsIn (const juce::MemoryBlock& block)
    {
        juce::StringPairArray fields;
        // Attributes are taken by position, skipping the first ParameterIndex::count of them,
        // which relies on the parameter attributes being written first.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        // A block that does not parse gives an empty array here rather than failing.
        if (xml != nullptr)
            for (int i = ParameterIndex::count; i < xml->getNumAttributes(); ++i)
                fields.set (xml->getAttributeName (i), xml->getAttributeValue (i));
        return fields;
    }

    juce::StringPairArray savedHere (Processor& processor)
    {
        juce::MemoryBlock block;
        // Runs on the calling thread, so it sees whatever that thread has written, including
        // writes not yet published to other threads.
        processor.getStateInformation (block);
        return sharedFieldsIn (block);
    }

    juce::StringPairArray savedElsewhere (Processor& processor)
    {
        juce::MemoryBlock block;
        // The join returns only after the save has filled the block, and the calling thread runs
        // no queued messages while it waits.
        std::thread ([&] { processor.getStateInformation (block); }).join();
        return sharedFieldsIn (block);
    }

    void setNormalised (juce::RangedAudioParameter* parameter, float value) { parameter->setValueNotifyingHost (value); }

    // One action that should change a shared field, with the label that SCOPED_TRACE shows when
    // its checks fail.
    struct Writer
    {
        const char* what;
        std::function<void (Processor&, Editor&)> write;
    };
}

TEST (SharedFieldWrites, ReachASaveFromAnotherThreadAtOnce)
{
    TemporaryHome home;
    Processor processor;
    auto editor = EditorTestSupport::open (processor);
    ASSERT_NE (editor, nullptr);
    // Held by reference in the lambdas below; the processor outlives every call to them.
    auto& store = *processor.getPresetStore();
    auto& parameters = *processor.getParameterList();

    // A user preset in a folder of its own, for the open dialog.
    const auto userFolder = juce::File (juce::String (home.documents().string())).getChildFile ("Elsewhere");
    ASSERT_TRUE (userFolder.createDirectory().wasOk());
    const auto userPreset = userFolder.getChildFile ("mine.sdnch");
    // The user preset holds the store's current values, written out as preset text.
    ASSERT_TRUE (userPreset.replaceWithText (PresetFileIO::toPresetText (store.getCurrentValues())));
    auto chooser = std::make_unique<ScriptedChooser>();
    chooser->answer = userPreset;
    // The store now owns the scripted chooser, which answers the open dialog with userPreset for
    // the openPreset writer.
    store.setFileChooser (std::move (chooser));

    const Writer writers[] = {
        { "a SELECT cell (Focus_Id)", [] (Processor&, Editor& e)
          {
              auto& cell = e.getMainChorus().getCornerMenu().getSelectCell (4);
              MouseEvents::click (cell, cell.getScreenBounds().getCentre());
          } },
        { "the size button (Size_State)", [] (Processor&, Editor& e)
          {
              auto& button = e.getSizeChanger();
              MouseEvents::click (button, button.getScreenBounds().getCentre());
          } },
        { "the Midi button (Saved_Bypass)", [&parameters] (Processor&, Editor& e)
          {
              setNormalised (parameters[(size_t) ParameterIndex::forPerson (2, ParameterIndex::bypass)], 1.0f);
              auto& button = e.getMainChorus().getMidiButton();
              MouseEvents::click (button, button.getScreenBounds().getCentre());
          } },
        { "a quick preset (Preset_Activation_Index, the current file)", [] (Processor&, Editor& e)
          { e.getPresetPanel().getQuickPresetPanel().selectSlot (2); } },
        { "the quick presets cleared (Preset_Activation_Index)", [] (Processor&, Editor& e)
          { e.getPresetPanel().getQuickPresetPanel().clearSelection(); } },
        { "a folder chosen (Target_Folder, the current file)", [&store] (Processor&, Editor&) { store.setTargetFolder ("Long"); } },
        { "the next preset (the current file)", [&store] (Processor&, Editor&) { store.loadNextPreset(); } },
        { "the previous preset (the current file)", [&store] (Processor&, Editor&) { store.loadPreviousPreset(); } },
        { "a favourite recalled (the current file)", [&store] (Processor&, Editor&) { store.loadFavourite (4); } },
        { "a preset opened elsewhere (Open_Save_Dir, the current file)", [&store] (Processor&, Editor&) { store.openPreset(); } },
        // A folder name that leads out of the preset folder goes back to the first category.
        { "a folder name the store puts right (Target_Folder)", [&store] (Processor& p, Editor&)
          {
              *p.getTargetFolder() = "../outside";
              // The raw write lands first; the check is that the store's correction after it
              // reaches the other thread too.
              store.resetCurrentFolder();
          } },
    };

    // The writers share one processor and run in array order, so each starts from whatever the one
    // before left; before is taken afresh for each of them.
    for (const auto& writer : writers)
    {
        SCOPED_TRACE (writer.what);
        const auto before = savedHere (processor);

        writer.write (processor, *editor);

        // Taken before savedHere and with no messages pumped, so a write left for the message
        // thread would be missing only from elsewhere.
        const auto elsewhere = savedElsewhere (processor);
        const auto here = savedHere (processor);
        // Guards against a writer that changes nothing, since then the two saves would match
        // trivially.
        EXPECT_NE (here, before) << "nothing was written";
        EXPECT_EQ (elsewhere, here) << elsewhere.getDescription() << "\n  instead of\n" << here.getDescription();
    }
}

// A restore handed over from another thread is what saves see until the message thread applies
// it, whatever the editor writes meanwhile; then the editor's writes count again.
TEST (SharedFieldWrites, APendingRestoreStaysWhatSavesSeeUntilItIsApplied)
{
    TemporaryHome home;
    Processor processor;
    auto editor = EditorTestSupport::open (processor);
    // Judging by the check after delivery, this state's focus id is 6.
    const auto restored = EditorTestSupport::stateWith (processor, 0, 6);
    const auto restoredFields = sharedFieldsIn (restored);

    // After the join, the restore is still pending for the message thread to apply.
    std::thread ([&] { processor.setStateInformation (restored.getData(), (int) restored.getSize()); }).join();

    auto& cell = editor->getMainChorus().getCornerMenu().getSelectCell (1);
    MouseEvents::click (cell, cell.getScreenBounds().getCentre());
    // The click's write must not show yet; the save on the other thread still gives exactly the
    // restored fields.
    EXPECT_EQ (savedElsewhere (processor), restoredFields);

    // Applies the queued restore on this thread, so the focus id becomes the restored value.
    MessagePump::deliverPending();
    EXPECT_EQ (*processor.getFocusId(), 6);
    MouseEvents::click (cell, cell.getScreenBounds().getCentre());
    const auto elsewhere = savedElsewhere (processor);
    EXPECT_EQ (elsewhere, savedHere (processor));
    // With the restore applied, the second click's write counts again: it shows in both saves,
    // which now differ from the restored fields.
    EXPECT_NE (elsewhere, restoredFields);
}
