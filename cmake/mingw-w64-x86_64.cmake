# Toolchain for the Windows build: MinGW-w64 (x86_64, POSIX threads) from Debian.
# Used for Qt itself, for SQLiteCpp and GoogleTest, and for this project.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries and packages come from the MinGW sysroot and from the Windows cache given in
# QUIV16E_WINDOWS_PREFIX (Qt, SQLiteCpp, GoogleTest); programs (moc, rcc, uic) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
if(DEFINED ENV{QUIV16E_WINDOWS_PREFIX})
    list(APPEND CMAKE_FIND_ROOT_PATH $ENV{QUIV16E_WINDOWS_PREFIX})
endif()
if(QUIV16E_WINDOWS_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${QUIV16E_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The cache variables above are passed on to try_compile projects.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUIV16E_WINDOWS_PREFIX)
