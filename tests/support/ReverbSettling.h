#pragma once

#include "engine/ConvolutionReverb.h"
#include "tests/support/MessagePump.h"

// Waits, on the message thread, until the reverb has done all that was asked of it: the worker has
// decoded and trimmed, the new length was announced, the convolution has switched to the response
// and its crossfade is over. Each step runs processSilence (one silent block through whatever owns
// the reverb, which serves its requests) and delivers messages. False if that takes too long.
template <typename ProcessSilence>
bool waitForReverb (const ConvolutionReverb& reverb, ProcessSilence&& processSilence, int timeoutMilliseconds = 20000)
{
    // The convolution crossfades to a new response over 50 ms; these blocks see it through at any
    // block length the tests use.
    constexpr int crossfadeBlocks = 16;

    const auto settled = MessagePump::runUntil ([&]
    {
        processSilence();
        return ! reverb.hasWorkInFlight() && (! reverb.hasImpulseResponse() || reverb.isResponsePlaying());
    }, timeoutMilliseconds);

    for (int i = 0; i < crossfadeBlocks; ++i)
        processSilence();

    return settled;
}
