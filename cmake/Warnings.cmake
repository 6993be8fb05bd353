# Compiler warnings. The project's own code builds with JUCE's recommended warnings as errors.
# JUCE's module sources, which JUCE compiles into our targets, build without warnings, and JUCE's
# headers count as system headers, so nothing of JUCE's reaches the build log or fails the build.
option(QUELLARY_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" ON)

# Every target defined below the given directory, its subdirectories included.
function(quellary_collect_targets directory result)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        quellary_collect_targets("${subdirectory}" nested)
        list(APPEND targets ${nested})
    endforeach()
    set(${result} ${targets} PARENT_SCOPE)
endfunction()

# Called once, after every target is defined.
function(quellary_apply_warning_policy)
    quellary_collect_targets("${CMAKE_SOURCE_DIR}" all_targets)

    set(compiled_targets "")
    foreach(target IN LISTS all_targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            list(APPEND compiled_targets ${target})
        endif()
    endforeach()

    foreach(target IN LISTS compiled_targets)
        target_include_directories(${target} SYSTEM PRIVATE "${JUCE_MODULES_DIR}")
        if(QUELLARY_WARNINGS_AS_ERRORS)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
    endforeach()

    # Each JUCE module is compiled from the .cpp (or .mm) files at the top of its folder, the
    # plug-in clients' wrappers among them; the patched copy of the clients' module builds alike
    # (cmake/PatchedPluginClient.cmake).
    file(GLOB juce_module_sources "${JUCE_MODULES_DIR}/*/*.cpp" "${JUCE_MODULES_DIR}/*/*.mm"
                                  "${quellary_patched_modules}/*/*.cpp")
    set_source_files_properties(${juce_module_sources}
        TARGET_DIRECTORY ${compiled_targets}
        PROPERTIES COMPILE_OPTIONS "-w")
endfunction()
