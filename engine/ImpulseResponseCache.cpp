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
    const auto& stream = ImpulseResponseData::getResources()[type - 1];
    std::unique_ptr<juce::AudioFormatReader> reader;
    fresh->sampleRate = readFlacFromMemory (reader, stream.data, (size_t) stream.size, fresh->samples);

    if (! (fresh->sampleRate > 0.0f) || fresh->samples.getNumSamples() == 0)
        return nullptr;

    decoded[(size_t) type] = fresh;
    return fresh;
}
