/*
 * Hosts one VST2 effect. load finds the entry point, calls it with the static hostCallback, and
 * pairs the returned AEffect with a State that answers the plug-in's requests to the host.
 * hostCallback finds that State through effect->user, or through the thread-local opening pointer
 * during the entry call, and answers from its time info, automation counter, offline flag and
 * resize callback. Most public methods forward to the effect's dispatcher or function pointers.
 * prepare must come before process, and the transport moves on only in process.
 */
#include "tools/vst2host/Vst2Plugin.h"
#include "tools/vst2host/SharedLibrary.h"

#include <pluginterfaces/fst/aeffectx.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
    using EntryPoint = AEffect* (*) (audioMasterCallback);

    // Together with the 4/4 signature, this tempo sets how advanceTransport turns samples into
    // quarter notes and bars.
    constexpr double kHostTempo = 120.0;

    // Large enough for every string JUCE or any other client writes (they overrun the official sizes).
    constexpr size_t kStringBufferSize = 512;

    constexpr const char* kHostVendor = "Saldeno Studio";
    constexpr const char* kHostProduct = "Quellary Test Host";

    // A speaker arrangement with room for the channels it names; the interface declares the
    // speaker array without a size.
    struct SpeakerArrangementStorage
    {
        // Room is made for at least eight speakers even for fewer channels; unused entries stay
        // zeroed. Stereo speakers become L and R, while every other count marks each speaker as
        // kSpeakerM.
        explicit SpeakerArrangementStorage (int numChannels)
            : bytes (sizeof (VstSpeakerArrangement) + sizeof (VstSpeakerProperties) * (size_t) std::max (numChannels, 8), 0)
        {
            auto* arrangement = get();
            arrangement->numChannels = numChannels;
            arrangement->type = numChannels == 1 ? kSpeakerArrMono
                              : numChannels == 2 ? kSpeakerArrStereo
                                                 : kSpeakerArrUserDefined;

            for (int c = 0; c < numChannels; ++c)
                arrangement->speakers[c].type = numChannels == 2 ? (c == 0 ? kSpeakerL : kSpeakerR) : kSpeakerM;
        }

        // The pointer stays valid only while this storage lives and bytes is not resized.
        VstSpeakerArrangement* get() { return reinterpret_cast<VstSpeakerArrangement*> (bytes.data()); }

        std::vector<char> bytes;
    };
}

// The plug-in holds this object's address in effect->user and a pointer to timeInfo, so it must
// outlive the effect. The atomics let the plug-in's threads and the host read and write without a
// data race.
struct Vst2Plugin::State
{
    std::unique_ptr<SharedLibrary> library;
    AEffect* effect = nullptr;
    VstTimeInfo timeInfo {};
    std::atomic<int> automations { 0 };
    std::function<bool (int, int)> sizeWindow;
    std::atomic<bool> offline { false };

    // The plug-in may call back before it has handed out its effect (JUCE asks for the host's
    // version from inside the entry point); calls without a known effect go to the instance
    // being opened on this thread.
    static thread_local State* opening;

    static VstIntPtr hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt)
    {
        // effect->user is set only after the entry point returns, so until then requests fall back
        // to the instance being opened.
        auto* self = effect != nullptr && effect->user != nullptr ? static_cast<State*> (effect->user) : opening;
        return self != nullptr ? self->answer (opcode, index, value, ptr, opt) : answerWithoutState (opcode);
    }

    static VstIntPtr answerWithoutState (int opcode)
    {
        // Without a State the host still reports its VST version, and every other request gets 0.
        return opcode == audioMasterVersion ? kVstVersion : 0;
    }

    VstIntPtr answer (int opcode, int index, VstIntPtr value, void* ptr, float)
    {
        switch (opcode)
        {
            case audioMasterVersion:                return kVstVersion;
            case audioMasterAutomate:               automations.fetch_add (1, std::memory_order_relaxed); return 0;
            // The plug-in reads the host's own timeInfo through this pointer; it stays valid as
            // long as the State and changes after each process call.
            case audioMasterGetTime:                return reinterpret_cast<VstIntPtr> (&timeInfo);
            // The rate is truncated to an integer, so 44100.0 becomes 44100.
            case audioMasterGetSampleRate:          return (VstIntPtr) timeInfo.sampleRate;
            case audioMasterGetCurrentProcessLevel: return offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;
            case audioMasterGetVendorVersion:       return 1;
            case audioMasterGetVendorString:        copyString (ptr, kHostVendor, kVstMaxVendorStrLen); return 1;
            case audioMasterGetProductString:       copyString (ptr, kHostProduct, kVstMaxProductStrLen); return 1;
            // The host claims the sizeWindow capability only while a resize callback is installed.
            case audioMasterCanDo:                  return hostCanDo (static_cast<const char*> (ptr), sizeWindow != nullptr);
            // index carries the width and value the height, as audioMasterSizeWindow passes them.
            case audioMasterSizeWindow:             return sizeWindow != nullptr && sizeWindow (index, (int) value) ? 1 : 0;
            default:                                return 0;
        }
    }

    static void copyString (void* destination, const char* text, size_t size)
    {
        if (destination == nullptr)
            return;

        auto* out = static_cast<char*> (destination);
        // strncpy leaves no terminator when text fills size - 1 bytes, so the last byte is set
        // explicitly; size must be at least 1.
        std::strncpy (out, text, size - 1);
        out[size - 1] = 0;
    }

    static VstIntPtr hostCanDo (const char* feature, bool resizesWindows)
    {
        if (feature == nullptr)
            return 0;

        if (resizesWindows && std::strcmp (feature, "sizeWindow") == 0)
            return 1;

        for (const auto* supported : { "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo" })
            if (std::strcmp (feature, supported) == 0)
                return 1;

        return 0;
    }

    void startTransport (double sampleRate)
    {
        // Resetting timeInfo puts samplePos and ppqPos back to 0; the flags tell the plug-in which
        // fields hold values and that the transport plays.
        timeInfo = {};
        timeInfo.sampleRate = sampleRate;
        timeInfo.tempo = kHostTempo;
        timeInfo.timeSigNumerator = 4;
        timeInfo.timeSigDenominator = 4;
        timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
    }

    void setTransportPlaying (bool playing)
    {
        if (playing)
            timeInfo.flags |= kVstTransportPlaying;
        else
            timeInfo.flags &= ~kVstTransportPlaying;
    }

    // At 44100 Hz and 120 BPM, samplePos 110250 is 2.5 s, which gives ppqPos 5 and barStartPos 4.
    void advanceTransport (int numSamples)
    {
        // A transport that stands still stays where it is.
        if ((timeInfo.flags & kVstTransportPlaying) == 0)
            return;

        timeInfo.samplePos += numSamples;
        const auto quarterNotes = timeInfo.samplePos / timeInfo.sampleRate * timeInfo.tempo / 60.0;
        timeInfo.ppqPos = quarterNotes;
        // The cast truncates toward zero, rounding down to the first quarter note of the current
        // 4/4 bar.
        timeInfo.barStartPos = 4.0 * (double) (long long) (quarterNotes / 4.0);
    }
};

thread_local Vst2Plugin::State* Vst2Plugin::State::opening = nullptr;

std::unique_ptr<Vst2Plugin> Vst2Plugin::load (const std::string& libraryPath, std::string& error)
{
    auto state = std::make_unique<State>();
    state->library = SharedLibrary::open (libraryPath, error);

    if (state->library == nullptr)
        return nullptr;

    // The "VSTPluginMain" export is tried first, then the older "main" export.
    auto entry = reinterpret_cast<EntryPoint> (state->library->symbol ("VSTPluginMain"));
    if (entry == nullptr)
        entry = reinterpret_cast<EntryPoint> (state->library->symbol ("main"));

    if (entry == nullptr)
    {
        error = libraryPath + " is not a VST2 plug-in (no VSTPluginMain)";
        return nullptr;
    }

    // The transport starts before the entry call so that time and sample-rate requests made from
    // inside it get 44100. opening is cleared afterwards so later calls on this thread without a
    // user do not reach this State.
    State::opening = state.get();
    state->startTransport (44100.0);
    auto* effect = entry (&State::hostCallback);
    State::opening = nullptr;

    // The magic check rejects anything that is not a VST2 effect. Returning here destroys state,
    // and with it the library.
    if (effect == nullptr || effect->magic != kEffectMagic)
    {
        error = libraryPath + " gave no valid effect";
        return nullptr;
    }

    // user is set before effOpen, so requests made during the open call find this State.
    effect->user = state.get();
    state->effect = effect;

    std::unique_ptr<Vst2Plugin> plugin (new Vst2Plugin (std::move (state)));
    plugin->dispatch (effOpen);
    return plugin;
}

Vst2Plugin::Vst2Plugin (std::unique_ptr<State> s) : state (std::move (s)) {}

// The effect is suspended if resumed and then closed while its code is still loaded; the library
// is unloaded only after that.
Vst2Plugin::~Vst2Plugin()
{
    release();
    dispatch (effClose);
    state->library.reset();
}

std::intptr_t Vst2Plugin::dispatch (int opcode, int index, std::intptr_t value, void* ptr, float opt) const
{
    return (std::intptr_t) state->effect->dispatcher (state->effect, opcode, index, (VstIntPtr) value, ptr, opt);
}

// The zeroed buffer is larger than the official string sizes. Forcing the last byte to 0 bounds
// the result even if the plug-in writes no terminator.
std::string Vst2Plugin::dispatchString (int opcode, int index) const
{
    char buffer[kStringBufferSize] {};
    dispatch (opcode, index, 0, buffer);
    buffer[kStringBufferSize - 1] = 0;
    return buffer;
}

std::string Vst2Plugin::effectName() const    { return dispatchString (effGetEffectName); }
std::string Vst2Plugin::vendorString() const  { return dispatchString (effGetVendorString); }
std::string Vst2Plugin::productString() const { return dispatchString (effGetProductString); }
int Vst2Plugin::vendorVersion() const         { return (int) dispatch (effGetVendorVersion); }
int Vst2Plugin::uniqueId() const              { return state->effect->uniqueID; }
int Vst2Plugin::version() const               { return state->effect->version; }
int Vst2Plugin::category() const              { return (int) dispatch (effGetPlugCategory); }
int Vst2Plugin::vstVersion() const            { return (int) dispatch (effGetVstVersion); }
bool Vst2Plugin::hasEditor() const            { return (state->effect->flags & effFlagsHasEditor) != 0; }
bool Vst2Plugin::hasProgramChunks() const     { return (state->effect->flags & effFlagsProgramChunks) != 0; }
bool Vst2Plugin::canReplace() const           { return (state->effect->flags & effFlagsCanReplacing) != 0; }
bool Vst2Plugin::isSynth() const              { return (state->effect->flags & effFlagsIsSynth) != 0; }

int Vst2Plugin::canDo (const std::string& feature) const
{
    return (int) dispatch (effCanDo, 0, 0, const_cast<char*> (feature.c_str()));
}

int Vst2Plugin::numInputs() const      { return state->effect->numInputs; }
int Vst2Plugin::numOutputs() const     { return state->effect->numOutputs; }
int Vst2Plugin::numPrograms() const    { return state->effect->numPrograms; }
int Vst2Plugin::currentProgram() const { return (int) dispatch (effGetProgram); }

std::string Vst2Plugin::programName (int index) const
{
    return dispatchString (effGetProgramNameIndexed, index);
}

int Vst2Plugin::numParameters() const { return state->effect->numParams; }

std::string Vst2Plugin::parameterName (int index) const    { return dispatchString (effGetParamName, index); }
std::string Vst2Plugin::parameterLabel (int index) const   { return dispatchString (effGetParamLabel, index); }
std::string Vst2Plugin::parameterDisplay (int index) const { return dispatchString (effGetParamDisplay, index); }

float Vst2Plugin::parameter (int index) const
{
    return state->effect->getParameter (state->effect, index);
}

void Vst2Plugin::setParameter (int index, float normalisedValue)
{
    state->effect->setParameter (state->effect, index, normalisedValue);
}

bool Vst2Plugin::setParameterFromText (int index, const std::string& text)
{
    return dispatch (effString2Parameter, index, 0, const_cast<char*> (text.c_str())) != 0;
}

bool Vst2Plugin::setSpeakerArrangement (int inputChannels, int outputChannels)
{
    SpeakerArrangementStorage input (inputChannels), output (outputChannels);
    // As effSetSpeakerArrangement expects, the input arrangement travels as an integer in value
    // and the output arrangement in ptr. Both exist only during this call.
    return dispatch (effSetSpeakerArrangement, 0, reinterpret_cast<std::intptr_t> (input.get()), output.get()) != 0;
}

void Vst2Plugin::setOffline (bool shouldBeOffline)
{
    state->offline = shouldBeOffline;
}

void Vst2Plugin::setTransportPlaying (bool playing)
{
    state->setTransportPlaying (playing);
}

// Suspending first means the rate and block size change while the plug-in is stopped. The rate
// goes in opt as a float, and effMainsChanged with 1 resumes it.
void Vst2Plugin::prepare (double sampleRate, int maximumBlockSize)
{
    release();
    state->startTransport (sampleRate);
    dispatch (effSetSampleRate, 0, 0, nullptr, (float) sampleRate);
    dispatch (effSetBlockSize, 0, maximumBlockSize);
    dispatch (effMainsChanged, 0, 1);
    prepared = true;
}

void Vst2Plugin::release()
{
    // When not prepared this does nothing, so the destructor and prepare can call it every time.
    if (! prepared)
        return;

    dispatch (effMainsChanged, 0, 0);
    prepared = false;
}

void Vst2Plugin::process (float** inputs, float** outputs, int numSamples)
{
    state->effect->processReplacing (state->effect, inputs, outputs, numSamples);
    // The transport moves on after the block, so the time info seen during processing describes
    // the block's start.
    state->advanceTransport (numSamples);
}

std::vector<char> Vst2Plugin::getChunk (bool currentProgramOnly) const
{
    void* data = nullptr;
    // The plug-in keeps ownership of the memory it points data at, so the bytes are copied at
    // once. A null pointer or a size of 0 or less gives an empty vector.
    const auto size = dispatch (effGetChunk, currentProgramOnly ? 1 : 0, 0, &data);

    if (data == nullptr || size <= 0)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    return { bytes, bytes + size };
}

void Vst2Plugin::setChunk (const std::vector<char>& chunk, bool currentProgramOnly)
{
    // The size goes in value and the bytes in ptr; const_cast is needed because the dispatcher
    // takes a non-const pointer.
    dispatch (effSetChunk, currentProgramOnly ? 1 : 0, (std::intptr_t) chunk.size(), const_cast<char*> (chunk.data()));
}

int Vst2Plugin::automationCount() const noexcept
{
    return state->automations.load (std::memory_order_relaxed);
}

bool Vst2Plugin::editorSize (int& width, int& height)
{
    ERect* rect = nullptr;
    // The plug-in writes the address of its own ERect into rect, so rect stays null when no size
    // is reported. The width is right minus left.
    dispatch (effEditGetRect, 0, 0, &rect);
    if (rect == nullptr)
        return false;

    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    return true;
}

bool Vst2Plugin::openEditor (void* parentWindow)
{
    return dispatch (effEditOpen, 0, 0, parentWindow) != 0;
}

void Vst2Plugin::idleEditor()
{
    dispatch (effEditIdle);
}

void Vst2Plugin::closeEditor()
{
    dispatch (effEditClose);
}

void Vst2Plugin::onSizeWindow (std::function<bool (int, int)> resize)
{
    // Replacing the callback also changes what hostCanDo reports for "sizeWindow".
    state->sizeWindow = std::move (resize);
}
