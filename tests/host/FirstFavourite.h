#pragma once

#include <juce_core/juce_core.h>

#include "tests/host/ExpectedParameters.h"

#include <cmath>

// A new instance starts on the first favourite preset, which the plug-in keeps as a file under the
// Documents folder: 74 normalised values in preset order. This reads it back in host order, each
// value as the host sees it (stepped parameters on their steps).
namespace FirstFavourite
{
    // Preset order of each host position: the persons alike, then the globals in the host's order.
    inline int presetIndexForHostPosition (int hostPosition)
    {
        constexpr int globalsInHostOrder[] = { 64, 66, 67, 68, 69, 70, 65, 63, 71, 72, 73 };
        return hostPosition < 63 ? hostPosition : globalsInHostOrder[hostPosition - 63];
    }

    // Steps of the stepped parameters by preset index; 0 for continuous ones.
    inline int stepsOf (int presetIndex)
    {
        if (presetIndex < 63)
            return presetIndex % 9 == 6 ? 24 : presetIndex % 9 == 8 ? 1 : 0;

        switch (presetIndex)
        {
            case 68: return 34; // Reverb Type
            case 71: return 5;  // Change Colour
            case 72: return 1;  // Midi
            case 73: return 1;  // Hightpass
            default: return 0;
        }
    }

    inline juce::File file()
    {
        return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile ("SaldenoStudio_Quellary")
            .getChildFile ("Favorites_1.sdnch");
    }

    // Empty when the file is missing or not an array of 74 numbers.
    inline std::vector<float> valuesInHostOrder()
    {
        const auto parsed = juce::JSON::parse (file().loadFileAsString());
        const auto* values = parsed.getArray();

        if (values == nullptr || values->size() != ExpectedParameters::count)
            return {};

        std::vector<float> inHostOrder;
        for (int position = 0; position < ExpectedParameters::count; ++position)
        {
            const auto presetIndex = presetIndexForHostPosition (position);
            auto value = (float) (double) values->getReference (presetIndex);

            if (const auto steps = stepsOf (presetIndex); steps > 0)
                value = std::floor (value * (float) steps + 0.5f) / (float) steps;

            inHostOrder.push_back (value);
        }

        return inHostOrder;
    }
}
