# Debian's JUCE, SoundTouch and the system libraries Debian's JUCE expects.
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(Threads REQUIRED)

add_library(quellary_system_libraries INTERFACE)
add_library(quellary::system_libraries ALIAS quellary_system_libraries)

if(WIN32)
    include(WindowsLibraries)
    return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(SOUNDTOUCH REQUIRED IMPORTED_TARGET soundtouch)
pkg_check_modules(QUELLARY_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg zlib)

# Debian's JUCE uses the system codecs, but its CMake links only PNG and JPEG.
target_link_libraries(quellary_system_libraries INTERFACE
    PkgConfig::SOUNDTOUCH
    PkgConfig::QUELLARY_CODECS
    Threads::Threads
    ${CMAKE_DL_LIBS})
