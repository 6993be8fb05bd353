#pragma once

#include <set>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/MessagePump.h"
#include "tests/support/XServer.h"

// A hosted plug-in's editor shown the way a DAW shows it: in its own top-level window on the
// desktop, with the message loop pumped while a test waits. What a test checks is what a user
// would see and do: pixels are read back from the X server and the pointer moves through XTEST.
class HostedEditorWindow
{
public:
    explicit HostedEditorWindow (juce::AudioPluginInstance& instance, juce::Point<int> position = { 40, 30 })
    {
        editor.reset (instance.createEditorIfNeeded());
        if (editor == nullptr)
            return;

        editor->setTopLeftPosition (position);
        editor->addToDesktop (0);
        editor->setVisible (true);
        MessagePump::run (100);
    }

    ~HostedEditorWindow()
    {
        editor.reset();
        MessagePump::run (50);
    }

    juce::AudioProcessorEditor* get() const { return editor.get(); }

    // How long a test waits for a window to answer: windows open slowly on a loaded machine.
    static constexpr int patienceMilliseconds = 15000;

    bool waitForSize (int width, int height)
    {
        return MessagePump::runUntil ([&] { return editor->getWidth() == width && editor->getHeight() == height; }, patienceMilliseconds);
    }

    // The editor's area of the screen as the X server shows it.
    juce::Image capture() const
    {
        const auto area = editor->getScreenBounds();
        const auto pixels = XServer::captureScreen (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        juce::Image image (juce::Image::ARGB, juce::jmax (1, pixels.width), juce::jmax (1, pixels.height), true);

        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                image.setPixelAt (x, y, juce::Colour (pixels.at (x, y)));

        return image;
    }

    // Something has been drawn: many colours, and not black almost everywhere.
    static bool looksDrawn (const juce::Image& image)
    {
        std::set<juce::uint32> colours;
        int dark = 0, total = 0;

        for (int y = 0; y < image.getHeight(); y += 4)
        {
            for (int x = 0; x < image.getWidth(); x += 4)
            {
                const auto c = image.getPixelAt (x, y);
                colours.insert (c.getARGB());
                dark += (c.getRed() < 6 && c.getGreen() < 6 && c.getBlue() < 6) ? 1 : 0;
                ++total;
            }
        }

        return colours.size() > 100 && dark < total * 9 / 10;
    }

    bool waitUntilDrawn()
    {
        return MessagePump::runUntil ([this] { return looksDrawn (capture()); }, patienceMilliseconds);
    }

    // The pointer, at positions in the editor, as a user moves it.
    juce::Point<int> onScreen (juce::Point<int> inEditor) const { return editor->getScreenPosition() + inEditor; }

    void click (juce::Point<int> inEditor)
    {
        const auto at = onScreen (inEditor);
        XServer::movePointer (at.x, at.y);
        MessagePump::run (50);
        XServer::pressButton (1);
        MessagePump::run (50);
        XServer::releaseButton (1);
        MessagePump::run (50);
    }

    void drag (juce::Point<int> from, juce::Point<int> to, int steps)
    {
        const auto start = onScreen (from);
        XServer::movePointer (start.x, start.y);
        MessagePump::run (50);
        XServer::pressButton (1);
        MessagePump::run (50);

        for (int i = 1; i <= steps; ++i)
        {
            const auto at = start + (to - from) * i / steps;
            XServer::movePointer (at.x, at.y);
            MessagePump::run (20);
        }

        XServer::releaseButton (1);
        MessagePump::run (100);
    }

    // The window an OpenGL context attached to the plug-in's editor draws into, 0 when there is
    // none. The context puts a window of its own over the editor's, covering it and taking no
    // input, as no window of JUCE's peers does.
    unsigned long openGLSurface() const
    {
        auto* peer = editor->getPeer();
        if (peer == nullptr)
            return 0;

        for (const auto& window : XServer::windowsBelow ((unsigned long) peer->getNativeHandle()))
            if (window.viewable && ! window.takesInput && ! window.hasChildren && window.width == editor->getWidth()
                && window.height == editor->getHeight())
                return window.id;

        return 0;
    }

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
