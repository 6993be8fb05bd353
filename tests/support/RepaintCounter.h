#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

// Counts the repaints a component asks for, window or not: a cached image installed on the
// component is where every repaint request lands. While it is installed the component paints
// nothing, so declare the counter after the component and let it go first.
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& componentToWatch) : component (componentToWatch)
    {
        component.setVisible (true);
        component.setCachedComponentImage (new Counter (count)); // the component owns it
        *count = 0;
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    int get() const { return *count; }
    void reset() { *count = 0; }

private:
    struct Counter : juce::CachedComponentImage
    {
        explicit Counter (std::shared_ptr<int> countToRaise) : raised (std::move (countToRaise)) {}
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { ++*raised; return true; }
        bool invalidate (const juce::Rectangle<int>&) override { ++*raised; return true; }
        void releaseResources() override {}
        std::shared_ptr<int> raised;
    };

    juce::Component& component;
    std::shared_ptr<int> count = std::make_shared<int> (0);
};
