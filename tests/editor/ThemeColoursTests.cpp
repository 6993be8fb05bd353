/*
 * Checks the theme colour record: a new record holds opaque white in each entry, setTheme fills
 * the entries from one of six palettes, and indices other than 0 to 4 fall back to the sixth
 * palette. The named and role accessors must hand out references to the same stored entries as
 * getColour. Expected values come from the fixed table below and are compared as ARGB words.
 */
#include <utility>

#include <gtest/gtest.h>

#include "editor/theme/ThemeColours.h"

namespace
{
    // The six palettes, colour 0 to 12, as the themes are designed.
    constexpr juce::uint32 palettes[6][13] = {
        { 0xFF22A3E0, 0xFF233E57, 0xFF56AEFA, 0xFFDD5C1F, 0xFF03FFEA, 0xFF03FFEA, 0xBF01767C,
          0xBF071C21, 0xBF215656, 0xBF031111, 0xFF12192A, 0xFF71B3E3, 0xFF323F59 },
        { 0xFF80F6FA, 0xBF57A6B6, 0xFF5FB3B4, 0xFFFD0010, 0xFF03FFEA, 0xFF03FFEA, 0xBF01767C,
          0xBF071C21, 0xBF215656, 0xBF031111, 0xFF1E4A5D, 0xFF69FAF2, 0xFF3B8C97 },
        { 0xFF62F4E3, 0x3362F4E3, 0xFF49B286, 0xFFA70E84, 0xFF04F5FF, 0xFF04F5FF, 0xBF016E5B,
          0xBF03231D, 0xBF17685C, 0xBF011410, 0xFF1F4447, 0xFF70EEB9, 0xFF3F9665 },
        { 0xFFD95226, 0x33D95226, 0xB2D95226, 0xFFFCD517, 0xFFFF4C29, 0xBFFF4C29, 0xFF661248,
          0xBF2D062B, 0xBF110503, 0xBF842813, 0xFF141314, 0xFFEE643E, 0xFF63343D },
        { 0xFFFEF06C, 0x33FEF06C, 0xB2FEF06C, 0xFF010F93, 0xFFFFEC06, 0xBFFFEC06, 0xFFA58E2B,
          0xBF26230A, 0xBF111003, 0xBF7F6D14, 0xFF18272C, 0xFFFDE72A, 0xFFAB9337 },
        { 0xFF7288F1, 0x337288F1, 0xB25468E3, 0xFFFCD517, 0xFF0A76FF, 0xFF0D6AFF, 0xBF033E93,
          0xBF06152B, 0xBF1F377C, 0xBF030819, 0xFF2B2A7E, 0xFF637FF9, 0xFF5E46AD },
    };

    // Compares each entry against one row of the table; the trace names the colour index, and
    // EXPECT lets every mismatch be reported instead of only the first.
    void expectPalette (const ThemeColours& colours, int palette)
    {
        for (int k = 0; k < ThemeColours::colourCount; ++k)
        {
            SCOPED_TRACE ("colour " + std::to_string (k));
            EXPECT_EQ (colours.getColour (k).getARGB(), palettes[palette][k]);
        }
    }
}

TEST (ThemeColours, ANewRecordIsOpaqueWhiteThroughout)
{
    const ThemeColours colours;
    for (int k = 0; k < ThemeColours::colourCount; ++k)
        EXPECT_EQ (colours.getColour (k).getARGB(), 0xFFFFFFFFu) << "colour " << k;
}

TEST (ThemeColours, EachThemeGivesItsPalette)
{
    ThemeColours colours;
    for (int theme = 0; theme < 6; ++theme)
    {
        SCOPED_TRACE ("theme " + std::to_string (theme));
        // One record is reused across all themes, so each setTheme must overwrite every entry the
        // last one wrote.
        colours.setTheme (theme);
        expectPalette (colours, theme);
    }
}

TEST (ThemeColours, IndicesOutsideTheFirstFiveGiveTheLastPalette)
{
    // 5 is the last valid index, and 6, -1 and 100 lie outside the range on both sides.
    for (const int index : { 5, 6, -1, 100 })
    {
        SCOPED_TRACE ("index " + std::to_string (index));
        ThemeColours colours;
        // Theme 0 comes first, so a passing check shows that the second call replaced palette 0,
        // not that it left the new record untouched.
        colours.setTheme (0);
        colours.setTheme (index);
        expectPalette (colours, 5);
    }
}

TEST (ThemeColours, NamedAccessorsReadTheSameEntries)
{
    ThemeColours colours;
    colours.setTheme (3);
    EXPECT_EQ (colours.getColour0().getARGB(), palettes[3][0]);
    EXPECT_EQ (colours.getColour1().getARGB(), palettes[3][1]);
    EXPECT_EQ (colours.getColour6().getARGB(), palettes[3][6]);
    EXPECT_EQ (colours.getColour12().getARGB(), palettes[3][12]);
    // Comparing addresses shows the named accessor returns the stored entry itself, not an equal
    // value.
    EXPECT_EQ (&colours.getColour10(), &colours.getColour (10));
}

TEST (ThemeColours, EachRoleReadsItsNumberedColour)
{
    using Accessor = const juce::Colour& (ThemeColours::*) () const;
    const std::pair<Accessor, int> roles[] = {
        { &ThemeColours::accent, 0 },
        { &ThemeColours::secondTone, 1 },
        { &ThemeColours::labelText, 2 },
        { &ThemeColours::meterWarning, 3 },
        { &ThemeColours::personFillLoud, 6 },
        { &ThemeColours::personFillQuiet, 7 },
        { &ThemeColours::menuRowBackground, 10 },
        { &ThemeColours::aboutText, 11 },
        { &ThemeColours::folderButtonText, 12 },
    };

    ThemeColours colours;
    colours.setTheme (3);
    // Address equality ties each role to its numbered entry; colours 4, 5, 8 and 9 have no role in
    // this table.
    for (const auto& [role, k] : roles)
        EXPECT_EQ (&(colours.*role)(), &colours.getColour (k)) << "colour " << k;
}
