#include <gtest/gtest.h>

#include "editor/widgets/DisplayScaleCache.h"
#include "editor/main_panel/MainChorusComponent.h"
#include "tests/editor/StageFixture.h"

// On a scaled display (125 to 200 %) the large pictures are drawn from their sources at the
// screen's pixels: a component at scale 2 looks as the same component of twice the size does at
// scale 1, not as its window-sized picture stretched.
namespace
{
    // What a component's own paint puts on a display of the given scale.
    juce::Image ownPaintAt (juce::Component& component, float scale)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paint (g);
        return image;
    }

    // The mean difference of two pictures of the same size, over every channel of every pixel.
    double meanDifference (const juce::Image& a, const juce::Image& b)
    {
        EXPECT_EQ (a.getBounds(), b.getBounds());
        double sum = 0.0;
        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            }
        }
        return sum / (3.0 * a.getWidth() * a.getHeight());
    }

    constexpr float displayScale = 2.0f;
    constexpr double sameRender = 0.5; // mean difference of two renders of one picture
}

TEST (DisplayScaleCache, RendersOncePerSizeScaleAndInvalidation)
{
    int renders = 0;
    DisplayScaleCache cache ([&] (juce::Graphics& g)
                             {
                                 ++renders;
                                 g.fillAll (juce::Colours::red);
                             });

    const auto drawAt = [&] (juce::Rectangle<int> size, float scale)
    {
        juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) size.getWidth() * scale),
                            juce::roundToInt ((float) size.getHeight() * scale), true);
        juce::Graphics g (target);
        g.addTransform (juce::AffineTransform::scale (scale));
        cache.draw (g, size);
        return target;
    };

    const struct
    {
        juce::Rectangle<int> size;
        float scale;
        bool invalidateFirst;
        int rendersAfter, imageWidth;
    } steps[] = {
        { { 40, 20 }, 1.0f, false, 1, 40 },  { { 40, 20 }, 1.0f, false, 1, 40 },   // a repaint copies
        { { 40, 20 }, 1.25f, false, 2, 50 }, { { 40, 20 }, displayScale, false, 3, 80 }, // the display's pixels
        { { 40, 20 }, displayScale, true, 4, 80 }, { { 50, 20 }, displayScale, false, 5, 100 },
    };
    for (const auto& step : steps)
    {
        if (step.invalidateFirst)
            cache.invalidate();
        const auto target = drawAt (step.size, step.scale);
        EXPECT_EQ (renders, step.rendersAfter);
        EXPECT_EQ (cache.getImage().getWidth(), step.imageWidth);
        EXPECT_EQ (target.getPixelAt (target.getWidth() - 1, target.getHeight() - 1), juce::Colours::red) << "covers the whole area";
    }
}

class DisplayScale : public StageFixture
{
};

TEST_F (DisplayScale, TheStageIsDrawnFromItsSourcesAtTheDisplaysPixels)
{
    // The stage at the smallest editor size, and the same stage at twice its size.
    auto stage = makeStage();
    auto twice = makeStage();
    stage->setSize (845, 356);
    twice->setSize (1690, 712);
    themeManager.updateTheme();

    EXPECT_LT (meanDifference (ownPaintAt (*stage, displayScale), ownPaintAt (*twice, 1.0f)), sameRender);
}

TEST_F (DisplayScale, TheMainPanelsBackgroundIsDrawnFromItsSourceAtTheDisplaysPixels)
{
    const auto makePanel = [this] (int width, int height)
    {
        auto panel = std::make_unique<MainChorusComponent> (processor.getParameterList(), processor.getFocusId(),
                                                            processor.inputRmsLevels, processor.outputRmsLevels,
                                                            processor.inputPeakLevels, processor.outputPeakLevels,
                                                            processor.getSavedBypass(), &themeManager);
        panel->setSize (width, height);
        return panel;
    };

    auto panel = makePanel (1030, 575);
    auto twice = makePanel (2060, 1150);
    themeManager.updateTheme();

    EXPECT_LT (meanDifference (ownPaintAt (*panel, displayScale), ownPaintAt (*twice, 1.0f)), sameRender);
}
