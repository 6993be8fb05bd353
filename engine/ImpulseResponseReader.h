#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Turns a complete audio stream into a buffer and a sample rate through JUCE's readers; the
// reverb decodes its embedded FLAC impulse responses with these.

// Decodes the whole FLAC stream at data (read in place, so the bytes must outlive the reader)
// into destination and leaves the stream's reader in readerHolder, replacing the one it held.
// Returns the stream's sample rate. A stream that cannot be opened or read empties the holder
// and returns 0; destination is then untouched when the stream did not open, and undefined when
// reading it failed.
float readFlacFromMemory (std::unique_ptr<juce::AudioFormatReader>& readerHolder,
                          const void* data,
                          size_t numBytes,
                          juce::AudioBuffer<float>& destination);

// Reads everything reader offers into destination, sized to the reader's channels x length.
// Returns false, leaving destination untouched, when there is no reader or nothing to read, and
// false when the reader reports a failed read.
bool readAllSamples (juce::AudioBuffer<float>& destination, juce::AudioFormatReader* reader);

// The length in samples and the sample rate the FLAC stream at data announces, without decoding
// it; both 0 when it cannot be opened.
std::pair<juce::int64, double> readFlacStreamInfo (const void* data, size_t numBytes);
