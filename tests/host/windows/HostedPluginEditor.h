#pragma once

#include <windows.h>

#include <functional>

// One plug-in instance and its editor as a Windows host drives them, the same way for both
// formats: audio on any one thread, the editor on the message thread, size requests from the
// editor answered through `resizeHost`.
class HostedPluginEditor
{
public:
    virtual ~HostedPluginEditor() = default;

    // The loaded plug-in binary.
    virtual HMODULE module() const = 0;

    // Stereo in and out at this rate and largest block; process() may run until release().
    virtual void prepare (double sampleRate, int maximumBlockSize) = 0;
    virtual void process (float** inputs, float** outputs, int numSamples) = 0;
    virtual void release() = 0;

    // Prepares the editor and answers the size it asks for, before there is a window.
    virtual bool createEditor (int& width, int& height) = 0;
    // Opens the editor into the host's window; its size requests reach `resizeHost`, which
    // resizes the window and answers whether it did.
    virtual bool attachEditor (HWND parent, std::function<bool (int width, int height)> resizeHost) = 0;
    // What the host calls while the editor is open, between message rounds.
    virtual void idle() = 0;
    virtual void closeEditor() = 0;
};
