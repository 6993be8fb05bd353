/*
 * Loads the VST3 bundle's binary as a shared library, runs the platform's module entry and asks it
 * for its plug-in factory, as a host's scanner would. LoadedModule ties these steps to its
 * lifetime: the constructor opens, enters and fetches the factory, and the destructor undoes them
 * in reverse order. The test then checks the factory's vendor and flags and, through
 * IPluginFactory2, each class's category, id and descriptive strings, with hexOf turning class ids
 * into comparable text.
 */
#include <gtest/gtest.h>

#include "tests/host/PluginArtefacts.h"
#include "tools/vst2host/SharedLibrary.h"

#include <pluginterfaces/base/ipluginbase.h>

// The VST3 deliverable's factory read directly, byte for byte, as a host's scanner reads it.
namespace
{
    using GetFactoryFunction = Steinberg::IPluginFactory* (*)();

   #ifdef _WIN32
    // A Windows host calls InitDll after loading the binary and ExitDll before unloading it.
    using ModuleEntryFunction = bool (*)();
    using ModuleExitFunction = bool (*)();
    constexpr const char* moduleEntryName = "InitDll";
    constexpr const char* moduleExitName = "ExitDll";
    constexpr const char* binaryFolder = "Contents/x86_64-win";
    constexpr const char* binaryExtension = ".vst3";
    bool enter (ModuleEntryFunction entry, void*) { return entry(); }
   #else
    using ModuleEntryFunction = bool (*) (void*);
    using ModuleExitFunction = bool (*)();
    constexpr const char* moduleEntryName = "ModuleEntry";
    constexpr const char* moduleExitName = "ModuleExit";
    constexpr const char* binaryFolder = "Contents/x86_64-linux";
    constexpr const char* binaryExtension = ".so";
    // Elsewhere the module entry takes the library's native handle. enter hides the two
    // signatures, so the constructor calls both the same way.
    bool enter (ModuleEntryFunction entry, void* handle) { return entry (handle); }
   #endif

    // A class id as its 32 hex digits. Where ids are COM-compatible (Windows), the first eight
    // bytes hold a GUID's first three fields in little-endian order.
    juce::String hexOf (const Steinberg::TUID id)
    {
       #if COM_COMPATIBLE
        // Bytes 0–3 are reversed and the pairs 4–5 and 6–7 swapped. An id starting 01 02 03 04 05
        // 06 07 08 prints as 04030201 0605 0807, and the last eight bytes print unchanged.
        constexpr int byteOrder[] = { 3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15 };
       #else
        constexpr int byteOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
       #endif
        unsigned char bytes[sizeof (Steinberg::TUID)];
        for (size_t i = 0; i < sizeof (Steinberg::TUID); ++i)
            bytes[i] = (unsigned char) id[byteOrder[i]];
        // A group size of 0 puts no separators between the digits, so 16 bytes give 32 hex digits.
        // They are uppercased to match the expected strings.
        return juce::String::toHexString (bytes, (int) sizeof (bytes), 0).toUpperCase();
    }

    class LoadedModule
    {
    public:
        LoadedModule()
        {
            // For a bundle Name.vst3 this is Name.vst3/Contents/x86_64-linux/Name.so, or
            // Contents/x86_64-win/Name.vst3 on Windows.
            const auto binary = PluginArtefacts::vst3Bundle().getChildFile (binaryFolder)
                                    .getChildFile (PluginArtefacts::vst3Bundle().getFileNameWithoutExtension() + binaryExtension);
            library = SharedLibrary::open (binary.getFullPathName().toStdString(), error);
            // On a failed open, error holds the reason the test prints. entered stays false and
            // factory null, so the destructor does nothing.
            if (library == nullptr)
                return;

            auto entry = reinterpret_cast<ModuleEntryFunction> (library->symbol (moduleEntryName));
            auto getFactory = reinterpret_cast<GetFactoryFunction> (library->symbol ("GetPluginFactory"));
            entered = entry != nullptr && enter (entry, library->nativeHandle());

            // The factory is only requested once the entry function exists and returned true.
            if (entered && getFactory != nullptr)
                factory = getFactory();
        }

        ~LoadedModule()
        {
            // The factory is released before the module's exit runs. Both happen before the
            // library member closes, because members are destroyed after the destructor body.
            if (factory != nullptr)
                factory->release();

            // Exit is only called to pair with a successful entry.
            if (entered)
                if (auto exit = reinterpret_cast<ModuleExitFunction> (library->symbol (moduleExitName)))
                    exit();
        }

        std::unique_ptr<SharedLibrary> library;
        std::string error;
        bool entered = false;
        Steinberg::IPluginFactory* factory = nullptr;
    };
}

TEST (Vst3Factory, NamesTheVendorAndTwoClassesWithIdsFromTheManufacturerAndPluginCodes)
{
    LoadedModule module;
    ASSERT_NE (module.library, nullptr) << module.error;
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo;
    ASSERT_EQ (module.factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Saldeno Studio Ltd.");
    EXPECT_NE (factoryInfo.flags & Steinberg::PFactoryInfo::kUnicode, 0);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    const Steinberg::TUID factory2Id = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    // A successful queryInterface hands back a counted reference, which is released at the end.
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

    // getClassInfo2 is indexed, so the cases must be listed in the factory's class order.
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

    // Gives back the reference queryInterface added.
    factory2->release();
}
