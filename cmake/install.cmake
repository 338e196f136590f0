# Installs Parvel where a desktop looks for it, and packs the same files into a .deb.
include(GNUInstallDirs)

install(TARGETS parvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the program looks for its sound module (PARVEL_SOUND_MODULE_FROM_PROGRAM).
install(TARGETS parvel-sound LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/parvel/modules)
# The updater is built only for copies that update themselves; packages leave it out.
if(TARGET parvel-updater)
    install(TARGETS parvel-updater RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(PARVEL_APP_ID org.parvel.Parvel)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${PARVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/${PARVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/parvel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/parvel-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME parvel.png)
endforeach()

# Debian wants manual pages compressed; gzip -n keeps the package the same from build to build.
find_program(PARVEL_GZIP gzip)
if(PARVEL_GZIP)
    set(man_page ${CMAKE_BINARY_DIR}/parvel.1.gz)
    add_custom_command(OUTPUT ${man_page}
        COMMAND ${PARVEL_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/resources/parvel.1 > ${man_page}
        DEPENDS ${CMAKE_SOURCE_DIR}/resources/parvel.1 VERBATIM)
    add_custom_target(parvel_man_page ALL DEPENDS ${man_page})
else()
    set(man_page ${CMAKE_SOURCE_DIR}/resources/parvel.1)
endif()
install(FILES ${man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence in Debian's machine-readable form, and the changelog Debian looks for beside it
# (compressed like the manual page; a package without a Debian revision is a native one, whose
# changelog is changelog.gz).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(PARVEL_GZIP)
    set(changelog ${CMAKE_BINARY_DIR}/changelog.gz)
    add_custom_command(OUTPUT ${changelog}
        COMMAND ${PARVEL_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${changelog}
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog VERBATIM)
    add_custom_target(parvel_changelog ALL DEPENDS ${changelog})
    install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME parvel)
set(CPACK_PACKAGE_VENDOR "Parvel")
set(CPACK_PACKAGE_CONTACT "Parvel maintainers <maintainers@parvel.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "IRC client for getting files from the servers in IRC rooms")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Parvel is a desktop IRC chat client built around one use: getting files from\n"
    "servers, the bots in IRC rooms. It spots the servers that announce themselves,\n"
    "asks each for an access code, loads a server's list and sends the requests for\n"
    "the checked items.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY parvel)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Parvel maintainers <maintainers@parvel.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://parvel.example.org/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the executable links come from dpkg-shlibdeps; the platform plugin that
# draws the window is loaded at run time, so it is named by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "ngircd")
set(CPACK_STRIP_FILES ON)
include(CPack)
