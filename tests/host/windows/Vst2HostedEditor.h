/*
 * Declares the VST2 side of HostedPluginEditor, made only through load() because the constructor
 * is private; it owns the Vst2Plugin and keeps the handle module() returns.
 */
#pragma once

#include <memory>
#include <string>

#include "tests/host/windows/HostedPluginEditor.h"
#include "tools/vst2host/Vst2Plugin.h"

// The VST2 through our own VST2 host: effEditGetRect, effEditOpen, effEditIdle, effEditClose,
// and audioMasterSizeWindow answered by the host's window.
class Vst2HostedEditor : public HostedPluginEditor
{
public:
    static std::unique_ptr<HostedPluginEditor> load (const std::wstring& path, std::string& error);

    HMODULE module() const override { return binary; }
    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (float** inputs, float** outputs, int numSamples) override;
    void release() override;
    bool createEditor (int& width, int& height) override;
    bool attachEditor (HWND parent, std::function<bool (int, int)> resizeHost) override;
    void idle() override;
    void closeEditor() override;

private:
    Vst2HostedEditor (std::unique_ptr<Vst2Plugin>, HMODULE);

    std::unique_ptr<Vst2Plugin> plugin;
    HMODULE binary;
    // Zero-initialised, 4096 samples each: the most that process() can hand to the extra channels.
    float silence[4096] {};
    float spare[4096] {};
};
