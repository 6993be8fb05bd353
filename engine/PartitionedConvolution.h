#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/BackgroundWorker.h"
#include "engine/RenderMode.h"
#include "platform/CountingSemaphore.h"

// A zero-latency convolution of up to two channels (input channel c with response channel c) whose
// cost per block follows the block's length, not the largest block the host announced, and does
// not grow with the response's length. The block computes only a short head, uniformly partitioned
// in partitions sized for small blocks (a longer block is processed a partition at a time). The
// rest of the response is split into up to three tail stages, each of partitions up to eight times
// longer than the last, that threads of their own compute ahead of time: a stage of partition size
// P starts 2P samples into the response, so its result is due P samples after its input is
// complete, and the stages before it (the head first) cover those samples. The audio thread hands
// input over through a ring and takes results from per-stage slots, without waiting, locks or
// allocation; a result that is not ready when due is left out and counted (only a starved machine
// gets there), unless the block's render mode lets it wait: then a late result is waited for, a
// bounded time (no longer than the block's deadline), and computed in place if its thread does not
// deliver it.
//
// The tail threads are shared by every instance in the process: one per stage, so that a short
// stage's result never waits behind a longer stage's larger transforms, each asleep on a
// semaphore until one of its segments is complete. The audio thread wakes only the first stage's
// thread, which wakes the later ones: a block wakes at most one thread.
class PartitionedConvolution
{
public:
    static constexpr int maximumChannels = 2;
    static constexpr int maximumTailStages = 3;

    // Where a stage begins in the response, how long its partitions are and how many it has (0:
    // the response ends before it).
    struct Stage
    {
        int partitionSize = 0;
        int offset = 0;
        int numPartitions = 0;

        int end() const { return offset + numPartitions * partitionSize; }
    };

    // The head first, then the tail stages.
    using Layout = std::array<Stage, maximumTailStages + 1>;

    // The partitioning of a response of length samples played in blocks of up to largestBlock
    // samples, as announced by the host. The head's partitions are sized for small blocks. A tail
    // stage's result is due P samples (its partition size) after its input is complete, and a
    // block computes its input and its output together: the first tail stage's partitions are at
    // least twice the largest block, or its thread would have less than a block's time, or none.
    // Announced sizes beyond largestAnnouncedBlock are laid out as that: blocks that long are an
    // offline render's, which waits for what is late.
    static Layout layoutFor (int largestBlock, int length);

    static constexpr int largestAnnouncedBlock = 65536;

    // The response transformed into partitions for a given largest block; immutable, so instances
    // playing the same response at the same rate and block size may share it.
    class Response
    {
    public:
        // Off the audio thread. The response is played as given (any trimming and scaling is the
        // caller's); blockSize is the largest block the convolution will be asked to process.
        Response (const juce::AudioBuffer<float>& samples, int blockSize);

        int getNumChannels() const { return numChannels; }
        const Layout& getLayout() const { return layout; }

    private:
        friend class PartitionedConvolution;

        int bins (int stage) const { return layout[(size_t) stage].partitionSize + 1; }
        // Per stage and channel, numPartitions spectra of partitionSize + 1 complex bins, interleaved.
        const float* spectrum (int stage, int channel, int partition) const
        {
            return spectra[(size_t) stage][(size_t) channel].data() + (size_t) partition * 2 * (size_t) bins (stage);
        }

        int numChannels = 0;
        Layout layout;
        std::array<std::array<std::vector<float>, maximumChannels>, maximumTailStages + 1> spectra;
    };

    // The threads that compute the tail stages, one per stage, made when a convolution first needs
    // them. Every convolution shares the process's set (shared()) unless it is given one of its own.
    class TailThreads
    {
    public:
        // startThreads false: threads that never run, as when the system refuses to start one.
        explicit TailThreads (bool startThreads = true);
        ~TailThreads();

        // Off the audio thread: the process's set, made when none is held.
        static std::shared_ptr<TailThreads> shared();

        // Off the audio thread: the thread of a tail stage (1 to maximumTailStages).
        BackgroundWorker& forStage (int stage);

    private:
        friend class PartitionedConvolution;
        struct Thread;

        Thread& threadFor (int stage);

        const bool startThreads;
        std::mutex lock;
        std::array<std::unique_ptr<Thread>, maximumTailStages> threads;
    };

    // Off the audio thread: builds the state that plays the response and registers the tail
    // stages with the tail threads.
    explicit PartitionedConvolution (std::shared_ptr<const Response> response,
                                     std::shared_ptr<TailThreads> tailThreads = TailThreads::shared());

    // Off the audio thread; waits for a tail computation of this convolution under way.
    ~PartitionedConvolution();

    // Audio thread: convolves the block in place, any length; channels beyond the response's
    // are left as they are. In a render mode that may wait (offline, or judged ahead until its
    // deadline) a tail result that is not ready yet is waited for, a bounded time, or computed here,
    // instead of left out.
    void process (const juce::dsp::AudioBlock<float>& block, const RenderMode& mode = RenderMode::realTime()) noexcept;

    // Audio thread (or between blocks): from the next block on, the convolution plays as a new
    // one built from the same response would: nothing it was given before is heard. Costs about a
    // head partition of clearing whatever the response's length, and never waits: the tail stages
    // leave out every input before this point instead of clearing what they hold, and their
    // threads skip whatever they had still to compute of it.
    void reset() noexcept;

    // Tail segments that were not ready when their output was due, since construction.
    juce::int64 getLateSegments() const { return lateSegments.load (std::memory_order_relaxed); }

private:
    // A tail stage's state: its frequency-domain delay line, its results for the audio thread and
    // the job its thread runs. Segments are computed by the stage's thread or, while a block that
    // may wait waits for one, by the audio thread: whichever holds `computing`.
    struct TailStage : BackgroundWorker::Job
    {
        TailStage (PartitionedConvolution& owner, int stageNumber, TailThreads::Thread& thread);
        void run() override;

        // Every segment whose input is complete, unless another thread is computing them now.
        bool computeAvailable (const juce::dsp::FFT& fft, std::vector<float>& work, std::vector<float>& accumulator) noexcept;
        void computeSegment (juce::int64 segment, const juce::dsp::FFT& fft, float* work, float* accumulator) noexcept;
        bool isReady (juce::int64 segment) const { return segmentsReady.load() > segment; }

        PartitionedConvolution& owner;
        const Stage& layout;
        const int stageNumber;
        TailThreads::Thread& thread;
        const int order;
        std::array<std::vector<float>, maximumChannels> delayLine;  // input spectra, numPartitions each
        std::array<std::vector<float>, maximumChannels> overlap;    // the second half of the last result
        std::array<std::vector<float>, maximumChannels> results;    // resultSlots blocks of partitionSize
        std::atomic<bool> computing { false };
        juce::int64 segmentsDone = 0;                               // whoever holds computing
        juce::int64 segmentsPosted = 0;                             // a later stage's, by the first stage's thread
        // Segments whose result is in its slot, written by whoever computed them, read by the audio thread.
        std::atomic<juce::int64> segmentsReady { 0 };
        juce::int64 lastLateSegment = -1;                           // audio thread

        // A block waiting for this stage: posted when a segment is ready or the stage is free to
        // be computed in place.
        CountingSemaphore progress;
        std::atomic<bool> awaited { false };
        // The segment the input starts again with after a reset: earlier segments are not
        // computed, and none of their spectra enters a later one. Written by the audio thread
        // before it publishes that segment's first sample.
        std::atomic<juce::int64> firstSegment { 0 };
        juce::int64 overlapClearedFor = 0;                           // whoever holds computing
        // Runs of the job on the stage's thread: one that has not run since the audio thread last
        // computed in place is not waited for again.
        std::atomic<juce::uint32> threadRuns { 0 };
        juce::uint32 threadRunsWhenComputedInPlace = 0;              // audio thread
        bool computedInPlace = false;                               // audio thread
        // The audio thread's own transform and scratch space for computing in place, made when a
        // block first does.
        struct InPlace
        {
            explicit InPlace (int order, int partitionSize);
            juce::dsp::FFT fft;
            std::vector<float> work, accumulator;
        };
        std::unique_ptr<InPlace> inPlace;
    };

    // Enough that a slot is written again only after the audio thread has read it.
    static constexpr int resultSlots = 3;

    void processHead (float* const* channels, int numChannels, int numSamples) noexcept;
    void addTail (TailStage& stage, float* const* channels, int numChannels, int numSamples, const RenderMode& mode) noexcept;
    bool waitForSegment (TailStage& stage, juce::int64 segment, const RenderMode& mode) noexcept;
    bool computeInPlace (TailStage& stage) noexcept;
    void writeInput (float* const* channels, int numChannels, int numSamples) noexcept;
    // Tail thread: a segment of the input, or silence where the audio thread has written over it.
    void readInput (int channel, juce::int64 start, int numSamples, float* destination) const noexcept;

    std::shared_ptr<const Response> response;
    const int numChannels;
    const int headSize;

    // Head, audio thread only.
    juce::dsp::FFT headFft;
    std::array<std::vector<float>, maximumChannels> headInput;      // the current partition, 2 x headSize with zeros
    std::array<std::vector<float>, maximumChannels> headDelayLine;  // input spectra, one per head partition
    std::array<std::vector<float>, maximumChannels> headOverlap;    // headSize
    std::array<std::vector<float>, maximumChannels> headPast;       // the older partitions' sum, 2 x bins
    std::vector<float> headWork;                                    // 4 x headSize
    int headPosition = 0;
    int headCurrent = 0;
    // Head partitions begun since construction or the last reset, up to the head's count: older
    // slots of the head's delay line hold nothing the convolution should hear.
    int headPartitionsBegun = 0;

    // Input for the tail stages: a ring the audio thread writes and the tail threads read, sample
    // by sample as atomics, since a starved tail thread may still read a stretch the audio thread
    // writes again. The audio thread claims what it is about to write before it writes it and
    // publishes it afterwards; a reader that finds the stretch it read claimed again takes it as
    // silence.
    std::array<std::unique_ptr<std::atomic<float>[]>, maximumChannels> inputRing;
    int ringMask = 0;
    juce::int64 samplesIn = 0;                                      // audio thread
    // Where the input started again at the last reset, a whole number of the longest tail
    // partition into the ring's stream, so that every stage's segments begin where a new
    // convolution's do.
    juce::int64 origin = 0;                                         // audio thread
    int longestTailPartition = 1;
    std::atomic<juce::int64> samplesClaimed { 0 };
    std::atomic<juce::int64> samplesPublished { 0 };

    std::atomic<juce::int64> lateSegments { 0 };
    std::shared_ptr<TailThreads> tailThreads;
    std::vector<std::unique_ptr<TailStage>> tailStages;

    JUCE_DECLARE_NON_COPYABLE (PartitionedConvolution)
};
