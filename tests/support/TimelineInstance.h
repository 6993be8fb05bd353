#pragma once

#include "engine/PartitionedConvolution.h"
#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "platform/MidiInputDevices.h"
#include "tests/support/BusyWorker.h"
#include "tests/support/HostTimeline.h"

#include <chrono>
#include <memory>
#include <vector>

// An instance that plays host timelines: the timelines' play head is its play head, and it looks
// for no MIDI device. Whoever plays a timeline sets the session's parameters.
struct TimelineInstance
{
    TimelineInstance()
    {
        MidiInputDevices::setQuery ([] { return 0; });
        processor.setPlayHead (&playHead);
    }

    ~TimelineInstance()
    {
        processor.setPlayHead (nullptr);
        MidiInputDevices::setQuery ({});
    }

    TimelineInstance (const TimelineInstance&) = delete;
    TimelineInstance& operator= (const TimelineInstance&) = delete;

    // A parameter in its own units, as a host sets it.
    static void setUnits (juce::RangedAudioParameter& parameter, float value)
    {
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    }

    SaldenoStudioTarnholmAudioProcessor processor;
    std::vector<juce::RangedAudioParameter*>& list = *processor.getParameterList();
    TimelinePlayHead playHead;
};

// Holds the thread of the reverb's first tail stage over a timeline's tail holds, as other
// instances' work would, as the blocks arrive.
class TimelineTailHolds
{
public:
    // With endOnTheirOwn, a hold also ends after its time on the wall clock, whatever the blocks
    // do: a block that waits for the thread then waits that long, not for ever.
    TimelineTailHolds (const HostTimeline& timelineToFollow, bool endOnTheirOwn)
        : timeline (timelineToFollow), ownEnd (endOnTheirOwn)
    {
    }

    // Before the block that arrives then.
    void follow (double arrival)
    {
        if (next >= timeline.tailHolds.size())
            return;

        const auto [from, until] = timeline.tailHolds[next];
        if (held == nullptr && arrival >= from)
            held = ownEnd ? std::make_unique<BusyWorker> (threads->forStage (1), std::chrono::duration<double> (until - from))
                          : std::make_unique<BusyWorker> (threads->forStage (1));
        if (arrival >= until)
            letGo();
    }

    // Ends the hold under way, if there is one: before a preparation, which lets go of what the
    // reverb played and so waits for its tail threads.
    void letGo()
    {
        if (held == nullptr)
            return;

        held.reset();
        ++next;
    }

private:
    const HostTimeline& timeline;
    const bool ownEnd;
    std::shared_ptr<PartitionedConvolution::TailThreads> threads = PartitionedConvolution::TailThreads::shared();
    std::unique_ptr<BusyWorker> held;
    size_t next = 0;
};
