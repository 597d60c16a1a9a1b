# Installation on Linux and the Debian package.
#
# `cmake --install` keeps the layout the program expects: gelvo with its data
# set (data/) and help (gelvo.qch) beside it in ${GELVO_INSTALL_DATADIR}, since
# the program finds its files relative to itself. bin/gelvo is a relative link
# to it. The desktop entry, icon and AppStream metadata go to the usual places
# under share/. `cpack -G DEB` (or the `package` target) builds the .deb.

set(GELVO_APP_ID org.morvenland.Gelvo)
set(_gelvo_packaging ${CMAKE_SOURCE_DIR}/packaging)

# bin/gelvo -> ../lib/gelvo/gelvo, relative so that it holds in any root.
file(RELATIVE_PATH _gelvo_link_target
  /${CMAKE_INSTALL_BINDIR} /${GELVO_INSTALL_DATADIR}/gelvo)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${_gelvo_link_target} ${CMAKE_BINARY_DIR}/packaging/gelvo SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/gelvo DESTINATION ${CMAKE_INSTALL_BINDIR})

# The help file, compiled into the build's bin folder (the data set installs
# itself from tools/sampledata).
if(TARGET gelvohelp)
  install(FILES ${GELVO_OUTPUT_DIR}/gelvo.qch DESTINATION ${GELVO_INSTALL_DATADIR} OPTIONAL)
endif()

install(FILES ${_gelvo_packaging}/${GELVO_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_gelvo_packaging}/${GELVO_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_gelvo_packaging}/${GELVO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# --- Debian package --------------------------------------------------------
# cpack and the install target package what has been built, without first
# building every test and benchmark (the `package` target still builds all).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gelvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Arbeitsgruppe Landschaftsmodell Morvenland")
set(CPACK_PACKAGE_CONTACT "Arbeitsgruppe Landschaftsmodell Morvenland <gelvo@morvenland.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "maps, contents and scenarios of the regional study Vantora")
# The long description, wrapped as Debian expects.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Gelvo is the desktop companion to Vantora, a printed study of the farming,"
  "soils, water and habitats of the Morvenland region. It shows the book's"
  "colour maps as interactive maps (zoom, pan, orientation layers, scale,"
  "overview map, synchronised sections, printing) and reaches them through"
  "the book's contents, a diagram of the model's structure and a scenario"
  "workbench. The user interface is German. A synthetic sample data set is"
  "included.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries gelvo links come from dpkg-shlibdeps; what it loads at run
# time without linking is named here: the SQLite driver of Qt Help, Qt's TIFF
# image plugin, Qt's German translations and the fonts that stand in for the
# program's Windows fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-sqlite, qt6-image-formats-plugins, qt6-translations-l10n, fonts-liberation2, fonts-dejavu-core")
include(CPack)
