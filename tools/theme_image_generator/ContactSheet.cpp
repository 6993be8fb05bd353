/*
 * Lays out every added image in rows on a sheet 1800 pixels wide and draws each one with its
 * caption under it. add only stores the caption and image, in order. render works in two passes:
 * first it places each cell left to right, wrapping to a new row when the next cell would pass the
 * right margin, which fixes the sheet's height; then it paints the title and each image over a
 * checkerboard, with its caption below.
 */
#include "ContactSheet.h"

namespace
{
    constexpr int sheetWidth = 1800;
    constexpr int margin = 24;
    constexpr int gap = 18;
    constexpr int captionHeight = 30;
    constexpr int titleHeight = 56;
    constexpr float maxShownWidth = 880.0f;
    constexpr float maxShownHeight = 380.0f;

    // Small images are shown enlarged (pixel-exact), large ones shrunk to fit a cell.
    float shownScale (const juce::Image& image)
    {
        const auto w = (float) image.getWidth(), h = (float) image.getHeight();
        // A 40 x 40 image is shown at 120 x 120; one of 100 x 50 is shown at 200 x 100.
        if (w <= 60.0f && h <= 60.0f)
            return 3.0f;
        if (w <= 130.0f && h <= 130.0f)
            return 2.0f;
        // Never enlarges here: a 1760 x 380 image gets min (1, 0.5, 1) = 0.5 and is drawn at 880 x
        // 190.
        return juce::jmin (1.0f, maxShownWidth / w, maxShownHeight / h);
    }

    void checkerboard (juce::Graphics& g, juce::Rectangle<int> area)
    {
        g.setColour (juce::Colour (0xff3a3d44));
        g.fillRect (area);
        g.setColour (juce::Colour (0xff2c2e34));
        constexpr int cell = 8;
        // Each row of squares starts one cell further right than the row above, so the dark
        // squares alternate; squares at the right and bottom edges are clipped to the area.
        for (int y = area.getY(); y < area.getBottom(); y += cell)
            for (int x = area.getX() + (((y - area.getY()) / cell) % 2) * cell; x < area.getRight(); x += 2 * cell)
                g.fillRect (juce::Rectangle<int> (x, y, cell, cell).getIntersection (area));
    }
}

ContactSheet::ContactSheet (juce::String sheetTitle, juce::Font font)
    : title (std::move (sheetTitle)), labelFont (std::move (font))
{
}

void ContactSheet::add (const juce::String& caption, const juce::Image& image)
{
    entries.push_back ({ caption, image });
}

juce::Image ContactSheet::render() const
{
    struct Placed
    {
        const Entry* entry;
        juce::Rectangle<int> imageArea;
        int cellWidth;
    };

    // Lay the cells out in rows first, to know the sheet's height.
    std::vector<Placed> placed;
    int x = margin, y = margin + titleHeight, rowHeight = 0;
    for (const auto& entry : entries)
    {
        const auto scale = shownScale (entry.image);
        const auto w = juce::jmax (1, juce::roundToInt ((float) entry.image.getWidth() * scale));
        const auto h = juce::jmax (1, juce::roundToInt ((float) entry.image.getHeight() * scale));
        // Cells are at least 170 wide, so captions have room even under tiny images.
        const auto cellWidth = juce::jmax (w, 170);

        // The x > margin test keeps a cell wider than any row from opening an empty row before it;
        // such a cell stays on its row and runs past the margin.
        if (x + cellWidth > sheetWidth - margin && x > margin)
        {
            x = margin;
            y += rowHeight + captionHeight + gap;
            rowHeight = 0;
        }

        placed.push_back ({ &entry, { x, y, w, h }, cellWidth });
        x += cellWidth + gap;
        rowHeight = juce::jmax (rowHeight, h);
    }
    // With no entries only the title and margins remain: 24 + 56 + 0 + 30 + 24 = 134 pixels tall.
    const auto sheetHeight = y + rowHeight + captionHeight + margin;

    juce::Image sheet (juce::Image::RGB, sheetWidth, sheetHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff1b1c20));

    g.setColour (juce::Colours::white);
    g.setFont (labelFont.withHeight (30.0f));
    g.drawText (title, margin, margin, sheetWidth - 2 * margin, titleHeight - 16, juce::Justification::centredLeft);

    g.setFont (labelFont.withHeight (15.0f));
    for (const auto& p : placed)
    {
        checkerboard (g, p.imageArea);
        // Enlarged images use low quality so their pixels stay sharp blocks; shrunk or unscaled
        // ones are filtered.
        g.setImageResamplingQuality (p.imageArea.getWidth() > p.entry->image.getWidth() ? juce::Graphics::lowResamplingQuality
                                                                                           : juce::Graphics::highResamplingQuality);
        g.drawImage (p.entry->image, p.imageArea.toFloat());
        g.setColour (juce::Colour (0xffc8ccd4));
        g.drawText (p.entry->caption, p.imageArea.getX(), p.imageArea.getBottom() + 4, p.cellWidth, captionHeight - 8,
                    juce::Justification::centredLeft, true);
    }

    return sheet;
}
