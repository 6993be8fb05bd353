/*
 * Checks the factory chord presets that FactoryPresetTables supplies: 23 chords, each with one
 * table per Short, Mid and Long group, read through the parameter indices of ParameterIndex. The
 * helpers look a table up by group and chord name and read one normalised value from it, so every
 * test states its expectations as group, name and parameter. Some tests pin exact values or rules
 * (transpositions, reverb type and colour, start delays), others pin only counts or ranges. The
 * last two tests push table values through a ParameterHost to check what the real parameters make
 * of them.
 */
#include <gtest/gtest.h>

#include "presets/FactoryPresetTables.h"
#include "presets/PresetFileStore.h"
#include "tests/support/ParameterHost.h"

namespace
{
    using namespace ParameterIndex;
    namespace Tables = FactoryPresetTables;

    // The enumerators run 0, 1, 2, and those are the group numbers that chordPresetTables takes
    // and that the loops over g use.
    enum Group { shortGroup, midGroup, longGroup };

    // Held in the same order as chordPresetNames, which NamesAndGroups checks entry by entry, so
    // position i here is table i of every group.
    const char* const chordNames[] = {
        "low_cluster", "low_desc_pc", "low_dimchord", "low_invmajor", "low_invminor", "low_minor", "low_nineminor",
        "low_seventh", "mid_augment", "mid_cluster", "mid_dim", "mid_domi", "mid_harmin", "mid_major", "mid_minor",
        "mid_sus4", "high_augment", "high_cluster", "high_dim", "high_maj", "high_min", "high_seventh", "high_sus4"
    };

    // Looks the name up in the plug-in's own name list, so a lookup still finds the right table
    // even where a test lists chords in another order.
    int chordIndex (const char* name) { return Tables::chordPresetNames().indexOf (name); }

    const Tables::PresetTable& table (int group, const char* name)
    {
        // chordPresetTables holds pointers, so the selected entry is dereferenced to get the table
        // itself.
        return *Tables::chordPresetTables (group)[chordIndex (name)];
    }

    double value (int group, const char* name, int parameter)
    {
        return (double) table (group, name)[parameter];
    }

    bool startsWith (const char* name, const char* prefix) { return juce::String (name).startsWith (prefix); }

    // The expected values below are written to about six significant figures, so comparisons with
    // them use this tolerance; values fixed by an exact rule use 1.0e-12 instead.
    constexpr double tolerance = 1.0e-6;
}

TEST (FactoryPresetTables, NamesAndGroups)
{
    ASSERT_EQ (Tables::chordPresetNames().size(), 23);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ (Tables::chordPresetNames()[i], juce::String (chordNames[i]));

    EXPECT_EQ (Tables::groupNames(), juce::StringArray ({ "Short", "Mid", "Long" }));
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ (Tables::chordPresetTables (g).size(), 23);
    // A group past the last one gives an empty list rather than a fourth group.
    EXPECT_TRUE (Tables::chordPresetTables (3).isEmpty());
}

TEST (FactoryPresetTables, EveryTableHoldsSeventyFourNormalisedNumbersThatPassThePresetCheck)
{
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 23; ++i)
        {
            SCOPED_TRACE (juce::String (g) + " " + chordNames[i]);
            const auto& t = *Tables::chordPresetTables (g)[i];
            // Every table holds one value for every parameter index, so any index below count can
            // be read from any table.
            ASSERT_EQ (t.size(), count);
            for (const auto& v : t)
            {
                EXPECT_TRUE (v.isDouble());
                EXPECT_GE ((double) v, 0.0);
                EXPECT_LE ((double) v, 1.0);
            }
            // The table is wrapped as a var, the same form the preset file store checks.
            EXPECT_TRUE (PresetFileStore::isValidPresetData (juce::var (t)));
        }
}

TEST (FactoryPresetTables, TranspositionsAreTheChordsInEveryGroup)
{
    // Each row is one chord, in chordNames order, with one offset in semitones per person.
    const int semitones[23][7] = {
        { -1, -8, -12, 0, -5, -2, -1 },  { 0, -7, -12, 0, -12, -7, 0 },   { -6, -6, -12, 0, -12, -3, -3 },
        { -7, -7, -12, 0, -12, -4, -4 }, { -8, -3, -8, 0, -3, -12, -12 }, { -3, -7, -12, 0, -7, -3, 0 },
        { 0, -3, -2, 0, -7, -5, -7 },    { -7, -7, -10, 0, 0, -4, -4 },   { -12, 4, 8, 8, -8, 0, 4 },
        { -10, 12, 7, 1, 0, -9, 0 },     { 9, 3, 0, 0, -12, -6, -3 },     { 0, 2, 11, -12, 7, -10, 0 },
        { -3, 12, 11, 3, -7, -7, 0 },    { 4, 0, 0, 11, -5, -12, 7 },     { -10, 0, 3, 3, 0, 12, -7 },
        { 7, 0, 5, 5, 0, -12, -2 },      { 4, 8, 0, 8, 4, 0, 12 },        { 3, 0, 0, 1, 2, 12, 5 },
        { 3, 6, 0, 6, 3, 0, 12 },        { 0, 12, 7, 0, 4, 4, 7 },        { 3, 12, 0, 7, 0, 3, 7 },
        { 4, 7, 0, 8, 4, 0, 10 },        { 5, 0, 7, 12, 5, 0, 7 },
    };

    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 23; ++i)
            for (int p = 0; p < personCount; ++p)
            {
                SCOPED_TRACE (juce::String (g) + " " + chordNames[i] + " person " + juce::String (p + 1));
                // Offsets from -12 to +12 map linearly onto 0 to 1: -8 becomes (−8 + 12) / 24 ≈
                // 0.1667, and 0 becomes 0.5. The same offsets hold in all three groups.
                EXPECT_NEAR (value (g, chordNames[i], forPerson (p, transpos)), (semitones[i][p] + 12) / 24.0, 1.0e-12);
            }
}

TEST (FactoryPresetTables, ValuesEveryChordShares)
{
    for (int g = 0; g < 3; ++g)
        for (const auto* name : chordNames)
        {
            SCOPED_TRACE (juce::String (g) + " " + name);
            for (int p = 0; p < personCount; ++p)
                EXPECT_EQ (value (g, name, forPerson (p, bypass)), 0.0);
            // Only the first person's pitch rate is fixed to zero here; every rate set in
            // ModulationRatesComeInSixSets also begins with 0.
            EXPECT_EQ (value (g, name, forPerson (0, pitchRate)), 0.0);
            EXPECT_EQ (value (g, name, dryWetBypass), 0.0);
            EXPECT_EQ (value (g, name, hightpass), 1.0);

            // The one exception to a Midi value of zero is mid_minor in the Mid group.
            const bool midMinorOfMid = g == midGroup && juce::String (name) == "mid_minor";
            EXPECT_NEAR (value (g, name, midi), midMinorOfMid ? 0.2 : 0.0, tolerance);

            const bool sus4 = juce::String (name) == "mid_sus4";
            EXPECT_NEAR (value (g, name, inputGain), sus4 ? 0.352941 : 0.1649, tolerance);

            // The decay is shared unless one of three exceptions applies; mid_sus4 and high_min
            // take their own value only in the Mid and Long groups.
            double decay = 0.306818;
            if (juce::String (name) == "low_desc_pc")
                decay = 0.0;
            else if (sus4 && g != shortGroup)
                decay = 0.633333;
            else if (juce::String (name) == "high_min" && g != shortGroup)
                decay = 0.586207;
            EXPECT_NEAR (value (g, name, reverbDecay), decay, tolerance);
        }
}

TEST (FactoryPresetTables, ReverbAmbientIsFullInEveryMidChordAndInFortyFiveTablesInAll)
{
    // Counts full-ambient tables across all 69 tables; the 8 mid chords in 3 groups already give
    // 24, so 21 more come from low and high chords.
    int full = 0;
    for (int g = 0; g < 3; ++g)
        for (const auto* name : chordNames)
        {
            const auto ambient = value (g, name, reverbAmbient);
            full += ambient == 1.0 ? 1 : 0;
            if (startsWith (name, "mid_"))
            {
                EXPECT_EQ (ambient, 1.0) << name;
            }
        }

    EXPECT_EQ (full, 45);
}

TEST (FactoryPresetTables, ModulationRatesComeInSixSets)
{
    // The seven rates are one per person, and a set applies to the same names in all three groups.
    struct RateSet { std::vector<const char*> names; double rates[7]; };
    const RateSet sets[] = {
        { { "low_cluster", "low_desc_pc", "low_dimchord", "low_invmajor", "low_invminor", "low_minor", "low_nineminor", "low_seventh" },
          { 0, 0.255083, 0.748043, 0.898641, 0.170631, 0.622092, 0.522869 } },
        { { "mid_major", "high_cluster" }, { 0, 0.690346, 0.426023, 0.710272, 0.854749, 0.181963, 0.208552 } },
        { { "high_augment", "high_dim", "high_seventh" }, { 0, 0.711754, 0.444488, 0.365372, 0.607498, 0.547168, 0.92987 } },
        { { "high_maj" }, { 0, 0.095492, 0.0670232, 0.220202, 0.443748, 0.20125, 0.918946 } },
        { { "high_min" }, { 0, 0.435163, 0.0839311, 0.379997, 0.195044, 0.576592, 0.041837 } },
        { { "mid_augment", "mid_cluster", "mid_dim", "mid_domi", "mid_harmin", "mid_minor", "mid_sus4", "high_sus4" },
          { 0, 0, 0, 0, 0, 0, 0 } },
    };

    int covered = 0;
    for (const auto& set : sets)
        for (const auto* name : set.names)
        {
            ++covered;
            for (int g = 0; g < 3; ++g)
                for (int p = 0; p < personCount; ++p)
                    EXPECT_NEAR (value (g, name, forPerson (p, pitchRate)), set.rates[p], tolerance) << name << " " << g << " " << p;
        }

    // The names listed across the sets add up to 23, the number of chords.
    EXPECT_EQ (covered, 23);
}

TEST (FactoryPresetTables, ReverbTypeColourAndLengthPerGroup)
{
    // The columns run from Long to Short, the reverse of the group numbers.
    struct Row { const char* name; int type[3]; int colour[3]; double length[3]; }; // Long, Mid, Short
    const Row rows[] = {
        { "low_cluster", { 24, 24, 24 }, { 4, 3, 3 }, { 1, 1, 0.65 } },
        { "low_desc_pc", { 22, 22, 21 }, { 5, 4, 4 }, { 0.957143, 0.357143, 0.121429 } },
        { "low_dimchord", { 27, 27, 27 }, { 0, 5, 5 }, { 0.871429, 0.629032, 0.1 } },
        { "low_invmajor", { 25, 25, 25 }, { 1, 0, 0 }, { 0.85, 0.535714, 0.0571429 } },
        { "low_invminor", { 19, 19, 19 }, { 2, 1, 1 }, { 0.95, 0.707143, 0.0642857 } },
        { "low_minor", { 28, 28, 28 }, { 3, 2, 2 }, { 0.928571, 0.528571, 0.0357143 } },
        { "low_nineminor", { 20, 20, 20 }, { 4, 3, 3 }, { 0.935714, 0.507143, 0.05 } },
        { "low_seventh", { 29, 29, 29 }, { 5, 4, 4 }, { 0.894265, 0.592857, 0.0642857 } },
        { "mid_augment", { 30, 30, 30 }, { 1, 1, 1 }, { 0.914286, 0.635714, 0.0928571 } },
        { "mid_cluster", { 24, 24, 24 }, { 2, 2, 2 }, { 0.871429, 0.592857, 0.0857143 } },
        { "mid_dim", { 14, 14, 14 }, { 3, 3, 3 }, { 0.942857, 0.614286, 0.207143 } },
        { "mid_domi", { 18, 18, 18 }, { 4, 4, 4 }, { 0.907143, 0.535714, 0.171429 } },
        { "mid_harmin", { 23, 23, 23 }, { 0, 5, 5 }, { 1, 0.607143, 0.0714286 } },
        { "mid_major", { 21, 21, 21 }, { 1, 0, 0 }, { 0.878571, 0.578571, 0.0714286 } },
        { "mid_minor", { 29, 29, 29 }, { 2, 0, 1 }, { 0.864286, 0.621429, 0.0571429 } },
        { "mid_sus4", { 14, 14, 14 }, { 3, 2, 2 }, { 1, 0.692857, 0.2 } },
        { "high_augment", { 21, 21, 21 }, { 0, 0, 0 }, { 0.992857, 0.55, 0.0571429 } },
        { "high_cluster", { 33, 33, 33 }, { 1, 1, 1 }, { 0.885714, 0.542857, 0.02 } },
        { "high_dim", { 15, 15, 15 }, { 2, 2, 2 }, { 0.871429, 0.592857, 0.178571 } },
        { "high_maj", { 12, 12, 12 }, { 3, 3, 3 }, { 0.935714, 0.764286, 0.492857 } },
        { "high_min", { 23, 23, 21 }, { 4, 4, 4 }, { 0.9, 0.628571, 0.535714 } },
        { "high_seventh", { 23, 23, 21 }, { 5, 5, 5 }, { 0.928571, 0.657143, 0.592857 } },
        { "high_sus4", { 22, 22, 21 }, { 0, 0, 0 }, { 1, 0.842857, 0.414286 } },
    };

    for (const auto& row : rows)
        for (int column = 0; column < 3; ++column)
        {
            // Column 0 is Long and maps to group 2, column 2 is Short and maps to group 0.
            const int g = 2 - column;
            SCOPED_TRACE (juce::String (row.name) + " group " + juce::String (g));
            // The type is stored as index / 34 and the colour as index / 5, so for low_cluster in
            // Long the type 24 is stored as 24 / 34 and the colour 4 as 0.8.
            EXPECT_NEAR (value (g, row.name, reverbType), row.type[column] / 34.0, 1.0e-12);
            EXPECT_NEAR (value (g, row.name, changeColour), row.colour[column] / 5.0, 1.0e-12);
            EXPECT_NEAR (value (g, row.name, reverbLength), row.length[column], tolerance);
        }
}

TEST (FactoryPresetTables, StartDelaysFollowTheGroupsTiming)
{
    struct Timing { double minimum, maximum, mean; };
    // Indexed by group, Short first: the lowest, highest and mean start delay over every person of
    // every chord in that group.
    const Timing timing[3] = { { 0.0, 0.634, 0.205 }, { 0.163, 0.634, 0.349 }, { 0.204, 0.843, 0.561 } };

    for (int g = 0; g < 3; ++g)
    {
        SCOPED_TRACE (g);
        double lowest = 1.0, highest = 0.0, sum = 0.0;
        for (const auto* name : chordNames)
            for (int p = 0; p < personCount; ++p)
            {
                const auto v = value (g, name, forPerson (p, startDelay));
                lowest = std::min (lowest, v);
                highest = std::max (highest, v);
                sum += v;
            }

        EXPECT_NEAR (lowest, timing[g].minimum, 0.0005);
        EXPECT_NEAR (highest, timing[g].maximum, 0.0005);
        // 161 is the 23 chords times the seven persons per chord that the rate and transposition
        // rows give.
        EXPECT_NEAR (sum / 161.0, timing[g].mean, 0.0005);
    }

    int outOfOrder = 0;
    for (const auto* name : chordNames)
    {
        int differing = 0;
        for (int p = 0; p < personCount; ++p)
        {
            const auto s = value (shortGroup, name, forPerson (p, startDelay));
            const auto m = value (midGroup, name, forPerson (p, startDelay));
            const auto l = value (longGroup, name, forPerson (p, startDelay));
            // A person counts as out of order unless Long is strictly later than Mid and Mid
            // strictly later than Short; across all chords exactly 12 persons break that order.
            outOfOrder += (l > m && m > s) ? 0 : 1;
            // A person counts as differing only when all three groups give it pairwise different
            // delays; each chord needs at least six such persons.
            differing += (s != m && m != l && s != l) ? 1 : 0;
        }
        EXPECT_GE (differing, 6) << name;
    }
    EXPECT_EQ (outOfOrder, 12);
}

TEST (FactoryPresetTables, GivenStartDelays)
{
    const double sharedShort[7] = { 0.137192, 0.204263, 0.280862, 0.370227, 0.102132, 0.331927, 0.217029 };
    const double clusterMid[7] = { 0.25209, 0.306395, 0.382993, 0.497891, 0.217029, 0.485125, 0.35746 };
    const double clusterLong[7] = { 0.46912, 0.497891, 0.497891, 0.382993, 0.497891, 0.485125, 0.842585 };

    for (const auto* name : chordNames)
    {
        // Only the low chords share these Short delays.
        if (! startsWith (name, "low_"))
            continue;

        for (int p = 0; p < personCount; ++p)
        {
            // low_minor differs from the shared row in the sixth person only, where it has
            // 0.217029 instead of 0.331927.
            const auto expected = (juce::String (name) == "low_minor" && p == 5) ? 0.217029 : sharedShort[p];
            EXPECT_NEAR (value (shortGroup, name, forPerson (p, startDelay)), expected, tolerance) << name << " " << p;
        }
    }

    for (int p = 0; p < personCount; ++p)
    {
        EXPECT_NEAR (value (midGroup, "low_cluster", forPerson (p, startDelay)), clusterMid[p], tolerance);
        EXPECT_NEAR (value (longGroup, "low_cluster", forPerson (p, startDelay)), clusterLong[p], tolerance);
    }
}

// Beyond the timing and the reverb length, a chord's groups differ only where the tables allow it.
TEST (FactoryPresetTables, GroupsDifferOnlyWhereAllowed)
{
    // Each entry allows one chord to differ across groups in one parameter beyond the general
    // allowances below.
    struct Single { const char* name; int parameter; };
    const Single singles[] = {
        { "low_desc_pc", reverbType }, { "high_min", reverbType }, { "high_seventh", reverbType }, { "high_sus4", reverbType },
        { "low_desc_pc", outputGain }, { "high_maj", outputGain },
        { "mid_sus4", reverbDecay }, { "high_min", reverbDecay },
        { "mid_cluster", forPerson (3, distance) }, { "mid_sus4", forPerson (1, distance) },
        { "mid_domi", forPerson (6, detune) }, { "mid_minor", midi },
    };

    auto isSingle = [&] (const char* name, int parameter)
    {
        return std::any_of (std::begin (singles), std::end (singles), [&] (const Single& s)
                            { return juce::String (s.name) == name && s.parameter == parameter; });
    };

    auto differs = [] (const char* name, int parameter)
    {
        // Short is the reference: a parameter differs when either Mid or Long holds another value.
        const auto s = value (shortGroup, name, parameter);
        return s != value (midGroup, name, parameter) || s != value (longGroup, name, parameter);
    };

    // Every listed exception must really differ, so a stale entry in the list fails the test as
    // well.
    for (const auto& single : singles)
        EXPECT_TRUE (differs (single.name, single.parameter)) << single.name << " " << single.parameter;

    int chordsWithOwnPans = 0;
    for (const auto* name : chordNames)
    {
        EXPECT_TRUE (differs (name, reverbLength)) << name;
        bool ownPans = false;

        for (int i = 0; i < count; ++i)
        {
            if (! differs (name, i))
                continue;

            // Per-person parameters come before dryWet in the index order, and i modulo
            // personParameterCount gives which per-person parameter an index is.
            const bool perPerson = i < ParameterIndex::dryWet;
            const auto offset = i % personParameterCount;
            // Pan differences are counted per chord and not checked against the allowed list.
            if (perPerson && offset == pan)
            {
                ownPans = true;
                continue;
            }

            // Start delays, reverb length, ambient, dry/wet and colour may differ in any chord,
            // and anything else only through the singles list.
            const bool allowed = (perPerson && offset == startDelay) || i == reverbLength || i == reverbAmbient
                                 || i == ParameterIndex::dryWet || i == changeColour || isSingle (name, i);
            EXPECT_TRUE (allowed) << name << " differs in " << parameterNameForIndex (i);
        }

        chordsWithOwnPans += ownPans ? 1 : 0;
    }

    // "Single pans": a minority of the chords, one person each.
    EXPECT_GT (chordsWithOwnPans, 0);
    // Fewer than 12 of the 23 chords may have pans that differ between groups.
    EXPECT_LT (chordsWithOwnPans, 12);
}

TEST (FactoryPresetTables, FactoryPresetNumbers)
{
    struct NumberCase { int number; int group; const char* name; };
    const NumberCase cases[] = {
        { 1, longGroup, "mid_harmin" }, { 2, midGroup, "high_dim" }, { 3, shortGroup, "high_maj" },
        { 4, longGroup, "high_sus4" },  { 5, shortGroup, "high_seventh" },
    };

    // getFactoryPreset returns the address of a table in the group lists, not a copy, so pointers
    // are compared.
    for (const auto& c : cases)
        EXPECT_EQ (Tables::getFactoryPreset (c.number), &table (c.group, c.name)) << c.number;

    // Numbers run from 1 to 5; zero, negative numbers and anything past 5 give null.
    for (int number : { 0, -1, 6 })
        EXPECT_EQ (Tables::getFactoryPreset (number), nullptr) << number;
}

TEST (FactoryPresetTables, ApplyingAChordSelectsItsThemeAndReverb)
{
    struct ApplyCase { int group; const char* name; float theme, reverb; };
    const ApplyCase cases[] = { { longGroup, "low_cluster", 4, 24 }, { shortGroup, "low_cluster", 3, 24 },
                                { shortGroup, "high_min", 4, 21 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.group) + c.name);
        ParameterHost host;
        // Every parameter is set from the table, the way loading the preset would set them, before
        // theme and reverb are read back.
        for (int i = 0; i < count; ++i)
            host.parameter (i).setValueNotifyingHost ((float) value (c.group, c.name, i));

        auto& theme = host.parameter (changeColour);
        auto& reverb = host.parameter (reverbType);
        // convertFrom0to1 turns the stored fraction back into an index: 0.8 for Long low_cluster
        // gives theme 4, and Short's 3 / 5 gives 3.
        EXPECT_EQ (theme.convertFrom0to1 (theme.getValue()), c.theme);
        // Short high_min has reverb type 21 while its other groups have 23, so this case catches a
        // lookup in the wrong group.
        EXPECT_EQ (reverb.convertFrom0to1 (reverb.getValue()), c.reverb);
    }

    // "mid_minor" of the Mid group stores 0.2 for Midi, which the whole-step parameter turns off.
    ParameterHost host;
    host.parameter (midi).setValueNotifyingHost ((float) value (midGroup, "mid_minor", midi));
    EXPECT_EQ (host.parameter (midi).getValue(), 0.0f);
}

// The values no rule fixes were chosen to sound like a choir: within 2 dB of 0 dB per person,
// output within 1.5 dB of unity, persons on both sides, and pans that the distance-dependent pan
// law never pushes past full (which would invert a channel's polarity).
TEST (FactoryPresetTables, ChosenValuesStayMusical)
{
    ParameterHost host;
    const auto& gainRange = host.parameter (outputGain).getNormalisableRange();

    for (int g = 0; g < 3; ++g)
        for (const auto* name : chordNames)
        {
            SCOPED_TRACE (juce::String (g) + " " + name);
            // The gain range's value is offset by 60 and subtracted from 12, so a converted value
            // of -48 counts as 0 dB.
            const auto outputDb = 12.0 - (gainRange.convertFrom0to1 ((float) value (g, name, outputGain)) + 60.0);
            EXPECT_LT (std::abs (outputDb), 1.5);

            bool left = false, right = false;
            for (int p = 0; p < personCount; ++p)
            {
                // Loudness maps 0 to 1 onto -12 to +12 dB, so staying within 2 dB means roughly
                // 0.417 to 0.583.
                const auto level = 24.0 * value (g, name, forPerson (p, loudness)) - 12.0;
                EXPECT_LE (std::abs (level), 2.0);

                const auto panValue = 2.0 * value (g, name, forPerson (p, pan)) - 1.0;
                const auto near = value (g, name, forPerson (p, distance));
                // The pan is scaled by 0.9 + 1.12 × distance; at a distance of 0.5 the factor is
                // 1.46, so the pan may be at most about 0.68 either way.
                EXPECT_LE (std::abs (panValue * (0.9 + 1.12 * near)), 1.0);
                left |= panValue < -0.1;
                // Pans within 0.1 of the centre count for neither side, and each table needs at
                // least one person clearly on each side.
                right |= panValue > 0.1;

                EXPECT_LE (value (g, name, forPerson (p, detune)), 0.2);
            }
            EXPECT_TRUE (left && right);
        }
}
