# JUCE's VST2 client includes pluginterfaces/vst2.x/aeffect.h and aeffectx.h. Debian's fst-dev
# provides a free interface under pluginterfaces/fst; two one-line headers in the build tree
# forward to it, and that folder becomes JUCE's VST2 header path.
if(CMAKE_CROSSCOMPILING)
    # A cross build looks for headers in its target's root only. fst is plain headers: the build
    # machine's copy serves, copied into the build tree rather than putting /usr/include on the path.
    find_path(QUELLARY_BUILD_MACHINE_FST_DIR NAMES pluginterfaces/fst/aeffectx.h PATHS /usr/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(QUELLARY_FST_INCLUDE_DIR "${CMAKE_BINARY_DIR}/fst-headers")
    file(COPY "${QUELLARY_BUILD_MACHINE_FST_DIR}/pluginterfaces/fst" DESTINATION "${QUELLARY_FST_INCLUDE_DIR}/pluginterfaces")
else()
    find_path(QUELLARY_FST_INCLUDE_DIR NAMES pluginterfaces/fst/aeffectx.h REQUIRED)
endif()

set(QUELLARY_VST2_HEADERS "${CMAKE_BINARY_DIR}/vst2-headers")
foreach(header aeffect.h aeffectx.h)
    file(CONFIGURE OUTPUT "${QUELLARY_VST2_HEADERS}/pluginterfaces/vst2.x/${header}"
         CONTENT "#include <pluginterfaces/fst/${header}>\n")
endforeach()

juce_set_vst2_sdk_path("${QUELLARY_VST2_HEADERS}")
if(CMAKE_CROSSCOMPILING)
    target_include_directories(juce_vst2_sdk SYSTEM INTERFACE "${QUELLARY_FST_INCLUDE_DIR}")
endif()
