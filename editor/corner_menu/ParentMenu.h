#pragma once

#include <memory>
#include <vector>

#include "editor/theme/EditorResources.h"

// One row of the corner menu: its caption on the left, then its cells side by side, square, from
// 27 % of the row's width on. The row lays out whatever order the corner menu's cell list has, so
// a swap there followed by resized() swaps the columns here.
template <typename Cell>
class ParentMenu : public juce::Component
{
public:
    using Cells = std::vector<std::unique_ptr<Cell>>;

    ParentMenu (const juce::String& captionText, const Cells* cellsToLayOut)
        : caption (captionText), cells (cellsToLayOut)
    {
        for (const auto& cell : *cells)
            addAndMakeVisible (*cell);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (captionColour);
        g.setFont (resources->montserratSemiBoldFont.withHeight ((float) getWidth() / 14.0f));
        g.drawText (caption, captionArea, juce::Justification::centredLeft, true);
    }

    void resized() override
    {
        const auto W = (float) getWidth(), H = (float) getHeight();
        captionArea = { 0, 0, (int) (0.3f * W), getHeight() };

        const auto n = (float) cells->size();
        if (cells->empty())
            return;

        const auto side = 0.6f * W / n;
        const auto gap = 0.1f * W / n;
        const auto y = juce::roundToInt ((H - side) * 0.5f);
        for (size_t i = 0; i < cells->size(); ++i)
        {
            const auto column = (float) i;
            (*cells)[i]->setBounds ((int) (column * side + 0.27f * W + column * gap), y, (int) side, (int) side);
        }
    }

    void setCaptionColour (juce::Colour colour) { captionColour = colour; }
    juce::Colour getCaptionColour() const { return captionColour; }

private:
    juce::SharedResourcePointer<EditorResources> resources;
    juce::Colour captionColour { 0xff22a3e0 };
    juce::String caption;
    juce::Rectangle<int> captionArea;
    const Cells* cells = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParentMenu)
};
