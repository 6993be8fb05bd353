/*
 * Decodes FLAC streams held in memory through JUCE's FlacAudioFormat. One helper wraps the bytes
 * in a MemoryInputStream and opens a reader. readFlacFromMemory keeps that reader in the caller's
 * holder and fills the buffer through readAllSamples, while readFlacStreamInfo opens a reader only
 * to report its length and rate.
 */
#include "engine/ImpulseResponseReader.h"

namespace
{
    std::unique_ptr<juce::AudioFormatReader> openFlacFromMemory (const void* data, size_t numBytes)
    {
        juce::FlacAudioFormat flac;
        return std::unique_ptr<juce::AudioFormatReader> (
            flac.createReaderFor (new juce::MemoryInputStream (data, numBytes, false), true));
    }
}

float readFlacFromMemory (std::unique_ptr<juce::AudioFormatReader>& readerHolder,
                          const void* data,
                          size_t numBytes,
                          juce::AudioBuffer<float>& destination)
{
    auto reader = openFlacFromMemory (data, numBytes);

    // Written as a negated comparison so that a NaN rate is rejected along with zero and negative
    // rates.
    if (reader == nullptr || ! (reader->sampleRate > 0.0))
    {
        readerHolder.reset();
        return 0.0f;
    }

    readerHolder = std::move (reader);

    if (! readAllSamples (destination, readerHolder.get()))
    {
        readerHolder.reset();
        return 0.0f;
    }

    return (float) readerHolder->sampleRate;
}

bool readAllSamples (juce::AudioBuffer<float>& destination, juce::AudioFormatReader* reader)
{
    // The length has to fit in an int because the buffer's sizes and the read's sample count are
    // ints.
    if (reader == nullptr || reader->lengthInSamples <= 0
        || reader->lengthInSamples > std::numeric_limits<int>::max() || reader->numChannels == 0)
        return false;

    const auto numChannels = (int) reader->numChannels;
    const auto numSamples = (int) reader->lengthInSamples;

    // A response no longer than the last one reuses its storage.
    if (destination.getNumChannels() != numChannels || destination.getNumSamples() != numSamples)
        destination.setSize (numChannels, numSamples, false, false, true);

    return reader->read (&destination, 0, numSamples, 0, true, true);
}

std::pair<juce::int64, double> readFlacStreamInfo (const void* data, size_t numBytes)
{
    const auto reader = openFlacFromMemory (data, numBytes);

    if (reader == nullptr)
        return { 0, 0.0 };

    return { reader->lengthInSamples, reader->sampleRate };
}
