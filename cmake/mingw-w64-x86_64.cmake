# Cross-builds for 64-bit Windows; kept buildable beside the 32-bit build that users get.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORVANTIS_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
