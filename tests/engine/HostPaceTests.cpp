// The ways hosts play (tests/support/HostTimeline.h) through the whole processor, in simulated
// time: the processor's block clock says when each block arrives as the host would call it, and
// the play head says what the host would say. Each timeline has a room change and a held tail
// thread. The test asserts which blocks are judged ahead of real time and what they may wait,
// that a block in real time never waits for another thread (nor allocates or locks), that a block
// judged ahead or offline leaves no tail segment out, and that a room change there is heard from
// the block that serves it, or waited for until the block's deadline. This binary counts the calls
// of blocks (BlockCallCounter).

#include <gtest/gtest.h>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "tests/support/BlockCallCounter.h"
#include "tests/support/HostTimeline.h"
#include "tests/support/TimelineInstance.h"
#include "tests/support/ReverbResponses.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
    using namespace ParameterIndex;

    // The host's plug-ins, this one among them, process this many times as fast as real time.
    constexpr double processingSpeed = 40.0;
    // Two long rooms: the same response at two lengths.
    constexpr int roomType = 19;
    constexpr float roomLengths[] = { 1.0f, 0.85f };
    // Timelines play all but their first and last seconds with the global bypass engaged, so that
    // an hour takes seconds: the judgement sees every block all the same.
    constexpr double engineRunsSeconds = 5.0;

    // A sanitized build runs many times slower: it plays a few timelines, for what its sanitizer
    // checks.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    const char* const sanitizedTimelines[] = { "render-ahead 0.5 s, relocating every 0.5 s",
                                               "an unannounced export at 20x, then playing at once",
                                               "an unannounced render at 2x",
                                               "no play head: render-ahead 0.5 s, refilled every 0.5 s" };

    // An instance with a long room. The persons are bypassed: what a block may wait for does not
    // depend on what it hears, and the room plays (silence) all the same.
    struct Session : TimelineInstance
    {
        Session()
        {
            for (int p = 0; p < personCount; ++p)
                PersonParameters::of (list, p).bypass.setValueNotifyingHost (1.0f);
            list[dryWetBypass]->setValueNotifyingHost (0.0f);
            list[ParameterIndex::midi]->setValueNotifyingHost (0.0f);
            list[hightpass]->setValueNotifyingHost (0.0f);
            list[dryWet]->setValueNotifyingHost (0.7f);
            list[reverbAmbient]->setValueNotifyingHost (0.6f);
            setUnits (*list[reverbType], (float) roomType);
            list[reverbLength]->setValueNotifyingHost (roomLengths[0]);
            list[reverbDecay]->setValueNotifyingHost (0.0f);

            processor.setBlockClock ([this] { return now; });
            // However long the worker takes on a busy machine, a block judged ahead waits for its
            // room until the block's deadline.
            processor.getReverb().setLongestRoomWait (std::chrono::hours (1));
        }

        double now = 0.0;
    };

    // What went against the timeline's expectations, with the first block of each kind.
    struct Faults
    {
        void note (const char* what, size_t block, double arrival)
        {
            auto& count = counts[what];
            if (count++ == 0)
                first[what] = "block " + std::to_string (block) + " at " + std::to_string (arrival) + " s";
        }

        std::string describe() const
        {
            std::ostringstream text;
            for (const auto& [what, count] : counts)
                text << what << ": " << count << " (first " << first.at (what) << "); ";
            return text.str();
        }

        std::map<std::string, int> counts;
        std::map<std::string, std::string> first;
    };

    Faults play (Session& session, const HostTimeline& timeline)
    {
        auto& processor = session.processor;
        auto& reverb = processor.getReverb();
        const auto arrivals = timeline.simulatedArrivals (processingSpeed);
        const auto input = signals::noise (2, timeline.blockSize, 5);
        const auto fullLength = ReverbResponses::decodeEmbedded (roomType).getNumSamples();
        TimelineTailHolds tailHolds (timeline, false);
        size_t nextRoomChange = 0;
        auto roomLength = session.list[reverbLength]->getValue() == roomLengths[0] ? 0 : 1;
        Faults faults;

        for (size_t b = 0; b < timeline.blocks.size(); ++b)
        {
            const auto& block = timeline.blocks[b];
            const auto arrival = arrivals[b];

            processor.setNonRealtime (block.offline);
            if (block.prepareBefore)
            {
                tailHolds.letGo();
                processor.setRateAndBufferSizeDetails (timeline.rate, timeline.blockSize);
                processor.prepareToPlay (timeline.rate, timeline.blockSize);
            }

            const auto engineRuns = arrival < engineRunsSeconds || arrival > timeline.duration() - engineRunsSeconds;
            if ((session.list[dryWetBypass]->getValue() == 0.0f) != engineRuns)
                session.list[dryWetBypass]->setValueNotifyingHost (engineRuns ? 0.0f : 1.0f);

            const auto changesRoom = nextRoomChange < timeline.roomChanges.size() && arrival >= timeline.roomChanges[nextRoomChange];
            if (changesRoom)
            {
                ++nextRoomChange;
                roomLength = 1 - roomLength;
                session.list[reverbLength]->setValueNotifyingHost (roomLengths[roomLength]);
            }

            tailHolds.follow (arrival);

            session.playHead.show (block);

            session.now = arrival;
            auto audio = input;
            juce::MidiBuffer midi;
            const auto lateBefore = reverb.getLateTailSegments();
            BlockCallCounter::reset();
            BlockCallCounter::setCounting (true);
            const auto began = RenderMode::Clock::now();
            processor.processBlock (audio, midi);
            const auto took = std::chrono::duration<double> (RenderMode::Clock::now() - began).count();
            BlockCallCounter::setCounting (false);
            const auto calls = BlockCallCounter::counts();
            const auto mode = processor.getLastRenderMode();
            const auto budget = mode.getBudgetSeconds();

            if (mode.isRealTime() && (calls.waits != 0 || calls.allocations != 0 || calls.locks != 0 || calls.yields != 0))
                faults.note ("a block in real time waited, allocated or locked", b, arrival);

            if (mode.mayWait() && engineRuns && reverb.getLateTailSegments() != lateBefore)
                faults.note ("a block judged ahead or offline left a tail segment out", b, arrival);

            // A changed room is heard from the block that serves it, as in every bounce, or, judged
            // ahead, the block waited for it until its deadline: a machine may take longer to build
            // it than the render is ahead by.
            const auto trim = ConvolutionReverb::computeTrimSize (fullLength, roomLengths[roomLength], 0.0f);
            const auto waitedItsBudget = mode.getKind() == RenderMode::Kind::ahead && took >= budget;
            const auto heard = reverb.getLastTrimSize().length == trim.length;
            if (changesRoom && engineRuns && mode.mayWait() && ! heard && ! waitedItsBudget)
                faults.note ("a room change judged ahead or offline was neither heard from its block nor waited for", b, arrival);

            if (block.offline)
            {
                if (mode.getKind() != RenderMode::Kind::offline)
                    faults.note ("an announced render's block was not offline", b, arrival);
            }
            else if (block.isUnannouncedRender())
            {
                const auto ahead = mode.getKind() == RenderMode::Kind::ahead;
                if (ahead && block.renderedBefore <= RenderPaceJudge::leadToJudge)
                    faults.note ("a render was judged ahead before it could be", b, arrival);
                if (! ahead && block.renderedBefore >= timeline.judgedAheadBy (block))
                    faults.note ("a render was not judged ahead", b, arrival);

                // What it may wait: the audio it is provably ahead by, less the margin.
                const auto lead = HostTimeline::provenLead (block);
                if (ahead && std::abs (budget - (lead - RenderPaceJudge::waitMargin)) > timeline.blockSeconds())
                    faults.note ("a render judged ahead may wait other than its lead", b, arrival);
            }
            else if (! mode.isRealTime())
            {
                if (! timeline.realTimeMayBeJudgedAhead)
                    faults.note ("a host playing in real time was judged ahead", b, arrival);
                if (! timeline.realTimeMayBeJudgedAhead && calls.waits != 0)
                    faults.note ("a host playing in real time waited", b, arrival);
                if (budget > block.bufferedAt (arrival) - RenderPaceJudge::waitMargin)
                    faults.note ("a host playing in real time may wait more than it holds", b, arrival);
            }
        }

        return faults;
    }
}

namespace
{
    std::vector<size_t> timelinesToPlay()
    {
        const auto timelines = HostTimeline::table();
        std::vector<size_t> played;
        for (size_t t = 0; t < timelines.size(); ++t)
            if (! sanitized || std::find (std::begin (sanitizedTimelines), std::end (sanitizedTimelines), timelines[t].name) != std::end (sanitizedTimelines))
                played.push_back (t);
        return played;
    }
}

// One test per timeline, so that they run side by side.
class HostPace : public testing::TestWithParam<size_t>
{
};

TEST_P (HostPace, ABlockWaitsOnlyAsFarAsTheRenderIsAheadAndNeverInRealTime)
{
    const auto timeline = HostTimeline::table()[GetParam()];
    SCOPED_TRACE (timeline.name);
    BlockCallCounter::markThisThread (true);
    {
        Session session;
        const auto faults = play (session, timeline);
        EXPECT_TRUE (faults.counts.empty()) << faults.describe();
    }
    BlockCallCounter::markThisThread (false);
}

INSTANTIATE_TEST_SUITE_P (Timelines, HostPace, testing::ValuesIn (timelinesToPlay()),
                          [] (const testing::TestParamInfo<size_t>& timelineIndex)
                          {
                              const auto timelines = HostTimeline::table();
                              std::string name;
                              for (const auto c : timelines[timelineIndex.param].name)
                                  if (std::isalnum ((unsigned char) c))
                                      name += c;
                                  else if (! name.empty() && name.back() != '_')
                                      name += '_';
                              return name;
                          });
