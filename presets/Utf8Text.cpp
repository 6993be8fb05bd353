#include "presets/Utf8Text.h"

#include <cstring>

bool Utf8Text::isCanonical (const char* bytes, size_t numBytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (bytes);
    const auto* end = p + numBytes;

    const auto isContinuation = [] (unsigned char c) { return (c & 0xc0) == 0x80; };

    while (p < end)
    {
        const auto lead = *p;

        if (lead < 0x80)
        {
            ++p;
            continue;
        }

        // The bytes a lead byte announces, and the range its first continuation byte must lie
        // in for the value to need them all (and, for four bytes, to stay within U+10FFFF).
        size_t length = 0;
        unsigned char lowest = 0x80, highest = 0xbf;

        if (lead >= 0xc2 && lead <= 0xdf)
        {
            length = 2;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            if (lead == 0xe0)
                lowest = 0xa0;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            if (lead == 0xf0)
                lowest = 0x90;
            if (lead == 0xf4)
                highest = 0x8f;
        }
        else
        {
            // A continuation byte without a lead, an overlong two-byte lead (C0, C1), or a lead
            // for a value past U+10FFFF.
            return false;
        }

        if ((size_t) (end - p) < length || p[1] < lowest || p[1] > highest)
            return false;

        for (size_t i = 2; i < length; ++i)
            if (! isContinuation (p[i]))
                return false;

        p += length;
    }

    return true;
}

bool Utf8Text::isCanonical (const juce::String& text) noexcept
{
    // Counted up to the terminating zero: JUCE's own count adds up the characters it reads.
    const auto* bytes = text.toRawUTF8();
    return isCanonical (bytes, std::strlen (bytes));
}
