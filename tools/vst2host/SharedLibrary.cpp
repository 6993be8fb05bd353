/*
 * Loads a shared library and finds exported functions in it. On Windows it uses LoadLibraryW,
 * GetProcAddress and FreeLibrary; elsewhere it uses dlopen, dlsym and dlclose. open is the only
 * way to build an object, and it reports any failure through its error argument. The destructor
 * unloads the library, so an address returned by symbol can be used only while its SharedLibrary
 * lives.
 */
#include "tools/vst2host/SharedLibrary.h"

#ifdef _WIN32
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace
{
#ifdef _WIN32
    std::wstring widen (const std::string& utf8)
    {
        // The first call passes no buffer and returns the UTF-16 length; the second call fills a
        // string of exactly that size. The sizes are explicit, so no terminator is counted or
        // written.
        const auto length = MultiByteToWideChar (CP_UTF8, 0, utf8.data(), (int) utf8.size(), nullptr, 0);
        std::wstring wide ((size_t) length, L'\0');
        MultiByteToWideChar (CP_UTF8, 0, utf8.data(), (int) utf8.size(), wide.data(), length);
        return wide;
    }

    std::string lastErrorText()
    {
        const auto code = GetLastError();
        char* text = nullptr;
        // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the text and store its address
        // in text, which is why &text is cast and freed with LocalFree; an unknown code yields
        // just "error N".
        FormatMessageA (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                        nullptr, code, 0, reinterpret_cast<char*> (&text), 0, nullptr);
        std::string message = text != nullptr ? text : "";
        LocalFree (text);
        while (! message.empty() && (message.back() == '\n' || message.back() == '\r'))
            message.pop_back();
        return "error " + std::to_string (code) + (message.empty() ? "" : ": " + message);
    }
#endif
}

std::unique_ptr<SharedLibrary> SharedLibrary::open (const std::string& path, std::string& error)
{
   #ifdef _WIN32
    void* handle = LoadLibraryW (widen (path).c_str());
    if (handle == nullptr)
        error = "Cannot load " + path + ": " + lastErrorText();
   #else
    // RTLD_NOW resolves every undefined symbol at load, so a missing dependency fails here instead
    // of at a later call; RTLD_LOCAL keeps the plug-in's symbols out of libraries loaded
    // afterwards.
    void* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const auto* reason = dlerror();
        error = "Cannot load " + path + ": " + (reason != nullptr ? reason : "unknown error");
    }
   #endif

    // The constructor is private, so std::make_unique cannot reach it and the object is built with
    // new.
    return handle != nullptr ? std::unique_ptr<SharedLibrary> (new SharedLibrary (handle)) : nullptr;
}

SharedLibrary::SharedLibrary (void* h) : handle (h) {}

SharedLibrary::~SharedLibrary()
{
   #ifdef _WIN32
    FreeLibrary (static_cast<HMODULE> (handle));
   #else
    dlclose (handle);
   #endif
}

void* SharedLibrary::symbol (const char* name) const
{
   #ifdef _WIN32
    return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (handle), name));
   #else
    return dlsym (handle, name);
   #endif
}
