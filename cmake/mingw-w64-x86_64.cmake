# Cross-compiles for 64-bit Windows with the MinGW-w64 compiler in its POSIX
# threading flavour (std::thread and std::mutex need it). Used both to build
# Qt for Windows and, chained from Qt's own toolchain file, to build the project.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZP_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZP_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZP_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZP_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot (and from the prefixes the
# caller adds), never from the build machine; programs run on the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ZP_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
