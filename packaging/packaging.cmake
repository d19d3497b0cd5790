# Desktop integration and the Debian package. Included once, from the
# program's own CMakeLists, after the program's install rule.

install(FILES "${CMAKE_CURRENT_LIST_DIR}/zorbex.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_CURRENT_LIST_DIR}/zorbex.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

set(CPACK_PACKAGE_NAME "zorbex")
set(CPACK_PACKAGE_VENDOR "zorbex developers")
set(CPACK_PACKAGE_CONTACT "zorbex developers <zorbex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "zorbex")
set(CPACK_GENERATOR "DEB")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The summary above is the first line; this is the text below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Estimates the sizes of an MPEG-2 program stream and of the DVD VOB made\nfrom it, from the encoder's bit rates, running time, frame rate, frame\nsize and mode. Includes the window program, zorbex, and zorbex-estimate\nfor the command line.")
# The libraries come from dpkg-shlibdeps; the toolkit's X11 platform plugin
# is loaded at run time, so it is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The window's Japanese texts need a font with those glyphs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic")

include(CPack)
