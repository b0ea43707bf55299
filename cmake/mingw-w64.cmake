# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (the POSIX
# thread model, for std::thread). The dependencies come from the prefix that
# scripts/windows/build-deps.sh builds; name it with BRIDGE_WINDOWS_PREFIX
# (a cache variable, or the environment variable of that name).
#
#   cmake -S . -B build/windows/bridge -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DBRIDGE_WINDOWS_PREFIX=build/windows/prefix

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(BRIDGE_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${BRIDGE_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${BRIDGE_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${BRIDGE_MINGW_HOST}-windres)

# Try-compile projects read this file again: hand the prefix on to them.
if(NOT BRIDGE_WINDOWS_PREFIX AND DEFINED ENV{BRIDGE_WINDOWS_PREFIX})
  set(BRIDGE_WINDOWS_PREFIX $ENV{BRIDGE_WINDOWS_PREFIX})
endif()
if(BRIDGE_WINDOWS_PREFIX)
  get_filename_component(BRIDGE_WINDOWS_PREFIX "${BRIDGE_WINDOWS_PREFIX}" REALPATH)
  set(ENV{BRIDGE_WINDOWS_PREFIX} ${BRIDGE_WINDOWS_PREFIX})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BRIDGE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${BRIDGE_MINGW_HOST} ${BRIDGE_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${BRIDGE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the prefix's .pc files, never the build machine's.
if(BRIDGE_WINDOWS_PREFIX)
  set(ENV{PKG_CONFIG_LIBDIR} ${BRIDGE_WINDOWS_PREFIX}/lib/pkgconfig)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /nonexistent)
endif()
set(ENV{PKG_CONFIG_PATH} "")
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# The C and C++ runtimes and winpthread go into each program, so that a
# program needs no DLL beyond Tcl/Tk's and Windows' own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Test programs run under Wine on the build machine.
find_program(BRIDGE_WINE wine)
if(BRIDGE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${BRIDGE_WINE})
endif()
