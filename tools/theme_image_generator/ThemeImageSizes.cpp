/*
 * Gives the pixel size of each theme image slot and each shared drawable. The generator passes it
 * to draw, so each picture is painted into a frame of exactly that size. Most slots have one size
 * for all six themes. Slots 2, 9, 18, 21 and 25 vary between themes, so only they consult the
 * theme index.
 */
#include "ThemeImageSizes.h"

PixelSize themeSlotSize (int theme, int slot)
{
    const bool themes034 = theme == 3 || theme == 4;

    switch (slot)
    {
        case 0: return { 1288, 719 };
        case 1: return { 6, 387 };
        // Theme 2 gets 275 × 13 and themes 3 and 4 get 137 × 6; every other theme gets 275 × 12.
        case 2: return theme == 2 ? PixelSize { 275, 13 } : themes034 ? PixelSize { 137, 6 } : PixelSize { 275, 12 };
        case 3: return { 11, 17 };
        case 4: return { 34, 22 };
        case 5: case 6: case 7: case 8: return { 14, 16 };
        case 9: return themes034 ? PixelSize { 150, 30 } : PixelSize { 149, 31 };
        case 10: case 11: return { 25, 25 };
        case 12: case 13: return { 100, 34 };
        case 14: return { 270, 34 };
        case 15: return { 433, 35 };
        case 16: case 17: return { 42, 42 };
        case 18: return (theme == 1 || theme == 3) ? PixelSize { 89, 90 } : PixelSize { 90, 90 };
        case 19: return { 119, 119 };
        case 20: return { 51, 51 };
        case 21: return theme == 1 ? PixelSize { 77, 36 } : theme == 2 ? PixelSize { 76, 35 } : PixelSize { 76, 36 };
        case 22: case 23: return { 51, 27 };
        case 24: return { 1115, 461 };
        case 25: return (theme == 1 || theme == 3) ? PixelSize { 1092, 437 } : PixelSize { 1091, 437 };
        case 28: return { 45, 45 };
        case 29: return { 430, 255 };
        case 34: return { 421, 317 };
        case 35: case 36: case 37: case 38: case 39: case 40: return { 36, 36 };
        // Slots without a case (26, 27, 30 to 33, and any number out of range) get a
        // default-constructed PixelSize.
        default: return {};
    }
}

PixelSize sharedDrawableSize (int entry)
{
    switch (entry)
    {
        case 0: return { 29, 32 };
        case 1: return { 28, 32 };
        case 2: case 3: return { 29, 32 };
        case 4: return { 220, 32 };
        case 5: case 6: return { 100, 34 };
        // The shared stage back is 1091 × 460, taller than any theme's slot 25 frame.
        case 11: return { 1091, 460 };
        case 12: case 13: return { 34, 33 };
        case 14: return { 7, 388 };
        case 15: return { 388, 7 };
        case 16: return { 25, 41 };
        case 17: return { 41, 25 };
        case 18: return { 166, 166 };
        case 19: return { 352, 352 };
        case 20: case 21: return { 85, 52 };
        default: return { 32, 32 }; // entries no component uses: a plain neutral tile
    }
}
