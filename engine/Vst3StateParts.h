#pragma once

#include <cstddef>
#include <optional>

// A state as the VST3 client saves it: the plug-in's own block, then the client's trailer of eight
// zero bytes, the client's private data (the bypass it keeps for us, as a value tree), that data's
// length as a little-endian 64-bit integer and the text "JUCEPrivateData". A state without that
// text at its end is the plug-in's block alone, as a client without the trailer saved it.
//
// The VST3 client asks this before it forms any pointer from the trailer's length, and restores
// nothing when it answers nothing (the client's source is patched for it at build time: see
// cmake/PatchedPluginClient.cmake).
struct Vst3StateParts
{
    static constexpr const char* trailerMarker = "JUCEPrivateData";

    size_t pluginBytes = 0;     // from the state's first byte
    size_t privateOffset = 0;
    size_t privateBytes = 0;

    // The parts of a state of sizeInBytes bytes, or nothing when the state is damaged and
    // restores nothing at all: a trailer whose length does not fit the bytes before it or whose
    // private data is no whole value tree, or a plug-in block that is followed by anything but a
    // whole trailer or would not restore on its own. Never reads outside the bytes given.
    static std::optional<Vst3StateParts> split (const void* data, size_t sizeInBytes);
};
