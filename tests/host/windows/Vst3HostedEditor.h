#pragma once

#include <memory>
#include <string>

#include "tests/host/windows/HostedPluginEditor.h"

// The VST3 through the SDK's interfaces alone, as a Windows DAW drives it: InitDll, the factory,
// component and controller connected, IAudioProcessor for audio, and the editor as an IPlugView
// on an HWND whose IPlugFrame::resizeView the host honours.
class Vst3HostedEditor : public HostedPluginEditor
{
public:
    // `binary` is the .vst3 module inside the bundle.
    static std::unique_ptr<HostedPluginEditor> load (const std::wstring& binary, std::string& error);
    ~Vst3HostedEditor() override;

    HMODULE module() const override;
    void prepare (double sampleRate, int maximumBlockSize) override;
    void process (float** inputs, float** outputs, int numSamples) override;
    void release() override;
    bool createEditor (int& width, int& height) override;
    bool attachEditor (HWND parent, std::function<bool (int, int)> resizeHost) override;
    void idle() override {}
    void closeEditor() override;

private:
    struct State;

    explicit Vst3HostedEditor (std::unique_ptr<State>);

    std::unique_ptr<State> state;
};
