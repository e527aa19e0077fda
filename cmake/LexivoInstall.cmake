# Installation under the usual prefix folders, and the Debian package.
include(GNUInstallDirs)

set(LEXIVO_APP_ID org.example.Lexivo)
set(LEXIVO_RESOURCES ${PROJECT_SOURCE_DIR}/resources)

# The programs that lexivo hands over to lie beside it, in the folder by which
# they all find their settings.
install(TARGETS lexivo lexivo_takes lexivo_window RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lexivo-sox-worker RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/lexivo)
# The help page: the program looks for it in ../share/lexivo beside its folder.
install(FILES ${LEXIVO_RESOURCES}/Lexivo.html DESTINATION ${CMAKE_INSTALL_DATADIR}/lexivo)
install(FILES ${LEXIVO_RESOURCES}/desktop/${LEXIVO_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${LEXIVO_RESOURCES}/desktop/${LEXIVO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${LEXIVO_RESOURCES}/icons/lexivo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${LEXIVO_APP_ID}.svg)
foreach(size 16 32 48 64 128 256)
  install(FILES ${LEXIVO_RESOURCES}/icons/png/lexivo-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${LEXIVO_APP_ID}.png)
endforeach()

# The manual page is made of the program's help texts, and installed
# compressed, without a time stamp in the archive.
set(LEXIVO_MANPAGE ${CMAKE_BINARY_DIR}/lexivo.1.gz)
add_custom_command(OUTPUT ${LEXIVO_MANPAGE}
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/make-manpage.sh $<TARGET_FILE:lexivo>
    ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/lexivo.1
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/lexivo.1 > ${LEXIVO_MANPAGE}
  DEPENDS lexivo ${PROJECT_SOURCE_DIR}/scripts/make-manpage.sh)
add_custom_target(lexivo_manpage ALL DEPENDS ${LEXIVO_MANPAGE})
install(FILES ${LEXIVO_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Debian wants the copyright and a compressed changelog with every package.
set(LEXIVO_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${LEXIVO_CHANGELOG}
  COMMAND gzip -9nc ${LEXIVO_RESOURCES}/debian/changelog > ${LEXIVO_CHANGELOG}
  DEPENDS ${LEXIVO_RESOURCES}/debian/changelog)
add_custom_target(lexivo_changelog ALL DEPENDS ${LEXIVO_CHANGELOG})
install(FILES ${LEXIVO_RESOURCES}/debian/copyright ${LEXIVO_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lexivo)

# cpack -G DEB: libraries found by dpkg-shlibdeps, plus what is loaded at run
# time: SoX, the SQLite driver, the SVG icon loader and Qt's Russian texts.
set(CPACK_PACKAGE_NAME lexivo)
set(CPACK_PACKAGE_VENDOR "Lexivo developers")
set(CPACK_PACKAGE_CONTACT "Lexivo developers <lexivo@lexivo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "record a collection of spoken words")
set(CPACK_PACKAGE_DESCRIPTION
  "Lexivo shows one word of a list in large type, records it from the microphone,\n\
cleans the take with SoX, stores it as a WAV file named after the word, shows\n\
its waveform, plays it back and moves on to the next word. It also turns texts\n\
into word lists and exports the takes to OGG, MP3, one merged file or SQLite.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${LEXIVO_PRODUCT_PAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "sox, libqt6sql6-sqlite, libqt6svg6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsox-fmt-all, gstreamer1.0-plugins-base, gstreamer1.0-pulseaudio")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
