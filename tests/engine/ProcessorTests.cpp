/*
 * Google Test cases check what the audio processor reports to a host: its name and MIDI flags, its
 * single fixed program, its buses, which layouts it accepts, the starting values of its shared
 * fields, and its tail length. Each test builds its own processor, so no state carries over
 * between tests. The tail test prepares the processor and runs one block before it reads the tail.
 * The tail is checked for each reverb case.
 */
#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"

#include <thread>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    // Inputs are added main first and sidechain second, so index 1 is the sidechain bus, matching
    // the bus order the processor reports.
    Layout makeLayout (juce::AudioChannelSet in, juce::AudioChannelSet out, juce::AudioChannelSet sidechain)
    {
        Layout layout;
        layout.inputBuses.add (in);
        layout.inputBuses.add (sidechain);
        layout.outputBuses.add (out);
        return layout;
    }
}

TEST (Processor, HostAnswers)
{
    SaldenoStudioTarnholmAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Saldeno Studio Quellary");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    // Program names outside the single program come back empty, for indexes both above and below
    // the range.
    EXPECT_EQ (processor.getProgramName (1), "");
    EXPECT_EQ (processor.getProgramName (-1), "");
    // Choosing an out-of-range program and renaming program 0 are both expected to change nothing:
    // the program stays 0 and is still named "Default".
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
}

TEST (Processor, BusesAreInputOutputAndADisabledSidechain)
{
    SaldenoStudioTarnholmAudioProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 2);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 1)->getName(), "Sidechain");
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
    EXPECT_FALSE (processor.getBus (true, 1)->isEnabled());
    // The sidechain starts disabled but has stereo as the layout a host gets on enabling it.
    EXPECT_EQ (processor.getBus (true, 1)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST (Processor, LayoutCheck)
{
    using S = juce::AudioChannelSet;
    // The what text labels each row through SCOPED_TRACE, so a failure names the row that broke.
    struct LayoutCase { S in, out, sidechain; bool accepted; const char* what; };
    // In the accepted rows the main input equals the output and is mono or stereo, and the
    // sidechain is stereo, disabled or 5.1. Any other main width, or a mismatch between input and
    // output, is refused.
    const LayoutCase cases[] = {
        { S::stereo(), S::stereo(), S::stereo(), true, "stereo" },
        { S::mono(), S::mono(), S::stereo(), true, "mono" },
        { S::stereo(), S::stereo(), S::disabled(), true, "no sidechain" },
        { S::mono(), S::mono(), S::create5point1(), true, "any sidechain" },
        { S::stereo(), S::mono(), S::stereo(), false, "stereo to mono" },
        { S::mono(), S::stereo(), S::stereo(), false, "mono to stereo" },
        { S::createLCR(), S::createLCR(), S::stereo(), false, "three channels" },
        { S::quadraphonic(), S::quadraphonic(), S::stereo(), false, "four channels" },
        { S::disabled(), S::disabled(), S::stereo(), false, "no main bus" },
    };

    SaldenoStudioTarnholmAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c.in, c.out, c.sidechain)), c.accepted);
    }
}

TEST (Processor, SharedFieldsStartValues)
{
    SaldenoStudioTarnholmAudioProcessor processor;
    EXPECT_EQ (*processor.getSizeState(), 0);
    EXPECT_EQ (*processor.getFocusId(), 0);
    EXPECT_EQ (*processor.getPresetActivationIndex(), 0);
    EXPECT_TRUE (*processor.getIsKeepRatio());
    EXPECT_EQ (*processor.getTargetFolder(), "Short");
    // Only the first seven saved bypass flags are checked, and each must start false.
    for (int p = 0; p < 7; ++p)
        EXPECT_FALSE (processor.getSavedBypass()[p]);

    // The default open/save folder is the Documents folder plus SaldenoStudio_Quellary and then
    // Short, the same name as the default target folder.
    const auto expectedDir = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                 .getChildFile ("SaldenoStudio_Quellary").getChildFile ("Short");
    EXPECT_EQ (*processor.getOpenSaveDir(), expectedDir.getFullPathName());
    EXPECT_TRUE (processor.getOpenSaveDir()->startsWith (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()));
    // The parameter list holds exactly one entry per ParameterIndex up to count.
    EXPECT_EQ (processor.getParameterList()->size(), (size_t) ParameterIndex::count);
}

TEST (Processor, TailIsWhatThePersonsHoldAndTheReverbsTrimmedResponseBehindThem)
{
    // What the persons can hold: 30 ms of modulated delay, the shifter's 46 ms head start, and the
    // longest start delay (100 ms of Start Delay and 20 ms for Distance 0). Without a reverb that
    // is the tail; with one, its trimmed response rings on behind.
    constexpr double personsSeconds = 0.03 + 0.046 + 0.12;
    // With personsSeconds at 0.196, the "None" case expects 0.196 s and type 10 at full length
    // expects 1.196 s. Type 33 at length 0 still leaves 1024 samples, about 0.0232 s, for a total
    // near 0.219 s.
    struct TailCase { int type; float length; double expectedSeconds; };
    const TailCase cases[] = {
        { 0, 1.0f, personsSeconds },
        { 10, 1.0f, 1.0 + personsSeconds },
        { 34, 0.5f, 500348.0 / 44100.0 + personsSeconds },
        { 33, 0.0f, 1024.0 / 44100.0 + personsSeconds },
    };

    SaldenoStudioTarnholmAudioProcessor processor;
    auto& list = *processor.getParameterList();
    // No room from the start, so that none rings out when the first case chooses "None".
    list[ParameterIndex::reverbType]->setValueNotifyingHost (0.0f);
    // The expected sample counts are divided by 44100, so the processor must run at that rate.
    processor.setRateAndBufferSizeDetails (44100.0, 512);
    processor.prepareToPlay (44100.0, 512);
    list[ParameterIndex::reverbDecay]->setValueNotifyingHost (0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        list[ParameterIndex::reverbLength]->setValueNotifyingHost (c.length);
        auto* type = list[ParameterIndex::reverbType];
        // convertTo0to1 maps the raw choice index to the normalized value a host would send.
        type->setValueNotifyingHost (type->convertTo0to1 ((float) c.type));

        // The block reads the settings.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        juce::MidiBuffer midi;
        processor.processBlock (block, midi);

        // Hosts ask from whichever thread they like.
        double fromAnotherThread = -1.0;
        std::thread host ([&] { fromAnotherThread = processor.getTailLengthSeconds(); });
        host.join();

        EXPECT_NEAR (processor.getTailLengthSeconds(), c.expectedSeconds, 1.0e-9);
        // The tail read on another thread must equal the one read here, so the value must already
        // be stored when processBlock returns.
        EXPECT_EQ (fromAnotherThread, processor.getTailLengthSeconds());
    }
}
