#include <gtest/gtest.h>

#include "tests/host/PluginArtefacts.h"

#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

// The VST3 deliverable's factory read directly, byte for byte, as a host's scanner reads it.
namespace
{
    using ModuleEntryFunction = bool (*) (void*);
    using ModuleExitFunction = bool (*)();
    using GetFactoryFunction = Steinberg::IPluginFactory* (*)();

    juce::String hexOf (const Steinberg::TUID id)
    {
        return juce::String::toHexString (id, sizeof (Steinberg::TUID), 0).toUpperCase();
    }

    class LoadedModule
    {
    public:
        LoadedModule()
        {
            const auto binary = PluginArtefacts::vst3Bundle().getChildFile ("Contents/x86_64-linux")
                                    .getChildFile (PluginArtefacts::vst3Bundle().getFileNameWithoutExtension() + ".so");
            handle = dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
                return;

            auto entry = reinterpret_cast<ModuleEntryFunction> (dlsym (handle, "ModuleEntry"));
            auto getFactory = reinterpret_cast<GetFactoryFunction> (dlsym (handle, "GetPluginFactory"));
            entered = entry != nullptr && entry (handle);

            if (entered && getFactory != nullptr)
                factory = getFactory();
        }

        ~LoadedModule()
        {
            if (factory != nullptr)
                factory->release();

            if (entered)
                if (auto exit = reinterpret_cast<ModuleExitFunction> (dlsym (handle, "ModuleExit")))
                    exit();

            if (handle != nullptr)
                dlclose (handle);
        }

        void* handle = nullptr;
        bool entered = false;
        Steinberg::IPluginFactory* factory = nullptr;
    };
}

TEST (Vst3Factory, NamesTheVendorAndTwoClassesWithIdsFromTheManufacturerAndPluginCodes)
{
    LoadedModule module;
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (module.factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Saldeno Studio Ltd.");
    EXPECT_NE (factoryInfo.flags & Steinberg::PFactoryInfo::kUnicode, 0);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    const Steinberg::TUID factory2Id = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    ASSERT_EQ (module.factory->queryInterface (factory2Id, reinterpret_cast<void**> (&factory2)), Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    // "Manu" is 4D616E75 and "Qm1g" 516D3167; JUCE puts them after its own prefix for each class.
    struct ClassCase
    {
        const char* category;
        const char* classId;
    };

    const ClassCase classes[] = {
        { "Audio Module Class", "ABCDEF019182FAEB4D616E75516D3167" },
        { "Component Controller Class", "ABCDEF011234ABCD4D616E75516D3167" },
    };

    ASSERT_EQ (factory2->countClasses(), (Steinberg::int32) std::size (classes));

    for (int i = 0; i < (int) std::size (classes); ++i)
    {
        SCOPED_TRACE (classes[i].category);
        Steinberg::PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);

        EXPECT_STREQ (info.category, classes[i].category);
        EXPECT_EQ (hexOf (info.cid), classes[i].classId);
        EXPECT_STREQ (info.name, "Saldeno Studio Quellary");
        EXPECT_STREQ (info.vendor, "Saldeno Studio Ltd.");
        EXPECT_STREQ (info.version, "1.0.1");
        EXPECT_STREQ (info.subCategories, "Fx");
        // The VST3 SDK bundled with Debian's JUCE.
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2");
    }

    factory2->release();
}
