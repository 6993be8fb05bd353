/*
 * Checks Utf8Text::isCanonical two ways: against a table of byte strings, each with its expected
 * verdict and a name that labels any failure, and against attribute text that JUCE's XML parser
 * decodes from character references, where only references within range may pass.
 */
#include <gtest/gtest.h>

#include "presets/Utf8Text.h"

#include <string>

TEST (Utf8Text, OnlyTheShortestFormOfEachCharacterPasses)
{
    // A std::string keeps its own length, so the case with an embedded zero byte reaches the
    // pointer-and-size call whole instead of stopping at the zero.
    struct BytesCase { const char* what; std::string bytes; bool canonical; };
    const BytesCase cases[] = {
        { "nothing", "", true },
        { "ASCII", "Favorites_1.sdnch", true },
        { "two, three and four bytes", "\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF", true },
        { "a surrogate JUCE writes for a Windows name", "\xED\xA0\x80\xED\xBF\xBF", true },
        { "a zero byte", std::string ("a\0b", 3), true },
        { "an overlong zero", "\xC0\x80", false },
        { "an overlong two-byte form", "\xC1\xBF", false },
        { "an overlong three-byte form", "\xE0\x9F\xBF", false },
        { "an overlong four-byte form", "\xF0\x8F\xBF\xBF", false },
        { "past U+10FFFF", "\xF4\x90\x80\x80", false },
        { "a lead for five bytes", "\xF8\x88\x80\x80\x80", false },
        { "FF", "\xFF", false },
        { "a continuation byte alone", "a\x80", false },
        { "Windows-1252", "caf\xE9", false },
        { "cut short at the end", "\xE2\x82", false },
        { "cut short inside", "\xE2\x82" "a", false },
        { "a four-byte form cut short", "\xF0\x90\x80", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Utf8Text::isCanonical (c.bytes.data(), c.bytes.size()), c.canonical) << c.what;
}

TEST (Utf8Text, TextJuceDecodedFromACharacterReference)
{
    // JUCE keeps a character past U+3FFFF in four bytes that read back as a shorter one.
    const auto decoded = [] (const char* xml)
    {
        return juce::XmlDocument::parse (xml)->getStringAttribute ("a");
    };

    // References up to U+10FFFF decode to proper forms and pass.
    EXPECT_TRUE (Utf8Text::isCanonical (decoded ("<e a=\"Ch&#x153;ur &#x10FFFF;\"/>")));
    // Past U+3FFFF, here and in the two checks below, the four bytes JUCE keeps must be refused.
    EXPECT_FALSE (Utf8Text::isCanonical (decoded ("<e a=\"x&#x400041;y\"/>")));
    EXPECT_FALSE (Utf8Text::isCanonical (decoded ("<e a=\"x&#x400000;y\"/>")));
    EXPECT_FALSE (Utf8Text::isCanonical (decoded ("<e a=\"&#x7FFFFFFF;\"/>")));
}
