# Installs the programs, their man pages, the window's desktop entry and icon and the example
# on the usual paths, and describes the Debian package that `cpack -G DEB` makes of them. On
# Windows: both programs, the README and the example in one folder, and the installer that
# `cpack -G NSIS` makes of them, with a Start-menu entry for the window.
if(WIN32)
  install(TARGETS orvantis orvantis-cli RUNTIME DESTINATION .)
  install(FILES docs/user-guide.md DESTINATION . RENAME README.md)
  install(DIRECTORY examples/ DESTINATION examples)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL i686)
    set(width win32)
  else()
    set(width win64)
    set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")  # a 64-bit installer for the 64-bit build
  endif()
  set(CPACK_GENERATOR NSIS)
  set(CPACK_PACKAGE_NAME orvantis)
  set(CPACK_PACKAGE_VENDOR "ORVANTIS")
  set(CPACK_PACKAGE_FILE_NAME orvantis-${PROJECT_VERSION}-${width}-setup)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY ORVANTIS)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "rewrite the e-mail addresses in address books by an instruction file")
  # The installer's one page of text before the folder is chosen.
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/README.md)
  set(CPACK_NSIS_DISPLAY_NAME ORVANTIS)
  set(CPACK_NSIS_PACKAGE_NAME ORVANTIS)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/data/orvantis.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/data/orvantis.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME orvantis.exe)
  set(CPACK_NSIS_MENU_LINKS orvantis.exe ORVANTIS)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)

install(TARGETS orvantis-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/orvantis-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(ORVANTIS_BUILD_SHELL)
  install(TARGETS orvantis RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/orvantis.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES data/orvantis.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/orvantis.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# The user guide is the package's README: the project's README is about building it.
install(FILES docs/user-guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.md)
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_PACKAGE_NAME orvantis)
set(CPACK_PACKAGE_VENDOR "ORVANTIS")
set(CPACK_PACKAGE_CONTACT "ORVANTIS developers <orvantis@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "rewrite the e-mail addresses in address books by an instruction file")
set(CPACK_PACKAGE_DESCRIPTION
    "ORVANTIS walks the user entries of vCard address books, rewrites their e-mail addresses by the search-and-replace rules of an instruction file, then revises every group so that its members point at the rewritten or newly created entries, and logs every action. It comes as a window (orvantis) and a command line (orvantis-cli).")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps declares the libraries the programs link (Qt, the C++ runtime).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
