# JUCE's VST2 client includes pluginterfaces/vst2.x/aeffect.h and aeffectx.h. Debian's fst-dev
# provides a free interface under pluginterfaces/fst; two one-line headers in the build tree
# forward to it, and that folder becomes JUCE's VST2 header path.
find_path(QUELLARY_FST_INCLUDE_DIR NAMES pluginterfaces/fst/aeffectx.h REQUIRED)

set(QUELLARY_VST2_HEADERS "${CMAKE_BINARY_DIR}/vst2-headers")
foreach(header aeffect.h aeffectx.h)
    file(CONFIGURE OUTPUT "${QUELLARY_VST2_HEADERS}/pluginterfaces/vst2.x/${header}"
         CONTENT "#include <pluginterfaces/fst/${header}>\n")
endforeach()

juce_set_vst2_sdk_path("${QUELLARY_VST2_HEADERS}")
