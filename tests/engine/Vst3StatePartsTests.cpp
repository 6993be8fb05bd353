#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/SaldenoStudioTarnholmAudioProcessor.h"
#include "engine/Vst3StateParts.h"
#include "tests/support/TemporaryHome.h"

// How the VST3 client's restore takes a saved state apart, asked of states as the client saves
// them and of the damage a host's storage can do to one.
namespace
{
    using Bytes = std::vector<char>;

    constexpr size_t kMarkerBytes = 15;
    constexpr size_t kLengthBytes = 8;

    Bytes pluginBlock()
    {
        SaldenoStudioTarnholmAudioProcessor processor;
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        const auto* data = static_cast<const char*> (block.getData());
        return { data, data + block.getSize() };
    }

    // The client's private data: its value tree holding the bypass.
    Bytes privateData (bool bypassed)
    {
        juce::MemoryOutputStream out;
        juce::ValueTree tree (Vst3StateParts::trailerMarker);
        tree.setProperty ("Bypass", bypassed, nullptr);
        tree.writeToStream (out);
        const auto* data = static_cast<const char*> (out.getData());
        return { data, data + out.getDataSize() };
    }

    // A state as the client saves one: the block, eight zero bytes, the private data, its length
    // and the marker.
    Bytes withTrailer (const Bytes& block, const Bytes& privateBytes)
    {
        juce::MemoryOutputStream out;
        out.write (block.data(), block.size());
        out.writeInt64 (0);
        out.write (privateBytes.data(), privateBytes.size());
        out.writeInt64 ((juce::int64) privateBytes.size());
        out << Vst3StateParts::trailerMarker;
        const auto* data = static_cast<const char*> (out.getData());
        return { data, data + out.getDataSize() };
    }

    std::optional<Vst3StateParts> split (const Bytes& state)
    {
        return Vst3StateParts::split (state.data(), state.size());
    }

    struct Vst3StatePartsTest : testing::Test
    {
        TemporaryHome home;
        Bytes block = pluginBlock();
        Bytes tree = privateData (true);
        Bytes state = withTrailer (block, tree);
        size_t lengthAt = state.size() - kMarkerBytes - kLengthBytes;
    };
}

TEST_F (Vst3StatePartsTest, AWholeStateSplitsIntoTheBlockAndThePrivateData)
{
    struct WholeCase
    {
        const char* what;
        Bytes state;
        size_t pluginBytes, privateOffset, privateBytes;
    };

    const WholeCase cases[] = {
        { "block, bypass and trailer", state, block.size(), block.size() + 8, tree.size() },
        { "a trailer without private data, as for a plug-in with a bypass of its own", withTrailer (block, {}), block.size(), block.size() + 8, 0 },
        { "the block alone, as a client without the trailer saved it", block, block.size(), 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto parts = split (c.state);
        ASSERT_TRUE (parts.has_value());
        EXPECT_EQ (parts->pluginBytes, c.pluginBytes);
        EXPECT_EQ (parts->privateBytes, c.privateBytes);
        if (c.privateBytes > 0)
        {
            EXPECT_EQ (parts->privateOffset, c.privateOffset);
            EXPECT_EQ (Bytes (c.state.begin() + (std::ptrdiff_t) parts->privateOffset,
                              c.state.begin() + (std::ptrdiff_t) (parts->privateOffset + parts->privateBytes)), tree);
        }
    }
}

// The crash this guards against: a damaged length was subtracted from the state's size and the
// client read its private data, and then handed the plug-in its block, from outside the state.
TEST_F (Vst3StatePartsTest, AnyDamageToTheTrailersLengthIsADamagedState)
{
    for (size_t byte = 0; byte < kLengthBytes; ++byte)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            auto damaged = state;
            damaged[lengthAt + byte] = (char) (damaged[lengthAt + byte] ^ (1 << bit));
            EXPECT_FALSE (split (damaged).has_value()) << "bit " << bit << " of byte " << byte << " flipped";
        }

        for (const auto value : { 0x00, 0xff })
        {
            auto damaged = state;
            damaged[lengthAt + byte] = (char) value;
            if (damaged != state)
            {
                EXPECT_FALSE (split (damaged).has_value()) << "byte " << byte << " set to " << value;
            }
        }
    }
}

TEST_F (Vst3StatePartsTest, AStateCutShortRestoresOnlyWhenWhatIsLeftIsTheWholeBlock)
{
    for (size_t length = 0; length < state.size(); ++length)
    {
        const Bytes cut (state.begin(), state.begin() + (std::ptrdiff_t) length);
        const auto parts = split (cut);

        if (length == block.size())
        {
            ASSERT_TRUE (parts.has_value());
            EXPECT_EQ (parts->pluginBytes, block.size());
            EXPECT_EQ (parts->privateBytes, 0u);
        }
        else
        {
            EXPECT_FALSE (parts.has_value()) << "cut to " << length << " of " << state.size() << " bytes ("
                                             << block.size() << " of them the block)";
        }
    }
}

TEST_F (Vst3StatePartsTest, TrailersWithoutAWholeBlockBeforeThemAreDamagedStates)
{
    const auto marker = Bytes (Vst3StateParts::trailerMarker, Vst3StateParts::trailerMarker + kMarkerBytes);
    const auto afterBlock = Bytes (state.begin() + (std::ptrdiff_t) block.size(), state.end());
    const auto lengthAndMarker = Bytes (state.begin() + (std::ptrdiff_t) lengthAt, state.end());

    auto zeroLengthAndMarker = Bytes (kLengthBytes, 0);
    zeroLengthAndMarker.insert (zeroLengthAndMarker.end(), marker.begin(), marker.end());

    const auto blockWithoutItsZero = withTrailer (Bytes (block.begin(), block.end() - 1), tree);

    // A block damaged inside: the trailer would have restored the bypass alone.
    auto damagedText = state;
    damagedText[block.size() / 2] = '<';

    struct DamagedCase
    {
        const char* what;
        Bytes state;
    };

    const DamagedCase cases[] = {
        { "nothing", {} },
        { "the marker alone", marker },
        { "a zero length and the marker", zeroLengthAndMarker },
        { "the length and the marker with the length's data missing", lengthAndMarker },
        { "the whole trailer with no block before it", afterBlock },
        { "an empty trailer with no block before it", withTrailer ({}, {}) },
        { "a block without its closing zero", blockWithoutItsZero },
        { "a block damaged inside", damagedText },
        { "the trailer twice", withTrailer (state, tree) },
        { "the marker with one byte before it missing", [this] { auto s = state; s.erase (s.begin() + (std::ptrdiff_t) lengthAt + 3); return s; }() },
        { "one zero byte between block and private data missing", [this] { auto s = state; s.erase (s.begin() + (std::ptrdiff_t) block.size()); return s; }() },
        { "one byte of the private data missing", [this] { auto s = state; s.erase (s.begin() + (std::ptrdiff_t) block.size() + 8); return s; }() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (split (c.state).has_value());
    }

    EXPECT_FALSE (Vst3StateParts::split (nullptr, 100).has_value());
}

// Random damage of a few bytes in a state, restored as the client restores one: the state lies in
// a buffer of exactly its size, so that a sanitized run reports any read past it by the split, by
// the value tree read from the private data or by the plug-in's own restore.
TEST_F (Vst3StatePartsTest, RandomDamageNeverReachesOutsideTheState)
{
    std::mt19937 random (20261214u);
    SaldenoStudioTarnholmAudioProcessor processor;

    int restored = 0;
    for (int round = 0; round < 4000; ++round)
    {
        auto damaged = state;
        // Half the rounds damage the trailer alone, where the client reads first.
        const auto from = round % 2 == 0 ? size_t { 0 } : block.size();
        const auto changes = std::uniform_int_distribution<int> (1, 4) (random);
        for (int i = 0; i < changes; ++i)
            damaged[std::uniform_int_distribution<size_t> (from, damaged.size() - 1) (random)]
                = (char) std::uniform_int_distribution<int> (0, 255) (random);

        const auto heapCopy = std::make_unique<char[]> (damaged.size());
        std::memcpy (heapCopy.get(), damaged.data(), damaged.size());
        const auto parts = Vst3StateParts::split (heapCopy.get(), damaged.size());
        if (! parts.has_value())
            continue;

        ASSERT_LE (parts->pluginBytes, damaged.size()) << "round " << round;
        ASSERT_LE (parts->privateOffset + parts->privateBytes, damaged.size() - kMarkerBytes - kLengthBytes) << "round " << round;
        if (parts->privateBytes > 0)
            juce::ValueTree::readFromData (heapCopy.get() + parts->privateOffset, parts->privateBytes);

        processor.setStateInformation (heapCopy.get(), (int) parts->pluginBytes);
        ++restored;
    }

    // Damage to a value's digits, or to what the client keeps in its value tree, still restores.
    EXPECT_GT (restored, 0);
}
