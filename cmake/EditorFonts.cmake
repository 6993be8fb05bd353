# Where the editor's fonts are: fetched by scripts/install.d/fonts.sh into .cache/fonts (outside
# the build folder, so a clean build keeps them). A missing font stops the configure step with the
# command that fetches it.
if(DEFINED ENV{QUELLARY_FONT_DIR})
    set(quellary_default_font_dir "$ENV{QUELLARY_FONT_DIR}")
else()
    set(quellary_default_font_dir "${CMAKE_SOURCE_DIR}/.cache/fonts")
endif()
set(QUELLARY_FONT_DIR "${quellary_default_font_dir}" CACHE PATH "Folder holding the editor's TrueType fonts")

set(QUELLARY_EDITOR_FONTS
    "${QUELLARY_FONT_DIR}/OpenSans-Bold.ttf"
    "${QUELLARY_FONT_DIR}/Montserrat-SemiBold.ttf")

foreach(font IN LISTS QUELLARY_EDITOR_FONTS)
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR
            "The editor font ${font} is missing.\n"
            "Fetch the fonts with:  bash scripts/install.d/fonts.sh\n"
            "(or point QUELLARY_FONT_DIR at a folder holding OpenSans-Bold.ttf and Montserrat-SemiBold.ttf).")
    endif()
endforeach()
