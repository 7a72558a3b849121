# The manual page, and a Debian package of everything installed: `cpack -G DEB` in the build
# folder gives addressbook_<version>_<architecture>.deb.
install(FILES ${PROJECT_SOURCE_DIR}/doc/addressbook.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME addressbook)
set(CPACK_PACKAGE_VENDOR "addressbook developers")
set(CPACK_PACKAGE_CONTACT "addressbook developers <addressbook@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard address book for an 80x25 colour text screen")
set(CPACK_PACKAGE_DESCRIPTION
    "Keeps up to 100 entries (name, address, phone number): adds, deletes, finds, lists and sorts them, loads them from a database text file and saves them when you leave. Runs in a terminal of at least 80x25, or reads its keys from standard input and writes each screen as text.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
find_program(ADDRESSBOOK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ADDRESSBOOK_DPKG_SHLIBDEPS)
  # The libraries the program was linked with, at the versions this system has.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6")
endif()
include(CPack)
