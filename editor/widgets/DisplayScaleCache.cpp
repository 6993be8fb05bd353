/*
 * Keeps one rendered image and calls the renderer again only when the image is empty, or when the
 * size or display scale differs from the last render.
 */
#include "editor/widgets/DisplayScaleCache.h"

DisplayScaleCache::DisplayScaleCache (Renderer renderPicture) : render (std::move (renderPicture))
{
}

void DisplayScaleCache::invalidate()
{
    image = {};
}

void DisplayScaleCache::draw (juce::Graphics& g, juce::Rectangle<int> size)
{
    // An empty area would make the scale transform divide by zero.
    if (size.isEmpty())
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! image.isValid() || size != renderedSize || scale != renderedScale)
    {
        // For example, 400 x 300 at scale 1.25 gives a 500 x 375 image. jmax keeps each side at
        // least one pixel.
        const auto width = juce::jmax (1, juce::roundToInt ((float) size.getWidth() * scale));
        const auto height = juce::jmax (1, juce::roundToInt ((float) size.getHeight() * scale));
        image = juce::Image (juce::Image::ARGB, width, height, true);

        juce::Graphics imageGraphics (image);
        // Maps component units onto image pixels, so the renderer draws as if at the unscaled
        // size.
        imageGraphics.addTransform (juce::AffineTransform::scale ((float) width / (float) size.getWidth(),
                                                                  (float) height / (float) size.getHeight()));
        render (imageGraphics);

        renderedSize = size;
        renderedScale = scale;
    }

    g.drawImage (image, size.toFloat());
}
