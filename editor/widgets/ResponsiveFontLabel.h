#pragma once

#include "editor/theme/EditorResources.h"

// A label whose text is always painted at half its height, centred, in its text colour.
class ResponsiveFontLabel : public juce::Label
{
public:
    ResponsiveFontLabel();

    void paint (juce::Graphics& g) override;
    void resized() override {}

private:
    juce::SharedResourcePointer<EditorResources> resources;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponsiveFontLabel)
};
