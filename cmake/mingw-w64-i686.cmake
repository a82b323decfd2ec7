# Cross-builds for 32-bit Windows, the build users get: a 32-bit program starts on every
# Windows and reaches the mail client's automation server whether it is an in-process one of
# 32 bits or a local server of either width. Its tests run under 32-bit Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(ORVANTIS_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
