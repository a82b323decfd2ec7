# What both Windows cross-builds share, with Debian's mingw-w64 (the POSIX-thread compilers, for
# std::thread): everything linked statically, so that the programs need no DLL beside them, and
# the programs built for the tests run under Wine. The including file sets ORVANTIS_MINGW_TRIPLET
# and CMAKE_SYSTEM_PROCESSOR. The tests run with Debian's Wine loader of the build's width, named
# directly: the wine command takes the 32-bit loader whenever it is installed, even for a 64-bit
# program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${ORVANTIS_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORVANTIS_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORVANTIS_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ORVANTIS_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
if(CMAKE_SYSTEM_PROCESSOR STREQUAL i686)
  set(ORVANTIS_WINE_LOADER /usr/lib/wine/wine)
else()
  set(ORVANTIS_WINE_LOADER /usr/lib/wine/wine64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANTIS_WINE_LOADER})
