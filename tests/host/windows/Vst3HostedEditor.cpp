/*
 * Hosts a VST3 module directly through the SDK interfaces. load() opens the library, calls
 * InitDll, gets the factory, creates the first audio-effect component and its edit controller,
 * connects them, and hands everything to a State owned by the editor. prepare, process and release
 * drive IAudioProcessor; createEditor, attachEditor and closeEditor drive one IPlugView, whose
 * frame passes size requests on to the host's callback. A failure in load() sets error and returns
 * null, and the partly built State's destructor undoes what was done.
 */
#include "tests/host/windows/Vst3HostedEditor.h"

// The interface ids are defined once, here, for the interfaces this host uses (the macro must
// be set before the SDK's first header).
#define INIT_CLASS_IID
#include <pluginterfaces/base/funknown.cpp>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#undef INIT_CLASS_IID

#include "tools/vst2host/SharedLibrary.h"

#include <juce_core/juce_core.h>

#include <cstring>

using namespace Steinberg;

namespace
{
    using GetFactoryFunction = IPluginFactory* (PLUGIN_API*) ();
    using ModuleFunction = bool (PLUGIN_API*) ();

    // UTF-16, the form getName copies into the plug-in's String128.
    constexpr const char16_t* kHostName = u"Quellary Test Host";

    // The host's objects live as long as the host: counting references to them is not needed.
    template <typename Interface>
    class HostObject : public Interface
    {
    public:
        // This object answers FUnknown and its one wrapped interface; anything else gets null and
        // kNoInterface.
        tresult PLUGIN_API queryInterface (const TUID asked, void** object) override
        {
            if (FUnknownPrivate::iidEqual (asked, FUnknown::iid) || FUnknownPrivate::iidEqual (asked, Interface::iid))
            {
                *object = this;
                return kResultOk;
            }

            *object = nullptr;
            return kNoInterface;
        }

        // Counts are fixed at 1 because these objects are State members, destroyed with it and
        // never by release.
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    };

    class HostApplication : public HostObject<Vst::IHostApplication>
    {
    public:
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            // 18 characters plus the terminator fit well inside String128's 128 units.
            std::memcpy (name, kHostName, (std::char_traits<char16_t>::length (kHostName) + 1) * sizeof (char16_t));
            return kResultOk;
        }

        // The host creates nothing on request, so a plug-in asking it for objects such as messages
        // gets none.
        tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
        {
            *object = nullptr;
            return kNotImplemented;
        }
    };

    class PlugFrame : public HostObject<IPlugFrame>
    {
    public:
        std::function<bool (int, int)> resizeHost;

        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) override
        {
            // A request is refused with no view, no size, no callback, or when the host reports it
            // could not resize; only after the host window has changed is the view told its new
            // size.
            if (view == nullptr || newSize == nullptr || ! resizeHost || ! resizeHost (newSize->getWidth(), newSize->getHeight()))
                return kResultFalse;

            view->onSize (newSize);
            return kResultTrue;
        }
    };

    template <typename Function>
    Function exported (const SharedLibrary& library, const char* name)
    {
        // Callers test the result for null before calling it.
        return reinterpret_cast<Function> (library.symbol (name));
    }

    template <typename Interface>
    Interface* queried (FUnknown* object)
    {
        void* result = nullptr;
        // On failure the result is null; on success the reference queryInterface handed out is
        // later given back by releaseAndClear.
        if (object == nullptr || object->queryInterface (Interface::iid, &result) != kResultOk)
            return nullptr;
        return static_cast<Interface*> (result);
    }

    template <typename Interface>
    void releaseAndClear (Interface*& object)
    {
        if (object != nullptr)
            object->release();
        object = nullptr;
    }
}

struct Vst3HostedEditor::State
{
    // First, so that it is freed last.
    std::unique_ptr<SharedLibrary> library;
    // Records that InitDll succeeded, so ExitDll is called only then.
    bool entered = false;
    IPluginFactory* factory = nullptr;
    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IAudioProcessor* processor = nullptr;
    Vst::IConnectionPoint* componentConnection = nullptr;
    Vst::IConnectionPoint* controllerConnection = nullptr;
    IPlugView* view = nullptr;
    // host and frame outlive the destructor body, so the plug-in can still reach them while it is
    // terminated.
    HostApplication host;
    PlugFrame frame;
    // Set by prepare and cleared by release, so deactivation happens once.
    bool active = false;

    ~State()
    {
        // Disconnects only when both points were obtained, matching the connect in load.
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }

        // Teardown runs in reverse of load: connection points, processor, controller, component,
        // factory, then ExitDll; the library is unloaded last, as the first member.
        releaseAndClear (componentConnection);
        releaseAndClear (controllerConnection);
        releaseAndClear (processor);

        if (controller != nullptr)
            controller->terminate();
        releaseAndClear (controller);

        if (component != nullptr)
            component->terminate();
        releaseAndClear (component);
        releaseAndClear (factory);

        if (entered)
            if (auto exit = exported<ModuleFunction> (*library, "ExitDll"))
                exit();
    }
};

std::unique_ptr<HostedPluginEditor> Vst3HostedEditor::load (const std::wstring& binary, std::string& error)
{
    auto state = std::make_unique<State>();
    state->library = SharedLibrary::open (juce::String (binary.c_str()).toStdString(), error);
    if (state->library == nullptr)
        return nullptr;

    auto entry = exported<ModuleFunction> (*state->library, "InitDll");
    auto getFactory = exported<GetFactoryFunction> (*state->library, "GetPluginFactory");
    // GetPluginFactory is called only after InitDll returned true; a missing InitDll counts as
    // failure.
    state->entered = entry != nullptr && entry();
    state->factory = state->entered && getFactory != nullptr ? getFactory() : nullptr;
    if (state->factory == nullptr)
    {
        error = "the module gave no factory";
        return nullptr;
    }

    // Stops at the first audio-effect class: if class 0 is a controller and class 1 an effect,
    // class 1 is created.
    for (int32 i = 0; i < state->factory->countClasses() && state->component == nullptr; ++i)
    {
        PClassInfo info;
        if (state->factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            state->factory->createInstance (info.cid, Vst::IComponent::iid, reinterpret_cast<void**> (&state->component));
    }

    if (state->component == nullptr || state->component->initialize (&state->host) != kResultOk)
    {
        error = "the factory made no audio component";
        return nullptr;
    }

    // The controller is the class the component names, made by the same factory and given the same
    // host.
    TUID controllerId;
    if (state->component->getControllerClassId (controllerId) != kResultOk
        || state->factory->createInstance (controllerId, Vst::IEditController::iid, reinterpret_cast<void**> (&state->controller)) != kResultOk
        || state->controller == nullptr || state->controller->initialize (&state->host) != kResultOk)
    {
        error = "the factory made no edit controller";
        return nullptr;
    }

    state->componentConnection = queried<Vst::IConnectionPoint> (state->component);
    state->controllerConnection = queried<Vst::IConnectionPoint> (state->controller);
    // Connected only when both sides offer IConnectionPoint; otherwise the two run without
    // exchanging messages.
    if (state->componentConnection != nullptr && state->controllerConnection != nullptr)
    {
        state->componentConnection->connect (state->controllerConnection);
        state->controllerConnection->connect (state->componentConnection);
    }

    // The processor is the component itself, reached through its other interface.
    state->processor = queried<Vst::IAudioProcessor> (state->component);
    if (state->processor == nullptr)
    {
        error = "the component is no audio processor";
        return nullptr;
    }

    return std::unique_ptr<HostedPluginEditor> (new Vst3HostedEditor (std::move (state)));
}

Vst3HostedEditor::Vst3HostedEditor (std::unique_ptr<State> s) : state (std::move (s)) {}

Vst3HostedEditor::~Vst3HostedEditor()
{
    // The view is closed before deactivation; State's destructor then tears the rest down.
    closeEditor();
    release();
}

HMODULE Vst3HostedEditor::module() const
{
    return static_cast<HMODULE> (state->library->nativeHandle());
}

void Vst3HostedEditor::prepare (double sampleRate, int maximumBlockSize)
{
    // One stereo bus in and one out; the result of the request is not checked.
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    state->processor->setBusArrangements (&stereo, 1, &stereo, 1);

    // The fields are process mode, sample size, largest block and rate, in that order.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maximumBlockSize, sampleRate };
    // Setup comes before activation and processing starts last, the order VST3 requires.
    state->processor->setupProcessing (setup);
    state->component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    state->component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    state->component->setActive (true);
    state->processor->setProcessing (true);
    state->active = true;
}

void Vst3HostedEditor::process (float** inputs, float** outputs, int numSamples)
{
    Vst::AudioBusBuffers input;
    input.numChannels = 2;
    input.channelBuffers32 = inputs;
    Vst::AudioBusBuffers output;
    output.numChannels = 2;
    output.channelBuffers32 = outputs;

    // Only the audio buses are filled; parameter changes, events and process context keep
    // ProcessData's defaults.
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    state->processor->process (data);
}

void Vst3HostedEditor::release()
{
    // Does nothing unless prepare ran, so the destructor may always call it.
    if (! state->active)
        return;

    state->processor->setProcessing (false);
    state->component->setActive (false);
    state->active = false;
}

bool Vst3HostedEditor::createEditor (int& width, int& height)
{
    // Any earlier view is closed first, so at most one view is held.
    closeEditor();
    state->view = state->controller->createView (Vst::ViewType::kEditor);
    // A view that cannot use HWND stays held until closeEditor or the destructor releases it.
    if (state->view == nullptr || state->view->isPlatformTypeSupported (kPlatformTypeHWND) != kResultTrue)
        return false;

    // The frame is set before the size is read, so any resize request from then on has somewhere
    // to go.
    state->view->setFrame (&state->frame);
    ViewRect size;
    if (state->view->getSize (&size) != kResultOk)
        return false;

    width = size.getWidth();
    height = size.getHeight();
    return true;
}

bool Vst3HostedEditor::attachEditor (HWND parent, std::function<bool (int, int)> resizeHost)
{
    state->frame.resizeHost = std::move (resizeHost);
    // The callback is stored even when there is no view to attach.
    return state->view != nullptr && state->view->attached (parent, kPlatformTypeHWND) == kResultOk;
}

void Vst3HostedEditor::closeEditor()
{
    if (state->view == nullptr)
        return;

    // removed() comes before the frame is cleared and the view released; the callback is dropped
    // last.
    state->view->removed();
    state->view->setFrame (nullptr);
    releaseAndClear (state->view);
    state->frame.resizeHost = {};
}
