# Installing like a Linux program: the programs in bin, the map files and the
# sample data in share/kormelin, the manual pages, the README with the
# documents it links to and the licence notes in share/doc/kormelin; and the Debian package made from them
# by `cpack -G DEB`.
include(GNUInstallDirs)

set(KORMELIN_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/kormelin)

# The programs find share/kormelin from their own place, so that any prefix
# given to `cmake --install` works.
file(RELATIVE_PATH _kormelin_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kormelin)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/data_dirs.cpp DIRECTORY ${CMAKE_SOURCE_DIR}/src
  PROPERTIES COMPILE_DEFINITIONS "KORMELIN_DATA_FROM_BIN=\"${_kormelin_data_from_bin}\"")

install(TARGETS kormelin kormelin-data kormelin-report kormelin-rotor kormelin-station mapview
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(_kormelin_run ${CMAKE_BINARY_DIR}/run)
set(_kormelin_shared)
foreach(_name qzmap qzzoom qz0 qz1 qz2 qz3 qzz0 qzz1 qzz2 qzz3)
  list(APPEND _kormelin_shared ${_kormelin_run}/${_name}.map)
endforeach()
list(APPEND _kormelin_shared ${_kormelin_run}/qthfile ${_kormelin_run}/cityfile ${_kormelin_run}/kepfile
  ${_kormelin_run}/kepfile.omm.csv)
foreach(_name station.txt cities.csv satellites.tle satellite_groups.csv landmask.txt)
  list(APPEND _kormelin_shared ${CMAKE_SOURCE_DIR}/data/${_name})
endforeach()
install(FILES ${_kormelin_shared} DESTINATION ${KORMELIN_INSTALL_DATADIR})

# Manual pages: the environment sections come from the README's settings
# table (mangen), so that the two cannot drift apart.
find_program(KORMELIN_GZIP gzip REQUIRED)
add_executable(mangen ${CMAKE_SOURCE_DIR}/tools/mangen/mangen.cpp)
target_link_libraries(mangen PRIVATE kormelin_options)
set(_kormelin_man_dir ${CMAKE_BINARY_DIR}/man)
set(_kormelin_pages)
foreach(_page kormelin kormelin-data kormelin-report kormelin-rotor kormelin-station mapview)
  set(_in ${CMAKE_SOURCE_DIR}/docs/man/${_page}.1.in)
  set(_out ${_kormelin_man_dir}/${_page}.1)
  add_custom_command(
    OUTPUT ${_out} ${_out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_kormelin_man_dir}
    COMMAND mangen ${CMAKE_SOURCE_DIR}/README.md ${_in} ${_out} VERSION=${PROJECT_VERSION}
            DATADIR=${CMAKE_INSTALL_FULL_DATADIR}/kormelin DOCDIR=${CMAKE_INSTALL_FULL_DOCDIR}
    COMMAND ${KORMELIN_GZIP} -9nkf ${_out}
    DEPENDS mangen ${_in} ${CMAKE_SOURCE_DIR}/README.md
    COMMENT "Manual page ${_page}.1")
  list(APPEND _kormelin_pages ${_out}.gz)
endforeach()

# Debian wants its changelog beside the copyright notes.
set(KORMELIN_MAINTAINER "Kormelin maintainers <maintainers@users.noreply.c-seed-bed30dca.example>"
  CACHE STRING "Maintainer of the Debian package: name <address>")
set(KORMELIN_DEB_VERSION ${PROJECT_VERSION}-1)
string(TIMESTAMP KORMELIN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.Debian.in ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  COMMAND ${KORMELIN_GZIP} -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.Debian)
add_custom_target(man_pages ALL DEPENDS ${_kormelin_pages} ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
install(FILES ${_kormelin_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md
  ${CMAKE_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz
  ${CMAKE_SOURCE_DIR}/packaging/station.toml
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The documents and pictures the README links to, in the same places beside
# it as in the source tree, so that its links work where it is installed.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
  FILES_MATCHING PATTERN "*.md" PATTERN "*.png" PATTERN "man" EXCLUDE)

# The station's unit, installed and left disabled (nothing enables it).
set(KORMELIN_SYSTEMD_UNIT_DIR lib/systemd/system
  CACHE PATH "Where the systemd unit of kormelin-station is installed")
install(FILES ${CMAKE_SOURCE_DIR}/packaging/kormelin-station.service DESTINATION ${KORMELIN_SYSTEMD_UNIT_DIR})

# The Debian package. Its library dependencies (ncurses, SDL2, libpng, the
# C and C++ runtimes) come from dpkg-shlibdeps; rotctld is only suggested.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kormelin)
set(CPACK_PACKAGE_VENDOR "Kormelin developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KORMELIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "satellite tracking and pass prediction for radio amateurs")
set(CPACK_PACKAGE_DESCRIPTION
"Kormelin is a satellite tracking and pass prediction program for radio
amateurs and satellite observers, rebuilt for Linux from a classic PC
program of the same name. It runs in an 80 x 25 terminal or in a window of
its own and gives pass schedules, tracking and visual observation tables,
real-time and world-map displays, element editors with AMSAT and NORAD
two-line import, station and city editors, antenna rotor pointing through
Hamlib's rotctld and a terminal emulator on a serial port.
The package holds the program, kormelin-report (reports without a screen),
kormelin-rotor (the rotor table and rotctld), kormelin-data (the data files,
and a new station directory with kormelin-data init), mapview, the map files
and sample data.")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS libhamlib-utils)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
