# Installing and packaging: the two programs, their manual pages, the README
# and the example directory; `cpack -G DEB` makes a Debian package of them.
include(GNUInstallDirs)

# The pages carry the version in their footer, so they are configured.
set(MANUAL_PAGES)
foreach(page annotator/ratemark.1 editor/hostset.1)
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  list(APPEND MANUAL_PAGES ${CMAKE_BINARY_DIR}/man/${name})
endforeach()

install(TARGETS ratemark hostset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pictures, where its links look for them.
install(DIRECTORY tools/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/tools)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "call-charge annotator and host table editor for ZQT's access log")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ratemark prices the calls that the modem terminal program ZQT logs in \
ACCESS.LOG, by the tariffs of the host table HOST.DAT, and sums them by billing month; \
hostset edits HOST.DAT. Both draw the old 80 x 25 Shift-JIS screen on the terminal.")
set(CPACK_PACKAGE_CONTACT "ratemark maintainers <ratemark@localhost>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# dpkg-shlibdeps reads the libraries the programs really link; without it the
# list is the one this build links on Debian (iconv is part of libc).
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libtinfo6")
endif()
include(CPack)

if(BUILD_TESTING)
  # The page and package tests skip (exit 77) and say why when their tool is missing.
  add_test(NAME manual_pages COMMAND sh ${PROJECT_SOURCE_DIR}/tests/manual_pages_test.sh ${MANUAL_PAGES})
  add_test(NAME install_layout
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install_test.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/install-test
                   ${CMAKE_CXX_COMPILER})
  add_test(NAME debian_package
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/package-test)
  set_tests_properties(manual_pages install_layout debian_package PROPERTIES SKIP_RETURN_CODE 77)
endif()
