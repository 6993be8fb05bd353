#include "engine/Vst3StateParts.h"

#include <cstring>
#include <limits>

#include "engine/PluginState.h"

namespace
{
    constexpr size_t kOpeningZeroBytes = 8;
    constexpr size_t kLengthBytes = 8;
    constexpr size_t kBlockHeaderBytes = 8;
}

std::optional<Vst3StateParts> Vst3StateParts::split (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes > (size_t) std::numeric_limits<int>::max())
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (data);
    const auto markerBytes = std::strlen (trailerMarker);

    Vst3StateParts parts;
    parts.pluginBytes = sizeInBytes;

    if (sizeInBytes >= markerBytes + kLengthBytes
        && std::memcmp (bytes + sizeInBytes - markerBytes, trailerMarker, markerBytes) == 0)
    {
        // The length counts only what lies between the opening zeros and itself; compared before
        // anything is subtracted from it, so that no length, however large, forms a pointer.
        const auto lengthAt = sizeInBytes - markerBytes - kLengthBytes;
        if (lengthAt < kOpeningZeroBytes)
            return std::nullopt;

        const auto privateBytes = juce::ByteOrder::littleEndianInt64 (bytes + lengthAt);
        if (privateBytes > lengthAt - kOpeningZeroBytes)
            return std::nullopt;

        parts.privateBytes = (size_t) privateBytes;
        parts.privateOffset = lengthAt - parts.privateBytes;
        parts.pluginBytes = parts.privateOffset - kOpeningZeroBytes;
    }

    // The plug-in's block ends where its header says, with the zero after its text: a length in
    // the trailer that is off by any amount moves that end, and a state cut inside its trailer
    // leaves bytes after it.
    if (parts.pluginBytes <= kBlockHeaderBytes)
        return std::nullopt;

    const auto textBytes = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (textBytes <= 0 || (size_t) textBytes + kBlockHeaderBytes + 1 != parts.pluginBytes || bytes[parts.pluginBytes - 1] != 0)
        return std::nullopt;

    // The client restores its private data before the plug-in's block: a block that the plug-in
    // would refuse must not leave the bypass restored alone.
    if (! PluginState::readFrom (data, (int) parts.pluginBytes).has_value())
        return std::nullopt;

    return parts;
}
