#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

// Points HOME and XDG_DOCUMENTS_DIR at a new temporary folder for its lifetime and removes the
// folder afterwards. Plain standard library so that it can run before JUCE starts.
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
        setenv ("HOME", folder.c_str(), 1);
        setenv ("XDG_DOCUMENTS_DIR", (folder / "Documents").c_str(), 1);
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (folder, ignored);
        if (! previousHome.empty())
            setenv ("HOME", previousHome.c_str(), 1);
    }

    const std::filesystem::path& path() const { return folder; }
    std::filesystem::path documents() const { return folder / "Documents"; }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::filesystem::path folder;
    std::string previousHome;
};
