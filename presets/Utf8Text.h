#pragma once

#include <juce_core/juce_core.h>

// The check that text from outside (a saved state, a preset file, a file name) passes before any
// juce::String holds it. JUCE's strings take every character to be written in the fewest bytes:
// they size a copy by the characters they read and then copy the bytes, so an overlong form
// (C0 80 for a zero, E0 80 AF for "/") overruns the copy. JUCE's own isValidString lets those
// forms through.
class Utf8Text
{
public:
    // True when every character is written in the fewest bytes its value needs and no value lies
    // past U+10FFFF: the bytes are what JUCE itself would write for the same characters.
    // Surrogate values (ED A0 80 to ED BF BF) pass, because JUCE writes them for the unpaired
    // surrogates a Windows file name may hold.
    static bool isCanonical (const char* bytes, size_t numBytes) noexcept;

    // The same for text JUCE holds already, such as an XML attribute it decoded from a character
    // reference (&#x400000;), which it stores in bytes it then reads as another character.
    static bool isCanonical (const juce::String& text) noexcept;
};
