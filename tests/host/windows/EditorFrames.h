#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "tests/host/windows/SwapBuffersTap.h"
#include "tools/theme_image_generator/ContactSheet.h"

// The frames a test read from a plug-in's editor, as pictures: what counts as drawn, and the PNG
// files (one per frame and a contact sheet) a person looks at.
class EditorFrames
{
public:
    explicit EditorFrames (juce::File folder, juce::String prefix);

    static juce::Image toImage (const SwapBuffersTap::Frame& frame);

    // Drawn, not flat: many colours, and the dark studio's mean brightness (neither black nor light).
    static bool looksDrawn (const juce::Image& image);

    // Writes <prefix>_<name>.png and keeps the frame for the contact sheet.
    void save (const juce::Image& image, const juce::String& name);

    // Writes <prefix>_contact_sheet.png: every saved frame, captioned.
    void writeContactSheet() const;

private:
    juce::File folder;
    juce::String prefix;
    ContactSheet sheet;
};
