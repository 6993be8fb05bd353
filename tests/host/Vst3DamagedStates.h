#pragma once

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// What a DAW hands a VST3 component's setState, damaged: plain C++ and the SDK's interfaces, so
// that a host test without JUCE can load the plug-in under a sanitizer too.
namespace Vst3DamagedStates
{
    // A DAW's stream over bytes in memory; it lives on the caller's stack, so counting is moot.
    class MemoryStream final : public Steinberg::IBStream
    {
    public:
        MemoryStream() = default;
        explicit MemoryStream (std::vector<char> contents) : bytes (std::move (contents)) {}

        const std::vector<char>& contents() const { return bytes; }

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override
        {
            *object = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override  { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
        {
            const auto count = (size_t) std::clamp<Steinberg::int64> ((Steinberg::int64) bytes.size() - position, 0, std::max (numBytes, 0));
            if (count > 0)
                std::memcpy (buffer, bytes.data() + position, count);
            position += (Steinberg::int64) count;
            if (numBytesRead != nullptr)
                *numBytesRead = (Steinberg::int32) count;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
        {
            if (numBytes < 0)
                return Steinberg::kInvalidArgument;
            bytes.resize (std::max (bytes.size(), (size_t) position + (size_t) numBytes));
            if (numBytes > 0)
                std::memcpy (bytes.data() + position, buffer, (size_t) numBytes);
            position += numBytes;
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode, Steinberg::int64* result) override
        {
            const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (Steinberg::int64) bytes.size();
            if (base + offset < 0)
                return Steinberg::kInvalidArgument;
            position = base + offset;
            if (result != nullptr)
                *result = position;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API tell (Steinberg::int64* result) override
        {
            if (result != nullptr)
                *result = position;
            return Steinberg::kResultOk;
        }

    private:
        std::vector<char> bytes;
        Steinberg::int64 position = 0;
    };

    inline std::vector<char> save (Steinberg::Vst::IComponent& component)
    {
        MemoryStream stream;
        component.getState (&stream);
        return stream.contents();
    }

    // The state lies in a block of exactly its size, so that a sanitized run sees any read past it.
    inline void restore (Steinberg::Vst::IComponent& component, std::vector<char> state)
    {
        state.shrink_to_fit();
        MemoryStream stream (std::move (state));
        component.setState (&stream);
    }

    // Where the client's trailer lies in a saved state: the plug-in's block, eight zero bytes, the
    // private data (a value tree holding "Bypass"), its length and the marker.
    struct Layout
    {
        static constexpr const char* marker = "JUCEPrivateData";

        size_t trailerAt = 0;
        size_t privateBytes = 0;
        size_t lengthAt = 0;

        static std::optional<Layout> of (const std::vector<char>& state)
        {
            const std::string text (marker);
            if (state.size() < text.size() + 16 || std::string (state.end() - (std::ptrdiff_t) text.size(), state.end()) != text)
                return std::nullopt;

            Layout layout;
            layout.lengthAt = state.size() - text.size() - 8;
            std::uint64_t length = 0;
            for (size_t i = 0; i < 8; ++i)
                length |= (std::uint64_t) (unsigned char) state[layout.lengthAt + i] << (8 * i);
            if (length + 8 >= layout.lengthAt)
                return std::nullopt;

            layout.privateBytes = (size_t) length;
            layout.trailerAt = layout.lengthAt - layout.privateBytes - 8;
            return layout;
        }
    };

    // The state with the client's bypass turned on: "Bypass" is a boolean var, its size in the two
    // bytes after the name and its type (2 for true, 3 for false) in the third.
    inline std::optional<std::vector<char>> withBypassOn (std::vector<char> state, const Layout& layout)
    {
        const std::string name ("Bypass", 7);
        const auto at = std::search (state.begin() + (std::ptrdiff_t) layout.trailerAt, state.end(), name.begin(), name.end());
        if (at == state.end() || state.end() - at < (std::ptrdiff_t) name.size() + 3 || *(at + (std::ptrdiff_t) name.size() + 2) != 3)
            return std::nullopt;
        *(at + (std::ptrdiff_t) name.size() + 2) = 2;
        return state;
    }

    struct Case
    {
        std::string what;
        std::vector<char> state;
    };

    // Each byte of the trailer's length damaged, the state cut before and inside its trailer, and
    // the trailer with nothing before it.
    inline std::vector<Case> casesFor (const std::vector<char>& state, const Layout& layout)
    {
        const auto cut = [&state] (size_t length) { return std::vector<char> (state.begin(), state.begin() + (std::ptrdiff_t) length); };
        const std::string marker (Layout::marker);

        std::vector<Case> cases;
        for (size_t byte = 0; byte < 8; ++byte)
        {
            auto damaged = state;
            damaged[layout.lengthAt + byte] = (char) ~damaged[layout.lengthAt + byte];
            cases.push_back ({ "byte " + std::to_string (byte) + " of the length inverted", damaged });
        }

        auto flipped = state;
        flipped[layout.lengthAt + 7] ^= 1;
        cases.push_back ({ "bit 0 of the length's most significant byte flipped", flipped });

        cases.push_back ({ "cut inside the plug-in's part", cut (layout.trailerAt / 2) });
        cases.push_back ({ "cut just before the trailer, without the block's closing zero", cut (layout.trailerAt - 1) });
        cases.push_back ({ "cut inside the trailer's opening zeros", cut (layout.trailerAt + 4) });
        cases.push_back ({ "cut inside the private data", cut (layout.trailerAt + 8 + layout.privateBytes / 2) });
        cases.push_back ({ "cut inside the length", cut (layout.lengthAt + 4) });
        cases.push_back ({ "cut inside the marker", cut (state.size() - 1) });
        cases.push_back ({ "the marker with no data before it", { marker.begin(), marker.end() } });
        cases.push_back ({ "the trailer with no data before it", { state.begin() + (std::ptrdiff_t) layout.trailerAt, state.end() } });
        return cases;
    }

    // Hands the component each of the damaged cases in turn and names those after which it saves
    // another state than before them: none, where a damaged state restores nothing.
    inline std::vector<std::string> casesThatRestoredSomething (Steinberg::Vst::IComponent& component,
                                                                const std::vector<char>& state, const Layout& layout)
    {
        const auto before = save (component);
        std::vector<std::string> restoredSomething;
        for (const auto& c : casesFor (state, layout))
        {
            restore (component, c.state);
            if (save (component) != before)
                restoredSomething.push_back (c.what);
        }
        return restoredSomething;
    }
}
