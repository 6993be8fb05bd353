#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

// Points HOME and XDG_DOCUMENTS_DIR at a new temporary folder for its lifetime and removes the
// folder afterwards. Plain standard library so that it can run before JUCE starts.
// Windows takes the Documents folder from the shell, not from HOME: tests built for Windows run
// in a Wine prefix of their own instead.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        const auto* oldHome = std::getenv ("HOME");
        if (oldHome != nullptr)
            previousHome = oldHome;

        std::random_device random;
        folder = std::filesystem::temp_directory_path() / ("quellary-home-" + std::to_string (random()));
        std::filesystem::create_directories (folder / "Documents");
        setVariable ("HOME", folder.string());
        setVariable ("XDG_DOCUMENTS_DIR", (folder / "Documents").string());
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
        if (! previousHome.empty())
            setVariable ("HOME", previousHome);
    }

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path documents() const { return folder / "Documents"; }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    static void setVariable (const char* name, const std::string& value)
    {
       #ifdef _WIN32
        _putenv_s (name, value.c_str());
       #else
        setenv (name, value.c_str(), 1);
       #endif
    }

    std::filesystem::path folder;
    std::string previousHome;
};
