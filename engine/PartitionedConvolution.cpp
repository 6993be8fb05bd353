#include "engine/PartitionedConvolution.h"

#include <chrono>

namespace
{
    // The head's partitions: sized for small blocks whatever the largest block announced (of 64,
    // 128 and 256, 128 gave blocks of 32 to 512 samples the least work), no longer than the
    // largest block rounded up to a power of two, but at least the smallest partition, and long
    // enough that the head has at most kMostHeadPartitions: they all take part in the block that
    // starts a partition.
    constexpr int kSmallestHeadPartition = 64;
    constexpr int kHeadPartition = 128;
    constexpr int kMostHeadPartitions = 256;
    // The first tail stage's partitions are at least this many head partitions long, so that a
    // stage's thread wakes only every so many blocks; each further stage's kStageRatio times the
    // last's, or kLargestTailPartition if that is less. A stage's own buffers (its transforms,
    // input ring and result slots) grow with its partitions; the stored spectra and the work per
    // sample hardly change.
    constexpr int kFirstStageRatio = 16;
    constexpr int kStageRatio = 8;
    constexpr int kLargestTailPartition = 32768;

    // A block that may wait waits this long at a time for a tail thread, and computes the segment
    // in place once the thread has not delivered it for kComputeInPlaceAfter (at once if the thread
    // does not run, or has not run since the render last computed in place). A thread that is
    // computing the segment right then is waited for until kGiveUpAfter, after which the segment
    // is left out: nothing hangs the host. A render judged ahead computes in place by half-way to
    // its block's deadline at the latest, and stops waiting at the deadline.
    constexpr int kWaitStepMilliseconds = 20;
    constexpr auto kComputeInPlaceAfter = std::chrono::milliseconds (200);
    constexpr auto kGiveUpAfter = std::chrono::seconds (5);

    int orderOf (int powerOfTwo)
    {
        int order = 0;
        while ((1 << order) < powerOfTwo)
            ++order;
        return order;
    }

    // acc += a x b over bins complex values, interleaved.
    void multiplyAdd (float* acc, const float* a, const float* b, int bins) noexcept
    {
        for (int i = 0; i < 2 * bins; i += 2)
        {
            const auto ar = a[i], ai = a[i + 1], br = b[i], bi = b[i + 1];
            acc[i] += ar * br - ai * bi;
            acc[i + 1] += ar * bi + ai * br;
        }
    }

    // The real transform of 2 x partitionSize samples in work (4 x partitionSize floats, the
    // samples first); afterwards its first partitionSize + 1 complex bins lead work.
    void forward (const juce::dsp::FFT& fft, float* work) noexcept
    {
        fft.performRealOnlyForwardTransform (work, true);
    }

    // Back from the partitionSize + 1 bins leading work to 2 x partitionSize samples leading it.
    void inverse (const juce::dsp::FFT& fft, float* work, int partitionSize) noexcept
    {
        const auto size = 2 * partitionSize;
        for (int i = partitionSize + 1; i < size; ++i)
        {
            work[2 * i] = work[2 * (size - i)];
            work[2 * i + 1] = -work[2 * (size - i) + 1];
        }

        fft.performRealOnlyInverseTransform (work);
    }
}

PartitionedConvolution::Layout PartitionedConvolution::layoutFor (int largestBlock, int length)
{
    const auto largest = juce::nextPowerOfTwo (juce::jlimit (1, largestAnnouncedBlock, largestBlock));
    const auto small = juce::jlimit (kSmallestHeadPartition, kHeadPartition, largest);
    const auto firstTail = juce::jmax (2 * largest, kFirstStageRatio * small);
    // The head covers the response up to where the first tail stage begins, at 2 x firstTail.
    const auto head = juce::jmax (small, 2 * firstTail / kMostHeadPartitions);

    // (partition size, offset) of the head and of each tail stage.
    std::vector<std::pair<int, int>> sizes { { head, 0 } };
    for (auto size = firstTail; (int) sizes.size() <= maximumTailStages;)
    {
        sizes.push_back ({ size, 2 * size });
        const auto next = juce::jmin (size * kStageRatio, kLargestTailPartition);
        if (next <= size)
            break;
        size = next;
    }

    Layout layout;
    for (size_t s = 0; s < sizes.size(); ++s)
    {
        auto& stage = layout[s];
        stage.partitionSize = sizes[s].first;
        stage.offset = sizes[s].second;
        const auto end = s + 1 < sizes.size() ? juce::jmin (length, sizes[s + 1].second) : length;
        stage.numPartitions = end > stage.offset ? (end - stage.offset + stage.partitionSize - 1) / stage.partitionSize : 0;
    }

    return layout;
}

PartitionedConvolution::Response::Response (const juce::AudioBuffer<float>& samples, int blockSize)
    : numChannels (juce::jlimit (0, maximumChannels, samples.getNumChannels())),
      layout (layoutFor (blockSize, samples.getNumSamples()))
{
    const auto length = samples.getNumSamples();

    for (size_t s = 0; s < layout.size(); ++s)
    {
        const auto& stage = layout[s];
        if (stage.numPartitions == 0)
            continue;

        const auto size = stage.partitionSize;
        const auto stageBins = bins ((int) s);
        juce::dsp::FFT fft (orderOf (2 * size));
        std::vector<float> work ((size_t) (4 * size));

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& stageSpectra = spectra[s][(size_t) channel];
            stageSpectra.assign ((size_t) stage.numPartitions * 2 * (size_t) stageBins, 0.0f);

            for (int p = 0; p < stage.numPartitions; ++p)
            {
                std::fill (work.begin(), work.end(), 0.0f);
                const auto start = stage.offset + p * size;
                const auto count = juce::jmin (size, length - start);
                std::copy_n (samples.getReadPointer (channel, start), count, work.begin());
                forward (fft, work.data());
                std::copy_n (work.begin(), 2 * stageBins, stageSpectra.begin() + (std::ptrdiff_t) p * 2 * stageBins);
            }
        }
    }
}

// A tail stage's thread with what only that thread touches: its transforms and scratch space,
// shared by every convolution it serves rather than kept by each. Above other background work:
// its results are due within a few blocks.
struct PartitionedConvolution::TailThreads::Thread : BackgroundWorker
{
    Thread (int stageNumber, bool start)
        : BackgroundWorker ("Reverb tail " + juce::String (stageNumber), juce::Thread::Priority::high, start)
    {
    }

    // The real transform of 2^order samples, made on first use.
    const juce::dsp::FFT& transform (int order)
    {
        auto& fft = transforms[(size_t) order];
        if (fft == nullptr)
            fft = std::make_unique<juce::dsp::FFT> (order);
        return *fft;
    }

    std::array<std::unique_ptr<juce::dsp::FFT>, 32> transforms;
    std::vector<float> work, accumulator;
};

PartitionedConvolution::TailThreads::TailThreads (bool startThreadsToUse) : startThreads (startThreadsToUse)
{
}

PartitionedConvolution::TailThreads::~TailThreads() = default;

std::shared_ptr<PartitionedConvolution::TailThreads> PartitionedConvolution::TailThreads::shared()
{
    static std::mutex sharedLock;
    static std::weak_ptr<TailThreads> held;

    const std::lock_guard<std::mutex> guard (sharedLock);
    auto threads = held.lock();
    if (threads == nullptr)
    {
        threads = std::make_shared<TailThreads>();
        held = threads;
    }
    return threads;
}

PartitionedConvolution::TailThreads::Thread& PartitionedConvolution::TailThreads::threadFor (int stage)
{
    jassert (stage >= 1 && stage <= maximumTailStages);
    const std::lock_guard<std::mutex> guard (lock);
    auto& thread = threads[(size_t) (stage - 1)];
    if (thread == nullptr)
        thread = std::make_unique<Thread> (stage, startThreads);
    return *thread;
}

BackgroundWorker& PartitionedConvolution::TailThreads::forStage (int stage)
{
    return threadFor (stage);
}

PartitionedConvolution::PartitionedConvolution (std::shared_ptr<const Response> responseToPlay, std::shared_ptr<TailThreads> threads)
    : response (std::move (responseToPlay)),
      numChannels (response->getNumChannels()),
      headSize (response->getLayout()[0].partitionSize),
      headFft (orderOf (2 * headSize)),
      tailThreads (std::move (threads))
{
    const auto& layout = response->getLayout();
    const auto& head = layout[0];
    const auto headPartitionsUsed = juce::jmax (1, head.numPartitions);
    const auto headBins = headSize + 1;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        headInput[(size_t) channel].assign ((size_t) (2 * headSize), 0.0f);
        headDelayLine[(size_t) channel].assign ((size_t) headPartitionsUsed * 2 * (size_t) headBins, 0.0f);
        headOverlap[(size_t) channel].assign ((size_t) headSize, 0.0f);
        headPast[(size_t) channel].assign ((size_t) (2 * headBins), 0.0f);
    }
    headWork.assign ((size_t) (4 * headSize), 0.0f);

    // A tail thread may read a segment as late as its result is due, two partitions after it
    // began, while the audio thread writes a block further on: the ring holds four partitions (a
    // power of two, for the mask).
    auto longestPartition = 0;
    for (size_t s = 1; s < layout.size(); ++s)
        if (layout[s].numPartitions > 0)
            longestPartition = layout[s].partitionSize;

    if (longestPartition == 0)
        return;

    longestTailPartition = longestPartition;
    const auto ringSize = 4 * longestPartition;
    ringMask = ringSize - 1;
    for (int channel = 0; channel < numChannels; ++channel)
    {
        inputRing[(size_t) channel].reset (new std::atomic<float>[(size_t) ringSize]);
        for (int i = 0; i < ringSize; ++i)
            inputRing[(size_t) channel][(size_t) i].store (0.0f, std::memory_order_relaxed);
    }

    for (int s = 1; s < (int) layout.size(); ++s)
        if (layout[(size_t) s].numPartitions > 0)
            tailStages.push_back (std::make_unique<TailStage> (*this, s, tailThreads->threadFor (s)));

    for (auto& stage : tailStages)
        stage->thread.add (*stage);
}

PartitionedConvolution::~PartitionedConvolution()
{
    for (auto& stage : tailStages)
        stage->thread.remove (*stage);
}

PartitionedConvolution::TailStage::TailStage (PartitionedConvolution& ownerToUse, int stageNumberToUse, TailThreads::Thread& threadToUse)
    : owner (ownerToUse),
      layout (owner.response->getLayout()[(size_t) stageNumberToUse]),
      stageNumber (stageNumberToUse),
      thread (threadToUse),
      order (orderOf (2 * layout.partitionSize))
{
    for (int channel = 0; channel < owner.numChannels; ++channel)
    {
        delayLine[(size_t) channel].assign ((size_t) layout.numPartitions * 2 * (size_t) (layout.partitionSize + 1), 0.0f);
        overlap[(size_t) channel].assign ((size_t) layout.partitionSize, 0.0f);
        results[(size_t) channel].assign ((size_t) resultSlots * (size_t) layout.partitionSize, 0.0f);
    }
}

PartitionedConvolution::TailStage::InPlace::InPlace (int order, int partitionSize)
    : fft (order),
      work ((size_t) (4 * partitionSize)),
      accumulator ((size_t) (2 * (partitionSize + 1)))
{
}

void PartitionedConvolution::TailStage::run()
{
    threadRuns.fetch_add (1);

    // The first stage hands the later stages their completed segments before it computes its own.
    if (this == owner.tailStages.front().get())
    {
        const auto available = owner.samplesPublished.load (std::memory_order_acquire);
        for (size_t s = 1; s < owner.tailStages.size(); ++s)
        {
            auto& later = *owner.tailStages[s];
            const auto complete = available / later.layout.partitionSize;
            if (complete > later.segmentsPosted)
            {
                later.segmentsPosted = complete;
                later.thread.post (later);
            }
        }
    }

    // Only the stage's thread runs this: its transform and scratch space are shared by every
    // convolution it serves.
    const auto size = layout.partitionSize;
    thread.work.resize ((size_t) (4 * size));
    thread.accumulator.resize ((size_t) (2 * (size + 1)));
    computeAvailable (thread.transform (order), thread.work, thread.accumulator);
}

bool PartitionedConvolution::TailStage::computeAvailable (const juce::dsp::FFT& fft, std::vector<float>& work,
                                                          std::vector<float>& accumulator) noexcept
{
    if (computing.exchange (true, std::memory_order_acquire))
        return false;

    const auto available = owner.samplesPublished.load (std::memory_order_acquire);

    // After a reset: what was still to compute before it is skipped, and the new input starts
    // without the overlap of what came before.
    const auto first = firstSegment.load (std::memory_order_acquire);
    if (first > overlapClearedFor)
    {
        segmentsDone = juce::jmax (segmentsDone, first);
        for (int channel = 0; channel < owner.numChannels; ++channel)
            std::fill (overlap[(size_t) channel].begin(), overlap[(size_t) channel].end(), 0.0f);
        overlapClearedFor = first;
    }

    while ((segmentsDone + 1) * layout.partitionSize <= available)
    {
        computeSegment (segmentsDone, fft, work.data(), accumulator.data());
        ++segmentsDone;
        segmentsReady.store (segmentsDone);
        if (awaited.exchange (false))
            progress.post();
    }

    computing.store (false, std::memory_order_release);
    if (awaited.exchange (false))
        progress.post();
    return true;
}

void PartitionedConvolution::readInput (int channel, juce::int64 start, int numSamples, float* destination) const noexcept
{
    const auto* ring = inputRing[(size_t) channel].get();
    for (int i = 0; i < numSamples; ++i)
        destination[i] = ring[(size_t) ((start + i) & ringMask)].load (std::memory_order_acquire);

    // A sample read here that the audio thread wrote over was claimed before it was written, so
    // the claim shows now: only a thread starved for a whole ring's length finds its input
    // written over, and takes it as silence.
    if (samplesClaimed.load (std::memory_order_relaxed) > start + ringMask + 1)
        std::fill (destination, destination + numSamples, 0.0f);
}

void PartitionedConvolution::TailStage::computeSegment (juce::int64 segment, const juce::dsp::FFT& fft, float* work,
                                                        float* accumulator) noexcept
{
    const auto size = layout.partitionSize;
    const auto bins = size + 1;
    const auto slot = (size_t) (segment % layout.numPartitions);
    // Partitions of input from before the last reset are left out: a new convolution would hold
    // silence there, which adds nothing.
    const auto partitionsHeard = (int) juce::jmin ((juce::int64) layout.numPartitions, segment - firstSegment.load (std::memory_order_relaxed) + 1);

    for (int channel = 0; channel < owner.numChannels; ++channel)
    {
        std::fill (work, work + 4 * size, 0.0f);
        owner.readInput (channel, segment * size, size, work);

        forward (fft, work);
        auto* line = delayLine[(size_t) channel].data();
        std::copy_n (work, 2 * bins, line + slot * 2 * (size_t) bins);

        std::fill (accumulator, accumulator + 2 * bins, 0.0f);
        for (int p = 0; p < partitionsHeard; ++p)
        {
            const auto past = (size_t) ((segment - p) % layout.numPartitions + layout.numPartitions) % (size_t) layout.numPartitions;
            multiplyAdd (accumulator, line + past * 2 * (size_t) bins, owner.response->spectrum (stageNumber, channel, p), bins);
        }

        std::copy (accumulator, accumulator + 2 * bins, work);
        inverse (fft, work, size);

        auto* result = results[(size_t) channel].data() + (size_t) (segment % resultSlots) * (size_t) size;
        auto& carried = overlap[(size_t) channel];
        for (int i = 0; i < size; ++i)
        {
            result[i] = work[i] + carried[(size_t) i];
            carried[(size_t) i] = work[size + i];
        }
    }
}

void PartitionedConvolution::process (const juce::dsp::AudioBlock<float>& block, const RenderMode& mode) noexcept
{
    const auto channels = juce::jmin ((int) block.getNumChannels(), numChannels);
    const auto numSamples = (int) block.getNumSamples();
    float* pointers[maximumChannels] = {};

    for (int start = 0; start < numSamples;)
    {
        const auto chunk = juce::jmin (numSamples - start, headSize - headPosition);
        for (int channel = 0; channel < channels; ++channel)
            pointers[channel] = block.getChannelPointer ((size_t) channel) + start;

        writeInput (pointers, channels, chunk);
        processHead (pointers, channels, chunk);
        for (auto& stage : tailStages)
            addTail (*stage, pointers, channels, chunk, mode);

        start += chunk;
    }
}

void PartitionedConvolution::writeInput (float* const* channels, int numChannelsToUse, int numSamples) noexcept
{
    const auto before = samplesIn;
    samplesIn += numSamples;

    if (tailStages.empty())
        return;

    // Release stores cost a plain store on common processors, and tell a reader that finds one
    // of these samples that they were claimed.
    samplesClaimed.store (samplesIn, std::memory_order_relaxed);
    for (int channel = 0; channel < numChannelsToUse; ++channel)
    {
        auto* ring = inputRing[(size_t) channel].get();
        for (int i = 0; i < numSamples; ++i)
            ring[(size_t) ((before + i) & ringMask)].store (channels[channel][i], std::memory_order_release);
    }

    samplesPublished.store (samplesIn, std::memory_order_release);

    // The first stage's thread wakes when one of its segments is complete, and wakes the later
    // stages' threads in turn: every later stage's segment ends where one of the first stage's
    // does. Waking a sleeping thread can cost the waker tens of microseconds (far more than the
    // rest of a small block on some machines), so a block wakes at most one.
    auto& first = *tailStages.front();
    if (samplesIn / first.layout.partitionSize != before / first.layout.partitionSize)
        first.thread.post (first);
}

void PartitionedConvolution::processHead (float* const* channels, int numChannelsToUse, int numSamples) noexcept
{
    const auto& head = response->getLayout()[0];
    const auto partitions = juce::jmax (1, head.numPartitions);
    const auto bins = headSize + 1;
    const auto startsPartition = headPosition == 0;
    const auto completesPartition = headPosition + numSamples == headSize;
    auto* work = headWork.data();

    for (int channel = 0; channel < numChannelsToUse; ++channel)
    {
        auto& input = headInput[(size_t) channel];
        std::copy_n (channels[channel], numSamples, input.begin() + headPosition);

        std::copy (input.begin(), input.end(), work);
        std::fill (work + 2 * headSize, work + 4 * headSize, 0.0f);
        forward (headFft, work);

        auto* line = headDelayLine[(size_t) channel].data();
        std::copy_n (work, 2 * bins, line + (size_t) headCurrent * 2 * (size_t) bins);

        // The older partitions' share changes only when a new partition starts; slots older than
        // the last reset hold nothing to hear.
        auto& past = headPast[(size_t) channel];
        if (startsPartition)
        {
            std::fill (past.begin(), past.end(), 0.0f);
            for (int p = 1; p < juce::jmin (head.numPartitions, headPartitionsBegun + 1); ++p)
                multiplyAdd (past.data(), line + (size_t) ((headCurrent - p + partitions) % partitions) * 2 * (size_t) bins,
                             response->spectrum (0, channel, p), bins);
        }

        std::copy (past.begin(), past.end(), work);
        if (head.numPartitions > 0)
            multiplyAdd (work, line + (size_t) headCurrent * 2 * (size_t) bins, response->spectrum (0, channel, 0), bins);
        inverse (headFft, work, headSize);

        auto& carried = headOverlap[(size_t) channel];
        for (int i = 0; i < numSamples; ++i)
            channels[channel][i] = work[headPosition + i] + carried[(size_t) (headPosition + i)];

        if (completesPartition)
        {
            std::copy (work + headSize, work + 2 * headSize, carried.begin());
            std::fill (input.begin(), input.begin() + headSize, 0.0f);
        }
    }

    headPosition += numSamples;
    if (completesPartition)
    {
        headPosition = 0;
        headCurrent = (headCurrent + 1) % partitions;
        headPartitionsBegun = juce::jmin (headPartitionsBegun + 1, partitions);
    }
}

void PartitionedConvolution::reset() noexcept
{
    // The head: the partition being filled and what the last one carries over. Its delay line
    // stays; the partitions counted from here on decide which of its slots are heard.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        std::fill (headInput[(size_t) channel].begin(), headInput[(size_t) channel].end(), 0.0f);
        std::fill (headOverlap[(size_t) channel].begin(), headOverlap[(size_t) channel].end(), 0.0f);
    }
    headPosition = 0;
    headCurrent = 0;
    headPartitionsBegun = 0;

    if (tailStages.empty())
        return;

    // The tail: the input goes on from the next whole number of the longest partition, which
    // every stage's partition divides. The stretch skipped is never published, so no thread reads
    // it; each stage starts its segments there afresh.
    const auto longest = (juce::int64) longestTailPartition;
    origin = (samplesIn + longest - 1) / longest * longest;
    samplesIn = origin;
    samplesClaimed.store (origin, std::memory_order_relaxed);

    for (auto& stage : tailStages)
    {
        stage->firstSegment.store (origin / stage->layout.partitionSize, std::memory_order_release);
        stage->lastLateSegment = -1;
    }
}

void PartitionedConvolution::addTail (TailStage& stage, float* const* channels, int numChannelsToUse, int numSamples,
                                      const RenderMode& mode) noexcept
{
    // Times here count from where the input started (again), in whole segments of every stage.
    const auto size = (juce::int64) stage.layout.partitionSize;
    const auto offset = (juce::int64) stage.layout.offset;
    const auto first = samplesIn - numSamples - origin;
    const auto end = samplesIn - origin;
    const auto firstSegment = origin / size;

    for (auto t = juce::jmax (first, offset); t < end;)
    {
        const auto segment = firstSegment + (t - offset) / size;
        const auto within = (t - offset) % size;
        const auto count = (int) juce::jmin (end - t, size - within);

        if (stage.isReady (segment) || (mode.mayWait() && waitForSegment (stage, segment, mode)))
        {
            for (int channel = 0; channel < numChannelsToUse; ++channel)
                juce::FloatVectorOperations::add (channels[channel] + (t - first),
                                                  stage.results[(size_t) channel].data() + (size_t) (segment % resultSlots) * (size_t) size + (size_t) within,
                                                  count);
        }
        else if (segment != stage.lastLateSegment)
        {
            stage.lastLateSegment = segment;
            lateSegments.fetch_add (1, std::memory_order_relaxed);
        }

        t += count;
    }
}

// Only where the render mode may wait: sleeps on the stage's semaphore, never spins, so that a tail
// thread sharing the core with a render thread of higher priority still gets to run.
bool PartitionedConvolution::waitForSegment (TailStage& stage, juce::int64 segment, const RenderMode& mode) noexcept
{
    using Clock = RenderMode::Clock;
    const auto start = Clock::now();
    const auto giveUp = mode.waitEnd (start + kGiveUpAfter);
    // A deadline nearer than that leaves half of what remains for the computation.
    const auto computeAt = juce::jmin (start + std::chrono::duration_cast<Clock::duration> (kComputeInPlaceAfter),
                                       start + (giveUp - start) / 2);

    for (;;)
    {
        stage.awaited.store (true);
        if (stage.isReady (segment))
            return true;

        const auto now = Clock::now();
        if (now >= giveUp)
            return false;

        const auto threadGone = ! stage.thread.isRunning()
                                || (stage.computedInPlace && stage.threadRuns.load() == stage.threadRunsWhenComputedInPlace);
        if ((threadGone || now >= computeAt) && computeInPlace (stage))
            return stage.isReady (segment);

        // The later stages are woken by the first stage's thread, which may be the one that is late.
        stage.thread.post (stage);
        stage.progress.waitUntil (giveUp, kWaitStepMilliseconds);
    }
}

bool PartitionedConvolution::computeInPlace (TailStage& stage) noexcept
{
    try
    {
        if (stage.inPlace == nullptr)
            stage.inPlace = std::make_unique<TailStage::InPlace> (stage.order, stage.layout.partitionSize);
    }
    catch (...)
    {
        // Out of memory: the segment is left out, as in real time.
        return false;
    }

    if (! stage.computeAvailable (stage.inPlace->fft, stage.inPlace->work, stage.inPlace->accumulator))
        return false;

    stage.computedInPlace = true;
    stage.threadRunsWhenComputedInPlace = stage.threadRuns.load();
    return true;
}
