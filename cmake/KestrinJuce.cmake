# Helpers shared by the plug-in library, the tools and the tests.

set(KESTRIN_WARNING_FLAGS -Wall -Wextra -Wshadow -Wno-missing-field-initializers)

# Warnings for the project's own sources only; the JUCE module sources compiled
# into the same target keep the framework's own settings.
function(kestrin_project_warnings target)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "^${CMAKE_SOURCE_DIR}/(source|tools|tests|resources)/")
            set_property(SOURCE ${source} TARGET_DIRECTORY ${target}
                APPEND PROPERTY COMPILE_OPTIONS ${KESTRIN_WARNING_FLAGS})
        endif()
    endforeach()
endfunction()

# A static library that compiles JUCE modules privately exposes only their
# headers, definitions and system libraries, so its users never compile JUCE again.
function(kestrin_export_juce_usage target)
    target_include_directories(${target} SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
    target_compile_definitions(${target} PUBLIC JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
endfunction()
