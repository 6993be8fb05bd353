/*
 * Hands out decoded embedded responses and partitioned forms of them, each kept only through a
 * weak pointer, so an entry lives while some caller holds it and is made again after the last lets
 * go; each map has its own mutex.
 */
#include "engine/ImpulseResponseCache.h"

#include "engine/ImpulseResponseReader.h"

#include "ImpulseResponseData.h"

std::shared_ptr<const ImpulseResponseCache::Decoded> ImpulseResponseCache::acquire (int type)
{
    if (type < 1 || type > numTypes || type > ImpulseResponseData::getNumResources())
        return nullptr;

    const std::lock_guard<std::mutex> guard (lock);

    if (auto held = decoded[(size_t) type].lock())
        return held;

    auto fresh = std::make_shared<Decoded>();
    // Resources are counted from zero, types from one.
    const auto& stream = ImpulseResponseData::getResources()[type - 1];
    std::unique_ptr<juce::AudioFormatReader> reader;
    fresh->sampleRate = readFlacFromMemory (reader, stream.data, (size_t) stream.size, fresh->samples);

    // A failed decode is not stored, so the next call for that type tries again.
    if (! (fresh->sampleRate > 0.0f) || fresh->samples.getNumSamples() == 0)
        return nullptr;

    decoded[(size_t) type] = fresh;
    return fresh;
}

std::shared_ptr<const PartitionedConvolution::Response> ImpulseResponseCache::acquire (
    const PlayedForm& form, const std::function<std::shared_ptr<const PartitionedConvolution::Response>()>& build)
{
    // build runs under this lock, so callers asking for one form at once share a single build,
    // while calls for other forms wait for it.
    const std::lock_guard<std::mutex> guard (playedLock);

    if (auto held = played[form].lock())
        return held;

    // Forms nobody plays any more (a drag of Length leaves one per step) go.
    for (auto entry = played.begin(); entry != played.end();)
        entry = entry->second.expired() ? played.erase (entry) : std::next (entry);

    auto fresh = build();
    if (fresh != nullptr)
        played[form] = fresh;

    return fresh;
}
