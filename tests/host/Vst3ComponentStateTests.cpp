#include <gtest/gtest.h>

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

#include "tests/host/Vst3DamagedStates.h"
#include "tests/support/TemporaryHome.h"

// The built VST3 loaded without JUCE on the host side, as a plain host loads it, so that this test
// also builds with the sanitized plug-in (scripts/sanitized-tests.sh): the sanitizers then see
// every read that the VST3 client and the plug-in make of a damaged state.
namespace
{
    const Steinberg::TUID componentInterface = INLINE_UID (0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

    // The module stays mapped until the process ends, as in a host that never unloads: JUCE's
    // threads may outlive ModuleExit by a moment.
    struct LoadedModule
    {
        explicit LoadedModule (const char* path)
        {
            handle = dlopen (path, RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
            {
                error = dlerror();
                return;
            }

            if (auto* entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry")); entry != nullptr)
                entry (handle);
            if (auto* getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (dlsym (handle, "GetPluginFactory")); getFactory != nullptr)
                factory = getFactory();
        }

        ~LoadedModule()
        {
            if (factory != nullptr)
                factory->release();
            if (handle != nullptr)
                if (auto* exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")); exit != nullptr)
                    exit();
        }

        Steinberg::Vst::IComponent* createComponent() const
        {
            for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
            {
                Steinberg::PClassInfo info {};
                if (factory->getClassInfo (i, &info) != Steinberg::kResultOk || std::string (info.category) != "Audio Module Class")
                    continue;

                void* component = nullptr;
                if (factory->createInstance (info.cid, componentInterface, &component) == Steinberg::kResultOk)
                    return static_cast<Steinberg::Vst::IComponent*> (component);
            }
            return nullptr;
        }

        void* handle = nullptr;
        Steinberg::IPluginFactory* factory = nullptr;
        std::string error;
    };

    // Another session's state: the first digit of one value changed, which keeps the text's length.
    std::vector<char> withOtherValue (std::vector<char> state, const std::string& attribute)
    {
        const auto name = " " + attribute + "=\"";
        const auto at = std::search (state.begin(), state.end(), name.begin(), name.end());
        if (at != state.end())
        {
            auto& digit = *(at + (std::ptrdiff_t) name.size());
            digit = digit == '0' ? '1' : '0';
        }
        return state;
    }
}

TEST (Vst3Component, DamagedStatesRestoreNothing)
{
    TemporaryHome home;
    LoadedModule module (QUELLARY_VST3_LIBRARY);
    ASSERT_NE (module.factory, nullptr) << module.error;

    auto* component = module.createComponent();
    ASSERT_NE (component, nullptr);
    ASSERT_EQ (component->initialize (nullptr), Steinberg::kResultOk);

    const auto before = Vst3DamagedStates::save (*component);
    const auto layout = Vst3DamagedStates::Layout::of (before);
    ASSERT_TRUE (layout.has_value()) << "no trailer at the state's end";
    const auto state = Vst3DamagedStates::withBypassOn (withOtherValue (before, "drywet"), *layout);
    ASSERT_TRUE (state.has_value()) << "no bypass, off, in the trailer";

    EXPECT_EQ (Vst3DamagedStates::casesThatRestoredSomething (*component, *state, *layout), std::vector<std::string> {});

    // Whole, the state restores: its value and the bypass.
    Vst3DamagedStates::restore (*component, *state);
    const auto after = Vst3DamagedStates::save (*component);
    EXPECT_NE (after, before);
    EXPECT_EQ (std::vector<char> (after.end() - (std::ptrdiff_t) (before.size() - layout->trailerAt), after.end()),
               std::vector<char> (state->begin() + (std::ptrdiff_t) layout->trailerAt, state->end()));

    component->terminate();
    component->release();
}
