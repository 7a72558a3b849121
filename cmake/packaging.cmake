# The manual page, the licence, the changelog, and a Debian package of everything installed:
# `make package` (or `cpack -G DEB` in a built folder) gives
# addressbook_<version>_<architecture>.deb.
# The project has no mail host of its own, so the address names one that cannot exist
# (.invalid) rather than a host someone else runs; a distribution puts its own maintainer here.
set(ADDRESSBOOK_MAINTAINER "The addressbook developers <addressbook@addressbook.invalid>")

# Debian keeps manual pages and changelogs compressed, without a time stamp or file name in
# the header (-n), so that two builds of the same sources give the same bytes.
find_program(ADDRESSBOOK_GZIP gzip REQUIRED)
set(ADDRESSBOOK_DOC_BUILD ${CMAKE_BINARY_DIR}/doc)
# The manual's heading takes the version from the project, the one place it is written.
configure_file(doc/addressbook.1 ${ADDRESSBOOK_DOC_BUILD}/addressbook.1 @ONLY)
foreach(source ${ADDRESSBOOK_DOC_BUILD}/addressbook.1 ${PROJECT_SOURCE_DIR}/doc/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${ADDRESSBOOK_DOC_BUILD}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ADDRESSBOOK_DOC_BUILD}
    COMMAND ${ADDRESSBOOK_GZIP} -9n -c ${source} > ${ADDRESSBOOK_DOC_BUILD}/${name}.gz
    DEPENDS ${source}
    VERBATIM)
  list(APPEND ADDRESSBOOK_COMPRESSED_DOCS ${ADDRESSBOOK_DOC_BUILD}/${name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${ADDRESSBOOK_COMPRESSED_DOCS})

install(FILES ${ADDRESSBOOK_DOC_BUILD}/addressbook.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ADDRESSBOOK_DOC_BUILD}/changelog.gz ${PROJECT_SOURCE_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Lintian's overrides mean something only inside the package, so an install into a prefix
# leaves them out: they are a component of their own that only the package takes.
install(FILES ${PROJECT_SOURCE_DIR}/doc/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME addressbook
        COMPONENT debian_package EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
# Two packages of one commit are the same bytes: every file in them carries the commit's time
# (SOURCE_DATE_EPOCH, taken when cpack runs unless it is set already).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package_time.cmake)
set(CPACK_ADDRESSBOOK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
# One package of everything installed, and the overrides beside it.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};addressbook;Unspecified;/;${CMAKE_BINARY_DIR};addressbook;debian_package;/")
set(CPACK_PACKAGE_NAME addressbook)
set(CPACK_PACKAGE_VENDOR "The addressbook developers")
set(CPACK_PACKAGE_CONTACT ${ADDRESSBOOK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ADDRESSBOOK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard address book for an 80x25 colour text screen")
# The long description below the summary, in lines of at most 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps up to 100 entries (name, address, phone number): adds, deletes,
finds, lists and sorts them, loads them from a database text file and saves
them when you leave. Runs in a terminal of at least 80x25, or reads its keys
from standard input and writes each screen as text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# Owned by root with the usual modes, whoever builds the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
find_program(ADDRESSBOOK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ADDRESSBOOK_DPKG_SHLIBDEPS)
  # The libraries the program was linked with, at the versions this system has.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
endif()
# ICU writes other scripts in Latin letters on import and sync; without it they become '?'.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${ADDRESSBOOK_ICU_PACKAGE})
include(CPack)
