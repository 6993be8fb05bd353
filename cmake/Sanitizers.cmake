# QUELLARY_SANITIZER builds everything, the unit tests with it, under a sanitizer:
#   address   AddressSanitizer with UndefinedBehaviorSanitizer
#   thread    ThreadSanitizer
set(QUELLARY_SANITIZER "" CACHE STRING "Build with a sanitizer: address (with undefined behaviour) or thread")
set_property(CACHE QUELLARY_SANITIZER PROPERTY STRINGS "" address thread)

if(QUELLARY_SANITIZER STREQUAL "address")
    set(quellary_sanitizer_flags -fsanitize=address,undefined -fno-omit-frame-pointer)
elseif(QUELLARY_SANITIZER STREQUAL "thread")
    set(quellary_sanitizer_flags -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT QUELLARY_SANITIZER STREQUAL "")
    message(FATAL_ERROR "QUELLARY_SANITIZER is 'address', 'thread' or empty, not '${QUELLARY_SANITIZER}'")
endif()

if(quellary_sanitizer_flags)
    add_compile_options(${quellary_sanitizer_flags})
    add_link_options(${quellary_sanitizer_flags})
endif()
