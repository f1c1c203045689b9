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
