#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "engine/BackgroundWorker.h"
#include "engine/ImpulseResponseCache.h"
#include "engine/PartitionedConvolution.h"
#include "engine/RenderMode.h"
#include "platform/CountingSemaphore.h"

#include "parameters/ReverbTypeNames.h"
#include "engine/DirectParameterListener.h"

// The processor's reverb: one of the embedded impulse responses, chosen by "Reverb Type",
// shortened by "Reverb Length" and faded by "Reverb Decay", played by a partitioned convolution
// whose long tail other threads compute ahead of time. A "room" is such a convolution built for
// one setting of the three at one rate and block size.
//
// Who calls what:
// - prepare and release: the host's thread, never while a block runs. prepare builds the room for
//   the current settings there and then, so the first block after it plays that room.
// - requestImpulseResponse and the Length and Decay callbacks: any thread; they only store values
//   and mark a request.
// - serveRequests and process: the audio thread. A request becomes a job on the process's
//   background worker; in real time its room crossfades in once built, in a render judged ahead of
//   real time the block that served the request waits for it (as long as the block's render mode
//   allows) and it crossfades in from that block. A host that says it renders offline has the room
//   built in the block that serves the request, crossfading in from there.
// - the job: the background worker. It builds, announces a new response's length to the message
//   thread, and frees the rooms the audio thread no longer plays.
class ConvolutionReverb : private juce::AsyncUpdater
{
public:
    static constexpr int numImpulseResponses = lastReverbType;

    // Pending requests, as bits, so that a rebuild asked for never hides a pending selection.
    enum Request : int
    {
        noRequest = 0,
        selectRequest = 1,  // a room of requestedType
        rebuildRequest = 2  // a room of the selected type with the latest Length and Decay
    };

    // What a block did with the pending requests: served a selection (with any rebuild asked for
    // beside it) or a rebuild, or dropped a rebuild because no response is chosen.
    enum class ServedRequest { none, selection, rebuild, skippedRebuild };

    struct TrimSize
    {
        int length; // samples kept from the start of the response
        int fade;   // samples at the end of those that fade out to silence
    };

    ConvolutionReverb (juce::RangedAudioParameter* lengthParameter, juce::RangedAudioParameter* decayParameter);
    ~ConvolutionReverb() override;

    // Any thread, the audio thread too: asks for another impulse response (only stores the request).
    void requestImpulseResponse (int type);

    // The host's thread, before processing and whenever the rate or maximum block size changes;
    // not while a block runs. Builds the room of the requested type with the current Length and
    // Decay and puts it in place without a crossfade: nothing is pending afterwards. A response
    // partitioned for the same rate and block size before (kept across release) is used again, so
    // preparing again is quick. A rate that is not a positive finite number leaves the reverb
    // unprepared: it plays nothing until a later prepare with a real rate.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Not while a block runs: frees the rooms (what each instance keeps of its own), but keeps
    // the partitioned response, shared with other instances, for the next prepare.
    void release();

    // Any thread, never while a block runs, the audio thread too: from the next block on the
    // reverb plays as prepare left it, hearing nothing it was given before: the room in place
    // starts empty, a crossfade under way ends with the newer room, and a room the worker was
    // still building is asked for again. Allocates, frees and waits for nothing.
    void reset() noexcept;

    // Audio thread, once per block: takes a room the worker finished, then serves the pending
    // requests while no crossfade is under way. In real time it hands them to the worker, and only
    // while the worker is free; it never decodes, copies, allocates or waits. Judged ahead, it hands
    // them over the same way and waits for the room (and first for one the worker is building),
    // until the block's deadline or the longest room wait: a room done by then is heard from this
    // block on, the same as in a bounce. Offline (mode.buildsInBlock()) it builds the room here and
    // now.
    ServedRequest serveRequests (const RenderMode& mode = RenderMode::realTime());

    // Before processing: the longest a block judged ahead waits for the worker's room whatever its
    // deadline (5 s unless told): for tests on a machine that may build a room slower than that.
    void setLongestRoomWait (std::chrono::milliseconds longest) noexcept { longestRoomWait = longest; }

    // Audio thread: convolves block in place while a response is chosen (silence while its room
    // is still being built); otherwise leaves it. With ringOut, a room that was running goes on
    // with the response it holds although none is chosen any more, so its tail can fade instead
    // of stopping. Where the render mode may wait a tail result that is late is waited for (until
    // the block's deadline, when judged ahead) instead of left out. Returns whether it ran.
    bool process (const juce::dsp::AudioBlock<float>& block, bool ringOut = false, const RenderMode& mode = RenderMode::realTime());

    // Audio thread (or between blocks): a room of a chosen response is playing.
    bool isResponsePlaying() const { return responsePlaying.load(); }

    // Any thread: something asked for is not yet playing (a request, the worker's job, or the
    // announcement of a new length).
    bool hasWorkInFlight() const;

    // Any thread: how long the reverb can ring with the current settings, in seconds: the trimmed
    // length of the chosen response, or, once "None" is chosen, of the one still ringing out.
    double getTailSeconds() const;

    // Any thread: tail results the playing convolutions missed because they were late.
    juce::int64 getLateTailSegments() const { return lateTailSegments.load (std::memory_order_relaxed); }

    // Any thread: what went wrong off the audio thread, for a host's or a test's eyes (there is no
    // log). Rooms that could not be built (out of memory, a response that did not decode): what
    // played goes on. And whether requests wait because the worker's thread is not running: the
    // reverb then plays on with the room it has, and a render the host says is offline, or the
    // next prepare, builds in place.
    juce::int64 getFailedBuilds() const { return failedBuilds.load(); }
    bool isHeldUpByStoppedWorker() const { return heldUpByStoppedWorker.load(); }

    // L = 1024 + round ((N - 1024) x length), F = 256 + round ((1 - decay) x (L - 256)), products
    // in float, halves away from zero. Needs numSamples >= minimumLengthSamples.
    static TrimSize computeTrimSize (int numSamples, float lengthValue, float decayValue);

    // The first size.length samples of every channel of response, the last size.fade of them
    // faded linearly towards silence (sample j of the fade times 1 - j / F).
    static juce::AudioBuffer<float> trim (const juce::AudioBuffer<float>& response, TrimSize size);

    int getPendingRequests() const { return requestState.load(); }
    int getRequestedType() const { return requestedType.load(); }
    bool hasImpulseResponse() const { return impulseResponseSeconds.load() > 0.0f; }
    const std::atomic<float>* getImpulseResponseSeconds() const { return &impulseResponseSeconds; }
    // Message thread: tells its listeners (the editor's reverb panel) that a new response was
    // chosen, once impulseResponseSeconds holds its length. Only the editor hears of it: to a host a
    // parameter announcing itself would be an edit nobody made, reaching it whenever the message
    // thread gets there, in the middle of a bounce too.
    juce::ChangeBroadcaster& getNewResponses() noexcept { return newResponses; }
    // Audio thread, or between blocks: the trim of the room playing.
    TrimSize getLastTrimSize() const { return lastTrimSize; }
    float getLengthValue() const { return lengthValue.load(); }
    float getDecayValue() const { return decayValue.load(); }

    static constexpr int minimumFadeSamples = 256;
    static constexpr int minimumLengthSamples = 1024;

private:
    // What a room is built from.
    struct Settings
    {
        int type = 0;
        float length = 1.0f;
        float decay = 0.0f;
    };

    struct Room
    {
        std::unique_ptr<PartitionedConvolution> convolution; // none for "None" or a failed build
        TrimSize trim { 0, 0 };
        float ringSeconds = 0.0f; // the trimmed response's length
        bool failed = false;
    };

    // What the worker is doing; the audio thread starts a job only from idle and takes a room
    // only from roomReady.
    enum WorkerState : int { idle, building, roomReady };

    // Enough for every room the audio thread lets go between two runs of the job.
    static constexpr int retiredSlots = 8;

    void lengthChanged (float newLength);
    void decayChanged (float newDecay);
    float secondsOf (int type) const;
    Settings takeRequests (int pending);
    // Any thread but the audio thread in real time.
    Room buildRoom (const Settings& settings, double rate, int blockSize);
    std::unique_ptr<PartitionedConvolution> buildConvolution (const Settings& settings, double rate, int blockSize, TrimSize size);
    void runJob();
    // Audio thread: takes the room the worker handed over, if it did, and frees the worker for the
    // next job.
    void takeReadyRoom();
    // Audio thread, where the render mode may wait: waits for the room the worker is building,
    // until the block's deadline or the longest room wait.
    void awaitRoom (const RenderMode& mode);
    // Audio thread: the room crossfades in from this block, or simply takes over if nothing was heard.
    void install (Room room, bool mayFreeHere);
    void freeRetiredConvolutions();
    void dropRooms();
    // Hands a convolution to the worker to be freed; one that finds no free slot is freed here
    // when mayFreeHere (not in real time), else kept by the caller.
    void retire (std::unique_ptr<PartitionedConvolution>& convolution, bool mayFreeHere = false) noexcept;
    void crossfade (const juce::dsp::AudioBlock<float>& part, const RenderMode& mode) noexcept;
    void handleAsyncUpdate() override;

    std::atomic<int> requestState { selectRequest };
    std::atomic<int> requestedType { 0 };
    // Written by the parameters' callbacks, read by the block when it serves a request.
    std::atomic<float> lengthValue { 1.0f };
    std::atomic<float> decayValue { 0.0f };
    // The chosen response's length in seconds (0 for none): written by the audio thread when it
    // serves a selection and by prepare, read by the callbacks and by the editor.
    std::atomic<float> impulseResponseSeconds { 0.0f };

    juce::SharedResourcePointer<ImpulseResponseCache> cache;
    // The partitioned response of the last room built, kept so that the next prepare for the same
    // form finds it in the cache instead of decoding and partitioning again. Every builder writes it.
    std::mutex keptLock;
    std::shared_ptr<const PartitionedConvolution::Response> keptResponse;

    // The hand-over between the audio thread and the worker. The job's settings are written by
    // the audio thread before it moves the state to building; the room by the worker before it
    // moves the state to roomReady.
    std::atomic<int> workerState { idle };
    Settings jobSettings;
    double jobRate = 0.0;
    int jobBlockSize = 0;
    juce::uint32 jobGeneration = 0;
    bool jobAnnounces = false;
    Room readyRoom;
    juce::uint32 readyGeneration = 0;
    // Posted by the worker whenever it hands a room over, for a block that waits for it.
    CountingSemaphore roomHandedOver;

    // Set by prepare and release, read by the audio thread.
    std::atomic<double> preparedSampleRate { 0.0 };
    std::atomic<int> preparedBlockSize { 0 };

    // Audio thread (and prepare and release, which never run beside a block).
    // Moves on whenever a room is built outside the worker: a job begun before is then out of date.
    juce::uint32 generation = 0;
    int selectedType = 0;
    bool chosen = false; // the selected type has a response
    std::unique_ptr<PartitionedConvolution> current;
    std::unique_ptr<PartitionedConvolution> previous;
    juce::AudioBuffer<float> fadeBuffer;
    int fadePosition = 0;
    int fadeLength = 1;
    TrimSize lastTrimSize { 0, 0 };
    juce::int64 lateCounted = 0;

    std::atomic<bool> responsePlaying { false };
    std::atomic<bool> convolutionRunning { false };
    std::atomic<float> ringingSeconds { 0.0f };
    std::atomic<juce::int64> lateTailSegments { 0 };
    std::atomic<juce::int64> failedBuilds { 0 };
    std::atomic<bool> heldUpByStoppedWorker { false };
    // Many times what the longest room takes, so that only a worker that no longer answers runs it
    // out, and the host is never held longer. The block's deadline is usually nearer.
    std::chrono::milliseconds longestRoomWait { std::chrono::seconds (5) };

    // Length in samples and sample rate of every embedded response, read once at construction.
    std::array<std::pair<int, double>, numImpulseResponses + 1> responseSizes {};

    juce::RangedAudioParameter* lengthParameter = nullptr;
    juce::RangedAudioParameter* decayParameter = nullptr;
    // On the thread that changes them, the audio thread under host automation too: the
    // callbacks only store atomics and mark a request.
    std::unique_ptr<DirectParameterListener> lengthAttachment;
    std::unique_ptr<DirectParameterListener> decayAttachment;
    juce::ChangeBroadcaster newResponses;
    // Convolutions on their way to the worker, which frees them; any left are freed once the job
    // is gone.
    struct RetiredConvolutions
    {
        ~RetiredConvolutions();
        std::array<std::atomic<PartitionedConvolution*>, retiredSlots> slots {};
    } retired;

    // Last: removed from the worker (and a run under way finished) before anything it touches goes.
    BackgroundJob job { [this] { runJob(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConvolutionReverb)
};
