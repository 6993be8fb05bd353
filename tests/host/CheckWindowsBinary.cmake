# Checks a built Windows plug-in binary as a host machine will meet it: it imports nothing but
# Windows system DLLs (no MinGW runtime or codec DLL to ship beside it), exports only the
# plug-in's entry points (none of the static libraries linked into it) and carries no symbol table.
#
#   cmake -DOBJDUMP=<objdump> -DBINARY=<dll> "-DEXPORTS=<name;...>" -P CheckWindowsBinary.cmake
cmake_minimum_required(VERSION 3.22)

set(system_dlls
    advapi32 comctl32 comdlg32 crypt32 d2d1 d3d11 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt
    ole32 oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 uxtheme version wininet winmm
    ws2_32 wsock32)

if(NOT EXISTS "${BINARY}")
    message(FATAL_ERROR "missing: ${BINARY}")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${BINARY}" OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${OBJDUMP} cannot read ${BINARY}")
endif()

set(problems "")

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    string(APPEND problems "\n  no imports found: not a DLL objdump understands?")
endif()
foreach(import IN LISTS imports)
    string(REGEX REPLACE "^DLL Name: ([^\n]+)\\.[dD][lL][lL]$" "\\1" name "${import}")
    string(TOLOWER "${name}" name)
    if(NOT name IN_LIST system_dlls)
        string(APPEND problems "\n  imports ${name}.dll, which is not a Windows system DLL")
    endif()
endforeach()

# The export table lists "[   n] name" lines after its "[Ordinal/Name Pointer] Table" heading.
set(exports "")
string(FIND "${headers}" "[Ordinal/Name Pointer] Table" table_start)
if(table_start GREATER -1)
    string(SUBSTRING "${headers}" ${table_start} -1 table)
    string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" rows "${table}")
    foreach(row IN LISTS rows)
        string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" export "${row}")
        list(APPEND exports "${export}")
    endforeach()
endif()
list(SORT exports)
set(expected ${EXPORTS})
list(SORT expected)
if(NOT exports STREQUAL expected)
    string(REPLACE ";" " " shown "${exports}")
    string(APPEND problems "\n  exports [${shown}], expected only [${EXPORTS}]")
endif()

execute_process(COMMAND "${OBJDUMP}" -t "${BINARY}" OUTPUT_VARIABLE symbols)
if(NOT symbols MATCHES "no symbols")
    string(APPEND problems "\n  is not stripped: it carries a symbol table")
endif()

if(problems)
    message(FATAL_ERROR "${BINARY}:${problems}")
endif()
message(STATUS "${BINARY}: imports ${imports}; exports ${exports}")
