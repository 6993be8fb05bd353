#pragma once

#include <vector>

// A first-in first-out store of stereo frames with a capacity fixed when it is sized, so
// pushing and popping on the audio thread never allocate. Frames are interleaved as the
// pitch shifter hands them out.
class StereoFrameFifo
{
public:
    // Makes room for capacity frames, keeping the newest frames held. Allocates only when the
    // store has never been this large; any capacity up to the largest so far is re-indexed in place.
    void setCapacity (int capacityFrames);

    // Empties the store, then fills it with frames of silence (at most its capacity).
    void resetWithSilence (int silentFrames);

    int getNumFrames() const noexcept { return numFrames; }
    int getFreeFrames() const noexcept { return capacity - numFrames; }
    int getCapacity() const noexcept { return capacity; }

    // Appends up to count interleaved frames; returns how many fitted.
    int push (const float* interleaved, int count) noexcept;

    // Moves up to count frames into the two channels; returns how many there were.
    int pop (float* left, float* right, int count) noexcept;

private:
    std::vector<float> frames;
    int capacity = 0;
    int readFrame = 0;
    int numFrames = 0;
};
