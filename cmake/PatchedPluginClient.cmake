# JUCE's VST3 client, as Debian's package ships it, takes the length written before the
# "JUCEPrivateData" marker at the end of a restored state without checking it: a damaged length
# makes it read outside the state the host handed over, before any check of ours runs. The host
# calls the client directly, so no code of ours comes before it.
#
# The build therefore compiles the client from a copy of its module folder in the build tree, in
# which the one function that takes a state apart (setStateInformation) asks Vst3StateParts
# (engine/Vst3StateParts.h) instead and restores nothing from a damaged state. The package stays as
# it is; every other file of the copy is the package's own. The configure step fails when the
# package's text is not the one this replaces, so that a changed JUCE is looked at again.

set(quellary_client_module "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set(quellary_patched_modules "${CMAKE_BINARY_DIR}/patched_juce")
set(quellary_client_copy "${quellary_patched_modules}/juce_audio_plugin_client")
set(quellary_vst3_wrapper "VST3/juce_VST3_Wrapper.cpp")
set(quellary_vst3_client_source "juce_audio_plugin_client_VST3.cpp")

set(quellary_set_state_original [=[
        auto size = (uint64) sizeAsInt;

        // Check if this data was written with a newer JUCE version
        // and if it has the JUCE private data magic code at the end
        auto jucePrivDataIdentifierSize = std::strlen (kJucePrivateDataIdentifier);

        if ((size_t) size >= jucePrivDataIdentifierSize + sizeof (int64))
        {
            auto buffer = static_cast<const char*> (data);

            String magic (CharPointer_UTF8 (buffer + size - jucePrivDataIdentifierSize),
                          CharPointer_UTF8 (buffer + size));

            if (magic == kJucePrivateDataIdentifier)
            {
                // found a JUCE private data section
                uint64 privateDataSize;

                std::memcpy (&privateDataSize,
                             buffer + ((size_t) size - jucePrivDataIdentifierSize - sizeof (uint64)),
                             sizeof (uint64));

                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);

                if (privateDataSize > 0)
                    setJucePrivateStateInformation (buffer + size, static_cast<int> (privateDataSize));

                size -= sizeof (uint64);
            }
        }

        if (size > 0)
            pluginInstance->setStateInformation (data, static_cast<int> (size));
    }
]=])

set(quellary_set_state_patched [=[
        // Built from a copy patched by cmake/PatchedPluginClient.cmake: the trailer's length is
        // checked against the bytes before it before any pointer is formed from it, and a state
        // whose parts do not fit together restores nothing, neither the bypass nor the plug-in.
        const auto parts = ::Vst3StateParts::split (data, sizeAsInt > 0 ? (size_t) sizeAsInt : 0);

        if (! parts.has_value())
            return;

        if (parts->privateBytes > 0)
            setJucePrivateStateInformation (static_cast<const char*> (data) + parts->privateOffset,
                                            static_cast<int> (parts->privateBytes));

        pluginInstance->setStateInformation (data, static_cast<int> (parts->pluginBytes));
    }
]=])

# Copied without the two files written below; every file is rewritten only when its text changes,
# so that configuring again recompiles nothing.
file(COPY "${quellary_client_module}" DESTINATION "${quellary_patched_modules}"
     PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE
     PATTERN "${quellary_vst3_client_source}" EXCLUDE)
set(quellary_staging "${CMAKE_BINARY_DIR}/patched_juce_staging")

# The package's sources have Windows line ends; the copy is compared and written with Unix ones.
file(READ "${quellary_client_module}/${quellary_vst3_wrapper}" quellary_wrapper_text)
string(REPLACE "\r\n" "\n" quellary_wrapper_text "${quellary_wrapper_text}")
string(FIND "${quellary_wrapper_text}" "${quellary_set_state_original}" quellary_first)
string(FIND "${quellary_wrapper_text}" "${quellary_set_state_original}" quellary_last REVERSE)
if(quellary_first EQUAL -1 OR NOT quellary_first EQUAL quellary_last)
    message(FATAL_ERROR "${quellary_client_module}/${quellary_vst3_wrapper} does not hold the "
                        "setStateInformation that cmake/PatchedPluginClient.cmake replaces, once: "
                        "look at the new JUCE's code and change the patch")
endif()
string(REPLACE "${quellary_set_state_original}" "${quellary_set_state_patched}" quellary_wrapper_text "${quellary_wrapper_text}")
file(WRITE "${quellary_staging}/juce_VST3_Wrapper.cpp" "${quellary_wrapper_text}")
configure_file("${quellary_staging}/juce_VST3_Wrapper.cpp" "${quellary_client_copy}/${quellary_vst3_wrapper}" COPYONLY)

# The client's translation unit, with the declaration the patched function calls.
file(WRITE "${quellary_staging}/${quellary_vst3_client_source}"
     "// Generated by cmake/PatchedPluginClient.cmake.\n"
     "#include \"engine/Vst3StateParts.h\"\n"
     "#include \"${quellary_vst3_wrapper}\"\n")
configure_file("${quellary_staging}/${quellary_vst3_client_source}" "${quellary_client_copy}/${quellary_vst3_client_source}" COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${quellary_client_module}/${quellary_vst3_wrapper}")

# Each plug-in format's client target compiles every client source of the module; the VST3 source
# of each is the copy's (outside the VST3 format it compiles to nothing, as the package's does).
foreach(quellary_client_target juce_audio_plugin_client_VST3 juce_audio_plugin_client_VST)
    get_target_property(quellary_sources ${quellary_client_target} INTERFACE_SOURCES)
    list(FIND quellary_sources "${quellary_client_module}/${quellary_vst3_client_source}" quellary_index)
    if(quellary_index EQUAL -1)
        message(FATAL_ERROR "${quellary_client_target} does not compile ${quellary_client_module}/${quellary_vst3_client_source}")
    endif()
    list(REMOVE_AT quellary_sources ${quellary_index})
    list(INSERT quellary_sources ${quellary_index} "${quellary_client_copy}/${quellary_vst3_client_source}")
    set_target_properties(${quellary_client_target} PROPERTIES INTERFACE_SOURCES "${quellary_sources}")
endforeach()
