# SPDX-License-Identifier: MIT
# Cross build of the 32-bit Windows program with MinGW-w64 (Debian's
# g++-mingw-w64-i686). The -posix compilers give std::thread and std::mutex,
# which GoogleTest needs. Programs are linked statically, so geomark.exe needs
# no DLL beyond the system's; tests and programs run through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# MinGW's own printf family, which knows the 80-bit long double (the one of
# the Microsoft run-time treats it as a double). Doubles are computed in SSE2
# registers, as on x86-64: on the x87 stack they would carry extended
# precision between operations, and the direct geodesic problem, which works
# in double, would give other last digits than the Linux program.
set(GEOMARK_WINDOWS_FLAGS "-D__USE_MINGW_ANSI_STDIO=1 -msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "${GEOMARK_WINDOWS_FLAGS}")
set(CMAKE_C_FLAGS_INIT "${GEOMARK_WINDOWS_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(GEOMARK_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GEOMARK_WINE})
