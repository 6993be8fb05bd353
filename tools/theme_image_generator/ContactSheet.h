#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

// One labelled review picture of a whole image set: every image at a readable scale over a
// checkerboard (so transparency shows), plus optional composed previews.
class ContactSheet
{
public:
    ContactSheet (juce::String title, juce::Font labelFont);

    void add (const juce::String& caption, const juce::Image& image);

    juce::Image render() const;

private:
    struct Entry
    {
        juce::String caption;
        juce::Image image;
    };

    juce::String title;
    juce::Font labelFont;
    std::vector<Entry> entries;
};
