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
