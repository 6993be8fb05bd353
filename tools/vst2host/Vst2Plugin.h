#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct _fstEffect;

// A small VST 2.4 host for one plug-in instance, written against the free fst interface: it
// loads the shared library, opens the effect and drives it the way a DAW does (names, parameters,
// speaker arrangements, resume/suspend, processReplacing). Plain C++ so that anything can use it.
class Vst2Plugin
{
public:
    // Loads the library and opens one instance; nullptr with a reason in `error` on failure.
    static std::unique_ptr<Vst2Plugin> load (const std::string& libraryPath, std::string& error);

    ~Vst2Plugin();

    std::string effectName() const;
    std::string vendorString() const;
    std::string productString() const;
    int vendorVersion() const;
    int uniqueId() const;
    int version() const;
    int category() const;
    int vstVersion() const;
    bool hasEditor() const;
    bool hasProgramChunks() const;
    bool canReplace() const;
    bool isSynth() const;

    // The plug-in's answer to a "canDo" string: 1 yes, -1 no, 0 don't know.
    int canDo (const std::string& feature) const;

    int numInputs() const;
    int numOutputs() const;
    int numPrograms() const;
    int currentProgram() const;
    std::string programName (int index) const;

    int numParameters() const;
    std::string parameterName (int index) const;
    std::string parameterLabel (int index) const;
    std::string parameterDisplay (int index) const;
    float parameter (int index) const;
    void setParameter (int index, float normalisedValue);

    // Sets a parameter from text through the plug-in's own text-to-value function.
    bool setParameterFromText (int index, const std::string& text);

    // Asks the plug-in to take these channel counts on its main input and output (mono and stereo
    // by name, anything else as user-defined); only valid while suspended.
    bool setSpeakerArrangement (int inputChannels, int outputChannels);

    // What the host answers when the plug-in asks how it is processing: offline (a render that
    // runs faster than real time) or in real time, the default.
    void setOffline (bool shouldBeOffline);

    // Whether the transport the plug-in is shown plays, moving on with each block, or stands still
    // where it is; preparing starts it playing at its start. Between blocks.
    void setTransportPlaying (bool playing);

    // Sets rate and block size and resumes; process() may be called until release().
    void prepare (double sampleRate, int maximumBlockSize);
    void release();
    bool isPrepared() const noexcept { return prepared; }

    // numInputs() input and numOutputs() output channel pointers, numSamples each.
    void process (float** inputs, float** outputs, int numSamples);

    // The plug-in's saved state (its "chunk"), and restoring it: the whole bank's, or with
    // currentProgramOnly the current program's (index 1), as a host saves one preset.
    std::vector<char> getChunk (bool currentProgramOnly = false) const;
    void setChunk (const std::vector<char>& chunk, bool currentProgramOnly = false);

    // Parameter changes the plug-in reported to the host since it was opened.
    int automationCount() const noexcept;

    // The editor: its size as the plug-in reports it before opening (false when it has none),
    // opening it into a host window (an X window id on Linux), the idle calls that let it handle
    // its events, and closing it.
    bool editorSize (int& width, int& height);
    bool openEditor (void* parentWindow);
    void idleEditor();
    void closeEditor();

    // Answers the editor's requests for another window size (audioMasterSizeWindow): the host
    // resizes its window and returns true. Without one the host says it cannot resize.
    void onSizeWindow (std::function<bool (int width, int height)> resize);

    Vst2Plugin (const Vst2Plugin&) = delete;
    Vst2Plugin& operator= (const Vst2Plugin&) = delete;

private:
    struct State;

    explicit Vst2Plugin (std::unique_ptr<State>);

    std::intptr_t dispatch (int opcode, int index = 0, std::intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) const;
    std::string dispatchString (int opcode, int index = 0) const;

    std::unique_ptr<State> state;
    bool prepared = false;
};
