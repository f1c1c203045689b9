# What differs between the platforms the panel is built for, in one place. Included once, from
# the top-level CMakeLists.txt, before the folders.

# ALSA plays the alert tone on Linux only; Windows has Beep, and without ALSA the tone is a
# silent wait of the same length. PkgConfig::ALSA exists only where ALSA was found.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ALSA IMPORTED_TARGET alsa)
endif()

# The benchmarks use Google Benchmark, which is built for Linux only; bench/ is added where it
# is found.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_package(benchmark QUIET)
endif()

# Debian's hardening, as dpkg-buildflags gives it with `hardening=+all`, on every program and
# test built for Linux: a stack protector, fortified C library calls where the optimiser can
# check them (not in Debug, which does not optimise), format checks, and a read-only GOT bound
# at start (relro, now). The programs are position-independent, as Debian's compiler makes them.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat
        -Werror=format-security
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(-Wl,-z,relro -Wl,-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

# Plain socket calls (the tests' RawSocket) need Winsock's library on Windows; elsewhere they are
# the C library's. Linked by whatever makes such calls.
add_library(quiv_platform_sockets INTERFACE)
if(WIN32)
    target_link_libraries(quiv_platform_sockets INTERFACE ws2_32)
endif()

# quiv_program(<target> DESCRIPTION <text> [WINDOWED] [ICON <file.ico>]): what a program needs on
# Windows. Its version information (product, version, description), which Explorer and the
# uninstall list show; with ICON the icon Explorer and the taskbar show; with WINDOWED no
# console window. Nothing on other platforms.
function(quiv_program target)
    cmake_parse_arguments(ARG "WINDOWED" "DESCRIPTION;ICON" "" ${ARGN})
    if(NOT WIN32)
        return()
    endif()
    if(ARG_WINDOWED)
        set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
    set(QUIV_RC_ICON "")
    if(ARG_ICON)
        set(QUIV_RC_ICON "IDI_ICON1 ICON \"${ARG_ICON}\"")
    endif()
    set(QUIV_RC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(QUIV_RC_FILE_NAME "${target}.exe")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
