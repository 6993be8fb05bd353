#pragma once

// The pixel size of every theme image slot, per theme, and of every shared drawable. The editor's
// layouts place these images by their size, so they are fixed; 0 × 0 marks no image.
struct PixelSize
{
    int width = 0, height = 0;
};

PixelSize themeSlotSize (int theme, int slot);
PixelSize sharedDrawableSize (int entry);
