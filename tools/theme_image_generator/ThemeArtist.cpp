/*
 * Maps each theme image slot and each shared drawable entry to the ButtonArt, KnobArt, PanelArt or
 * StageArt routine that paints it, passing on the target rectangle and the theme's ThemeArt. The
 * generator asks isOpaqueSlot to choose each slot's image format, then calls paintThemeSlot once
 * per slot and theme. For shared entries, isUsedSharedDrawable only labels the contact sheet.
 * Several pictures appear in both tables under different numbers.
 */
#include "ThemeArtist.h"

#include "ButtonArt.h"
#include "KnobArt.h"
#include "PanelArt.h"
#include "StageArt.h"

namespace ThemeArtist
{
    bool isOpaqueSlot (int slot)
    {
        // Slot 0 (main background) and slot 25 (stage back) are the only ones. The generator's
        // draw turns true into an RGB image, so a painter listed here must cover its whole
        // rectangle.
        return slot == 0 || slot == 25;
    }

    bool paintThemeSlot (juce::Graphics& g, int slot, juce::Rectangle<float> r, const ThemeArt& art)
    {
        using namespace ButtonArt;

        // Numbers without a case (26, 27, 30 to 33, and anything above 40) return false, so the
        // caller knows nothing was drawn. Slots 5 to 8 are the four combinations of arrow's two
        // flags.
        switch (slot)
        {
            case 0: PanelArt::mainBackground (g, r, art); return true;
            case 1: PanelArt::meterTrack (g, r, art); return true;
            case 2: PanelArt::reverbTrack (g, r, art); return true;
            case 3: KnobArt::reverbThumb (g, r, art); return true;
            case 4: KnobArt::gainThumb (g, r, art); return true;
            case 5: arrow (g, r, art, true, false); return true;
            case 6: arrow (g, r, art, true, true); return true;
            case 7: arrow (g, r, art, false, false); return true;
            case 8: arrow (g, r, art, false, true); return true;
            case 9: nameField (g, r, art); return true;
            case 10: quickPreset (g, r, art, true); return true;
            case 11: quickPreset (g, r, art, false); return true;
            case 12: textButton (g, r, art, false); return true;
            case 13: textButton (g, r, art, true); return true;
            case 14: PanelArt::upperHeader (g, r, art); return true;
            case 15: PanelArt::lowerHeader (g, r, art); return true;
            case 16: sizeButton (g, r, art, false); return true;
            case 17: sizeButton (g, r, art, true); return true;
            case 18: KnobArt::knobBlock (g, r, art); return true;
            case 19: KnobArt::dryWetBackground (g, r, art); return true;
            case 20: KnobArt::dryWetKnob (g, r, art); return true;
            case 21: valueLabel (g, r, art); return true;
            case 22: bypassToggle (g, r, art, true); return true;
            case 23: bypassToggle (g, r, art, false); return true;
            case 24: StageArt::stageFront (g, r, art); return true;
            case 25: StageArt::stageBack (g, r, art); return true;
            case 28: KnobArt::knobPointer (g, r, art); return true;
            case 29: PanelArt::messageBackground (g, r, art); return true;
            case 34: PanelArt::aboutPicture (g, r, art); return true;
            // Slots 35 to 40 are three symbol pairs of round toggles. The dice pair lists its
            // false state first; the other two pairs list their true state first.
            case 35: roundToggle (g, r, art, true, midiSymbol); return true;
            case 36: roundToggle (g, r, art, false, midiSymbol); return true;
            case 37: roundToggle (g, r, art, true, hightpassSymbol); return true;
            case 38: roundToggle (g, r, art, false, hightpassSymbol); return true;
            case 39: roundToggle (g, r, art, false, diceSymbol); return true;
            case 40: roundToggle (g, r, art, true, diceSymbol); return true;
            default: return false;
        }
    }

    void paintNeutralSizeButtonPressed (juce::Graphics& g, juce::Rectangle<float> r)
    {
        // This takes no ThemeArt, so the picture is the same under any theme. The generator draws
        // it once and hands it to every theme that shares it.
        ButtonArt::neutralSizeButtonPressed (g, r);
    }

    bool isUsedSharedDrawable (int entry)
    {
        // This is exactly the set of entries that paintSharedDrawable gives a case of its own: 18
        // in all (0 to 6 and 11 to 21).
        return (entry >= 0 && entry <= 6) || (entry >= 11 && entry <= 21);
    }

    void paintSharedDrawable (juce::Graphics& g, int entry, juce::Rectangle<float> r, const ThemeArt& art)
    {
        using namespace ButtonArt;

        // The shared table numbers pictures differently from the theme slots. Entry 0 is arrow
        // (true, true), which is theme slot 6's picture, and entry 11 is slot 25's stage back. Any
        // entry without a case, used or not, becomes neutralTile, which sharedDrawableSize pairs
        // with a 32 × 32 frame.
        switch (entry)
        {
            case 0: arrow (g, r, art, true, true); break;
            case 1: arrow (g, r, art, true, false); break;
            case 2: arrow (g, r, art, false, true); break;
            case 3: arrow (g, r, art, false, false); break;
            case 4: nameField (g, r, art); break;
            case 5: textButton (g, r, art, true); break;
            case 6: textButton (g, r, art, false); break;
            case 11: StageArt::stageBack (g, r, art); break;
            case 12: sizeButton (g, r, art, true); break;
            case 13: sizeButton (g, r, art, false); break;
            case 14: PanelArt::meterTrack (g, r, art); break;
            case 15: PanelArt::reverbTrack (g, r, art); break;
            case 16: KnobArt::reverbThumb (g, r, art); break;
            case 17: KnobArt::gainThumb (g, r, art); break;
            case 18: KnobArt::knobBlock (g, r, art); break;
            case 19: KnobArt::dryWetBackground (g, r, art); break;
            case 20: bypassToggle (g, r, art, false); break;
            case 21: bypassToggle (g, r, art, true); break;
            default: neutralTile (g, r, art); break;
        }
    }
}
