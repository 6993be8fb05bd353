/*
 * Adapts Vst2Plugin to HostedPluginEditor, forwarding each call and widening the host's stereo
 * buffers to eight channel pointers.
 */
#include "tests/host/windows/Vst2HostedEditor.h"

#include <juce_core/juce_core.h>

std::unique_ptr<HostedPluginEditor> Vst2HostedEditor::load (const std::wstring& path, std::string& error)
{
    auto plugin = Vst2Plugin::load (juce::String (path.c_str()).toStdString(), error);
    if (plugin == nullptr)
        return nullptr;

    // Looks up the module Vst2Plugin::load already loaded under this path instead of loading it
    // again.
    auto* binary = GetModuleHandleW (path.c_str());
    return std::unique_ptr<HostedPluginEditor> (new Vst2HostedEditor (std::move (plugin), binary));
}

Vst2HostedEditor::Vst2HostedEditor (std::unique_ptr<Vst2Plugin> p, HMODULE m) : plugin (std::move (p)), binary (m) {}

void Vst2HostedEditor::prepare (double sampleRate, int maximumBlockSize)
{
    plugin->prepare (sampleRate, maximumBlockSize);
}

void Vst2HostedEditor::process (float** inputs, float** outputs, int numSamples)
{
    // Stereo in and out; any further inputs (the side chain) get silence, further outputs go to
    // a spare buffer.
    constexpr int kMostChannels = 8;
    float* ins[kMostChannels];
    float* outs[kMostChannels];
    for (int c = 0; c < kMostChannels; ++c)
    {
        // Channels 2 to 7 share the one silence and one spare buffer, each 4096 floats, so
        // numSamples must not exceed 4096.
        ins[c] = c < 2 ? inputs[c] : silence;
        outs[c] = c < 2 ? outputs[c] : spare;
    }

    plugin->process (ins, outs, numSamples);
}

void Vst2HostedEditor::release()
{
    plugin->release();
}

bool Vst2HostedEditor::createEditor (int& width, int& height)
{
    // hasEditor is checked first, so a plug-in without an editor is never asked for its size.
    return plugin->hasEditor() && plugin->editorSize (width, height);
}

bool Vst2HostedEditor::attachEditor (HWND parent, std::function<bool (int, int)> resizeHost)
{
    // The callback is set before opening, so size requests made while the editor opens reach the
    // host.
    plugin->onSizeWindow (std::move (resizeHost));
    return plugin->openEditor (parent);
}

void Vst2HostedEditor::idle()
{
    plugin->idleEditor();
}

void Vst2HostedEditor::closeEditor()
{
    plugin->closeEditor();
    // Cleared after closing, so no later request reaches a host window that may be gone.
    plugin->onSizeWindow ({});
}
