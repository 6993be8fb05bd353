#include "engine/PartitionedConvolution.h"

#include <thread>

namespace
{
    // The head's partitions are the block length rounded up to a power of two, within these.
    constexpr int kSmallestHeadPartition = 64;
    constexpr int kLargestHeadPartition = 4096;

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

// One thread per tail stage for the whole process, above other background work: its results
// are due within a few blocks.
PartitionedConvolution::TailThread::TailThread (int stageNumber)
    : BackgroundWorker ("Reverb tail " + juce::String (stageNumber), juce::Thread::Priority::high)
{
}

const juce::dsp::FFT& PartitionedConvolution::TailThread::transform (int order)
{
    auto& fft = transforms[(size_t) order];
    if (fft == nullptr)
        fft = std::make_unique<juce::dsp::FFT> (order);
    return *fft;
}

template <int stageNumber>
struct PartitionedConvolution::TailWorker : TailThread
{
    TailWorker() : TailThread (stageNumber) {}
};

template <int stageNumber>
PartitionedConvolution::TailThread& PartitionedConvolution::holdTailWorker()
{
    auto holder = std::make_shared<juce::SharedResourcePointer<TailWorker<stageNumber>>>();
    auto& worker = holder->get();
    tailWorkers.push_back (std::move (holder));
    return worker;
}

PartitionedConvolution::Response::Response (const juce::AudioBuffer<float>& samples, int blockSize)
    : numChannels (juce::jlimit (0, maximumChannels, samples.getNumChannels())),
      length (samples.getNumSamples())
{
    const auto head = juce::jlimit (kSmallestHeadPartition, kLargestHeadPartition, juce::nextPowerOfTwo (juce::jmax (1, blockSize)));

    // (partition size, offset) of the head and of each tail stage.
    std::vector<std::pair<int, int>> layout { { head, 0 } };
    for (auto size = head * firstStageRatio; (int) layout.size() <= maximumTailStages;)
    {
        layout.push_back ({ size, 2 * size });
        const auto next = juce::jmin (size * stageRatio, largestTailPartition);
        if (next <= size)
            break;
        size = next;
    }

    for (size_t s = 0; s < layout.size(); ++s)
    {
        auto& stage = stages[s];
        stage.partitionSize = layout[s].first;
        stage.offset = layout[s].second;
        const auto end = s + 1 < layout.size() ? juce::jmin (length, layout[s + 1].second) : length;
        stage.numPartitions = end > stage.offset ? (end - stage.offset + stage.partitionSize - 1) / stage.partitionSize : 0;

        if (stage.numPartitions == 0)
            continue;

        const auto size = stage.partitionSize;
        juce::dsp::FFT fft (orderOf (2 * size));
        std::vector<float> work ((size_t) (4 * size));

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& spectra = stage.spectra[(size_t) channel];
            spectra.assign ((size_t) stage.numPartitions * 2 * (size_t) stage.bins(), 0.0f);

            for (int p = 0; p < stage.numPartitions; ++p)
            {
                std::fill (work.begin(), work.end(), 0.0f);
                const auto start = stage.offset + p * size;
                const auto count = juce::jmin (size, end - start);
                std::copy_n (samples.getReadPointer (channel, start), count, work.begin());
                forward (fft, work.data());
                std::copy_n (work.begin(), 2 * stage.bins(), spectra.begin() + (std::ptrdiff_t) p * 2 * stage.bins());
            }
        }
    }
}

PartitionedConvolution::PartitionedConvolution (std::shared_ptr<const Response> responseToPlay)
    : response (std::move (responseToPlay)),
      numChannels (response->getNumChannels()),
      headSize (response->getHeadPartitionSize()),
      headFft (orderOf (2 * headSize))
{
    const auto& head = response->stages[0];
    const auto headPartitionsUsed = juce::jmax (1, head.numPartitions);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        headInput[(size_t) channel].assign ((size_t) (2 * headSize), 0.0f);
        headDelayLine[(size_t) channel].assign ((size_t) headPartitionsUsed * 2 * (size_t) head.bins(), 0.0f);
        headOverlap[(size_t) channel].assign ((size_t) headSize, 0.0f);
        headPast[(size_t) channel].assign ((size_t) (2 * head.bins()), 0.0f);
    }
    headWork.assign ((size_t) (4 * headSize), 0.0f);

    // A tail thread may read a segment as late as its result is due, two partitions after it
    // began, while the audio thread writes a block further on: the ring holds four partitions (a
    // power of two, for the mask).
    auto longestPartition = 0;
    for (size_t s = 1; s < response->stages.size(); ++s)
        if (response->stages[s].numPartitions > 0)
            longestPartition = response->stages[s].partitionSize;

    if (longestPartition == 0)
        return;

    const auto ringSize = 4 * longestPartition;
    ringMask = ringSize - 1;
    for (int channel = 0; channel < numChannels; ++channel)
        inputRing[(size_t) channel].assign ((size_t) ringSize, 0.0f);

    for (size_t s = 1; s < response->stages.size(); ++s)
    {
        if (response->stages[s].numPartitions == 0)
            continue;

        auto& worker = s == 1 ? holdTailWorker<1>() : s == 2 ? holdTailWorker<2>() : holdTailWorker<3>();
        tailStages.push_back (std::make_unique<TailStage> (*this, response->stages[s], worker));
    }

    for (auto& stage : tailStages)
        stage->worker.add (*stage);
}

PartitionedConvolution::~PartitionedConvolution()
{
    for (auto& stage : tailStages)
        stage->worker.remove (*stage);
}

PartitionedConvolution::TailStage::TailStage (PartitionedConvolution& ownerToUse, const Response::Stage& layoutToUse, TailThread& workerToUse)
    : owner (ownerToUse),
      layout (layoutToUse),
      worker (workerToUse),
      order (orderOf (2 * layout.partitionSize))
{
    for (int channel = 0; channel < owner.numChannels; ++channel)
    {
        delayLine[(size_t) channel].assign ((size_t) layout.numPartitions * 2 * (size_t) layout.bins(), 0.0f);
        overlap[(size_t) channel].assign ((size_t) layout.partitionSize, 0.0f);
        results[(size_t) channel].assign ((size_t) resultSlots * (size_t) layout.partitionSize, 0.0f);
    }
}

void PartitionedConvolution::TailStage::run()
{
    const auto available = owner.samplesPublished.load (std::memory_order_acquire);

    // The first stage hands the later stages their completed segments before it computes its own.
    if (this == owner.tailStages.front().get())
    {
        for (size_t s = 1; s < owner.tailStages.size(); ++s)
        {
            auto& later = *owner.tailStages[s];
            const auto complete = available / later.layout.partitionSize;
            if (complete > later.segmentsPosted)
            {
                later.segmentsPosted = complete;
                later.worker.post (later);
            }
        }
    }

    while ((segmentsDone + 1) * layout.partitionSize <= available)
    {
        computeSegment (segmentsDone);
        ++segmentsDone;
        segmentsReady.store (segmentsDone, std::memory_order_release);
    }
}

void PartitionedConvolution::TailStage::computeSegment (juce::int64 segment)
{
    const auto size = layout.partitionSize;
    const auto bins = layout.bins();
    const auto start = segment * size;
    const auto slot = (size_t) (segment % layout.numPartitions);
    const auto ringSize = owner.ringMask + 1;

    // Only the stage's thread runs this: its transform and scratch space are shared by every
    // instance it serves.
    const auto& fft = worker.transform (order);
    auto& work = worker.work;
    auto& accumulator = worker.accumulator;
    work.resize ((size_t) (4 * size));
    accumulator.resize ((size_t) (2 * bins));

    for (int channel = 0; channel < owner.numChannels; ++channel)
    {
        const auto& ring = owner.inputRing[(size_t) channel];
        std::fill (work.begin(), work.end(), 0.0f);
        for (int i = 0; i < size; ++i)
            work[(size_t) i] = ring[(size_t) ((start + i) & owner.ringMask)];

        // Only a thread starved for a whole ring's length finds its input overwritten: that
        // segment is taken as silence.
        if (owner.samplesPublished.load (std::memory_order_acquire) + owner.headSize > start + ringSize)
            std::fill (work.begin(), work.begin() + size, 0.0f);

        forward (fft, work.data());
        auto* line = delayLine[(size_t) channel].data();
        std::copy_n (work.begin(), 2 * bins, line + slot * 2 * (size_t) bins);

        std::fill (accumulator.begin(), accumulator.end(), 0.0f);
        for (int p = 0; p < layout.numPartitions; ++p)
        {
            const auto past = (size_t) ((segment - p) % layout.numPartitions + layout.numPartitions) % (size_t) layout.numPartitions;
            multiplyAdd (accumulator.data(), line + past * 2 * (size_t) bins, layout.spectrum (channel, p), bins);
        }

        std::copy (accumulator.begin(), accumulator.end(), work.begin());
        inverse (fft, work.data(), size);

        auto* result = results[(size_t) channel].data() + (size_t) (segment % resultSlots) * (size_t) size;
        auto& carried = overlap[(size_t) channel];
        for (int i = 0; i < size; ++i)
        {
            result[i] = work[(size_t) i] + carried[(size_t) i];
            carried[(size_t) i] = work[(size_t) (size + i)];
        }
    }
}

void PartitionedConvolution::process (const juce::dsp::AudioBlock<float>& block, bool waitForLateResults) noexcept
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
            addTail (*stage, pointers, channels, chunk, waitForLateResults);

        start += chunk;
    }
}

void PartitionedConvolution::writeInput (float* const* channels, int numChannelsToUse, int numSamples) noexcept
{
    const auto before = samplesIn;
    samplesIn += numSamples;

    if (tailStages.empty())
        return;

    for (int channel = 0; channel < numChannelsToUse; ++channel)
    {
        auto& ring = inputRing[(size_t) channel];
        for (int i = 0; i < numSamples; ++i)
            ring[(size_t) ((before + i) & ringMask)] = channels[channel][i];
    }

    samplesPublished.store (samplesIn, std::memory_order_release);

    // The first stage's thread wakes when one of its segments is complete, and wakes the later
    // stages' threads in turn: every later stage's segment ends where one of the first stage's
    // does. Waking a sleeping thread can cost the waker tens of microseconds (far more than the
    // rest of a small block on some machines), so a block wakes at most one.
    auto& first = *tailStages.front();
    if (samplesIn / first.layout.partitionSize != before / first.layout.partitionSize)
        first.worker.post (first);
}

void PartitionedConvolution::processHead (float* const* channels, int numChannelsToUse, int numSamples) noexcept
{
    const auto& head = response->stages[0];
    const auto partitions = juce::jmax (1, head.numPartitions);
    const auto bins = head.bins();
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

        // The older partitions' share changes only when a new partition starts.
        auto& past = headPast[(size_t) channel];
        if (startsPartition)
        {
            std::fill (past.begin(), past.end(), 0.0f);
            for (int p = 1; p < head.numPartitions; ++p)
                multiplyAdd (past.data(), line + (size_t) ((headCurrent - p + partitions) % partitions) * 2 * (size_t) bins,
                             head.spectrum (channel, p), bins);
        }

        std::copy (past.begin(), past.end(), work);
        if (head.numPartitions > 0)
            multiplyAdd (work, line + (size_t) headCurrent * 2 * (size_t) bins, head.spectrum (channel, 0), bins);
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
    }
}

void PartitionedConvolution::addTail (TailStage& stage, float* const* channels, int numChannelsToUse, int numSamples,
                                      bool waitForLateResults) noexcept
{
    const auto size = (juce::int64) stage.layout.partitionSize;
    const auto offset = (juce::int64) stage.layout.offset;
    const auto first = samplesIn - numSamples;
    const auto end = samplesIn;

    for (auto t = juce::jmax (first, offset); t < end;)
    {
        const auto segment = (t - offset) / size;
        const auto within = (t - offset) % size;
        const auto count = (int) juce::jmin (end - t, size - within);

        auto ready = stage.segmentsReady.load (std::memory_order_acquire) > segment;
        while (! ready && waitForLateResults)
        {
            std::this_thread::yield();
            ready = stage.segmentsReady.load (std::memory_order_acquire) > segment;
        }

        if (ready)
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
