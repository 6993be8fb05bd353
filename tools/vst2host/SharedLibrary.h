#pragma once

#include <memory>
#include <string>

// A plug-in binary loaded into this process, the way hosts load one on each system: dlopen on
// Linux, LoadLibrary on Windows. The library stays loaded for the object's lifetime.
class SharedLibrary
{
public:
    // nullptr with the system's reason in `error` when the library cannot be loaded.
    static std::unique_ptr<SharedLibrary> open (const std::string& path, std::string& error);

    ~SharedLibrary();

    // The address of an exported function, nullptr when the library has none of that name.
    void* symbol (const char* name) const;

    // The system's handle (what dlopen or LoadLibrary returned), for entry points that take it.
    void* nativeHandle() const { return handle; }

    SharedLibrary (const SharedLibrary&) = delete;
    SharedLibrary& operator= (const SharedLibrary&) = delete;

private:
    explicit SharedLibrary (void* handle);

    void* handle;
};
