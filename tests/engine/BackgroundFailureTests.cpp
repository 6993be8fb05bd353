// Work off the audio thread that fails is reported where a host or a test can see it (there is no
// log), and the plug-in goes on passing audio. This binary replaces the global allocation
// functions so that, while armed, every large allocation fails, as it would on a machine out of
// memory: building the longest room then fails, a short one does not.

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BufferMeasures.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ReverbSettling.h"
#include "tests/support/Signals.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
    // Armed and disarmed by the tests, and read by every allocation on whichever thread makes it,
    // the worker's included, so it is atomic; the fixture's destructor disarms it so that later
    // tests in this binary allocate normally.
    std::atomic<bool> largeAllocationsFail { false };
    // 4 << 20 is 4,194,304 bytes: while armed, any request of that size or more throws, and
    // anything smaller still goes to malloc.
    constexpr std::size_t largeAllocation = 4 << 20;

    // A request for 0 bytes asks malloc for 1, so a zero-sized new still returns a usable pointer,
    // and a failed malloc throws std::bad_alloc rather than returning null.
    void* allocate (std::size_t size)
    {
        if (size >= largeAllocation && largeAllocationsFail.load())
            throw std::bad_alloc();

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// Scalar and array new both go through allocate, and every delete, sized or not, frees with
// std::free to match the malloc underneath.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

namespace
{
    using namespace ParameterIndex;
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;

    // Three persons sing and the rest are bypassed, the mix is fully wet at full reverb level, and
    // the length is at its maximum; nothing is prepared here, so each test can choose a type and
    // arm the failure before the first build.
    struct BackgroundFailure : testing::Test
    {
        BackgroundFailure()
        {
            MidiInputDevices::setQuery ([] { return 0; });
            for (int p = 0; p < personCount; ++p)
                list[(size_t) forPerson (p, bypass)]->setValueNotifyingHost (p < 3 ? 0.0f : 1.0f);
            list[dryWetBypass]->setValueNotifyingHost (0.0f);
            list[dryWet]->setValueNotifyingHost (1.0f);
            list[reverbAmbient]->setValueNotifyingHost (1.0f);
            list[reverbLength]->setValueNotifyingHost (1.0f);
        }

        ~BackgroundFailure() override
        {
            largeAllocationsFail = false;
            MidiInputDevices::setQuery ({});
        }

        void setType (int type) { list[reverbType]->setValueNotifyingHost (list[reverbType]->convertTo0to1 ((float) type)); }

        // Processes one noise signal with seed 9 in place, in blocks that share its channel memory
        // at an offset of b x blockSize, so the returned buffer holds the processed noise.
        juce::AudioBuffer<float> render (int blocks)
        {
            auto output = signals::noise (2, blocks * blockSize, 9);
            juce::MidiBuffer midi;
            for (int b = 0; b < blocks; ++b)
            {
                juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, b * blockSize, blockSize);
                processor.processBlock (block, midi);
            }
            return output;
        }

        bool settle()
        {
            return waitForReverb (processor.getReverb(), [this] { render (1); });
        }

        SaldenoStudioTarnholmAudioProcessor processor;
        std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();
    };
}

// With type 34 chosen and the failure armed, the build that prepareToPlay starts fails once and
// leaves no response playing, yet blocks 20 to 40 must still be finite and above 0.01 RMS; once
// memory is back, a new length asks for a rebuild that succeeds, and the failure count stays at 1.
TEST_F (BackgroundFailure, ARoomThatCannotBeBuiltWhilePreparingIsReportedAndThePersonsPlayOn)
{
    setType (34);
    largeAllocationsFail = true;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);

    EXPECT_EQ (processor.getReverb().getFailedBuilds(), 1);
    EXPECT_FALSE (processor.getReverb().isResponsePlaying());
    const auto output = render (40);
    EXPECT_TRUE (BufferMeasures::allFinite (output));
    EXPECT_GT (BufferMeasures::rms (output, 20 * blockSize, 40 * blockSize), 0.01);

    // Memory again: the next change builds the room.
    largeAllocationsFail = false;
    list[reverbLength]->setValueNotifyingHost (0.9f);
    ASSERT_TRUE (settle());
    EXPECT_TRUE (processor.getReverb().isResponsePlaying());
    EXPECT_EQ (processor.getReverb().getFailedBuilds(), 1);
}

// Type 10 builds while memory is plentiful; once armed, the switch to 34 fails on the worker, and
// the room already playing, with its trim length, must stay as it was.
TEST_F (BackgroundFailure, ARoomTheWorkerCannotBuildIsReportedAndTheRoomPlayingGoesOn)
{
    setType (10);
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    processor.prepareToPlay (rate, blockSize);
    ASSERT_TRUE (processor.getReverb().isResponsePlaying());
    const auto trimBefore = processor.getReverb().getLastTrimSize().length;

    largeAllocationsFail = true;
    setType (34);
    ASSERT_TRUE (MessagePump::runUntil ([this]
    {
        render (1);
        return processor.getReverb().getFailedBuilds() > 0;
    }));
    ASSERT_TRUE (settle());
    EXPECT_EQ (processor.getReverb().getFailedBuilds(), 1);
    EXPECT_TRUE (processor.getReverb().isResponsePlaying());
    EXPECT_EQ (processor.getReverb().getLastTrimSize().length, trimBefore);
    EXPECT_TRUE (BufferMeasures::allFinite (render (10)));
    largeAllocationsFail = false;
}
