# Installing and packaging: the two programs, their manual pages, the README
# and the example directory, the copyright file and the changelog;
# `cpack -G DEB` makes a Debian package of them.
include(GNUInstallDirs)

# The pages carry the version in their footer, so they are configured; they
# are installed compressed, as Debian's policy asks, by gzip -9n (best
# compression, no name or time stamp, so the bytes depend only on the text).
find_program(GZIP gzip REQUIRED)
function(ratemark_gzip source target)
  add_custom_command(OUTPUT ${target} COMMAND ${GZIP} -9n -c ${source} > ${target} DEPENDS ${source}
                     COMMENT "Compressing ${target}" VERBATIM)
endfunction()

set(MANUAL_PAGES)
set(COMPRESSED_MANUAL_PAGES)
foreach(page annotator/ratemark.1 editor/hostset.1)
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  list(APPEND MANUAL_PAGES ${CMAKE_BINARY_DIR}/man/${name})
  ratemark_gzip(${CMAKE_BINARY_DIR}/man/${name} ${CMAKE_BINARY_DIR}/man/${name}.gz)
  list(APPEND COMPRESSED_MANUAL_PAGES ${CMAKE_BINARY_DIR}/man/${name}.gz)
endforeach()

# The copyright file in Debian's machine-readable form, its licence text
# taken from LICENSE: the lines after the copyright line, each indented by
# a space, an empty one written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyright_line "${licence}")
set(LICENSE_HOLDER ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
string(STRIP "${licence}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(LICENSE_TEXT " ${licence}")
configure_file(cmake/debian/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
ratemark_gzip(${PROJECT_SOURCE_DIR}/cmake/debian/changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(compressed_docs ALL DEPENDS ${COMPRESSED_MANUAL_PAGES} ${CMAKE_BINARY_DIR}/doc/changelog.gz)

install(TARGETS ratemark hostset RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${COMPRESSED_MANUAL_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pictures, where its links look for them.
install(DIRECTORY tools/pictures DESTINATION ${CMAKE_INSTALL_DOCDIR}/tools)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "call-charge annotator and host table editor for ZQT's access log")
# The long description, as lines of Debian's control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "ratemark prices the calls that the modem terminal program ZQT logs in
ACCESS.LOG, by the tariffs of the host table HOST.DAT, and sums them by
billing month; hostset edits HOST.DAT. Both draw the old 80 x 25
Shift-JIS screen on the terminal.")
set(CPACK_PACKAGE_CONTACT "ratemark maintainers <ratemark@example.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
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
  # The documentation and package tests skip (exit 77) and say why when their
  # tool is missing; lintian checks the package that the package test made.
  add_test(NAME manual_pages COMMAND sh ${PROJECT_SOURCE_DIR}/tests/manual_pages_test.sh ${MANUAL_PAGES})
  add_test(NAME key_names COMMAND sh ${PROJECT_SOURCE_DIR}/tests/key_names_test.sh $<TARGET_FILE:hostset>
                                     ${CMAKE_BINARY_DIR}/man/hostset.1 ${PROJECT_SOURCE_DIR}/README.md)
  add_test(NAME install_layout
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install_test.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/install-test
                   ${CMAKE_CXX_COMPILER})
  add_test(NAME debian_package
           COMMAND sh ${PROJECT_SOURCE_DIR}/tests/package_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/package-test)
  add_test(NAME debian_package_lintian COMMAND sh ${PROJECT_SOURCE_DIR}/tests/lintian_test.sh ${CMAKE_BINARY_DIR}/package-test)
  set_tests_properties(debian_package PROPERTIES FIXTURES_SETUP debian_package)
  set_tests_properties(debian_package_lintian PROPERTIES FIXTURES_REQUIRED debian_package)
  set_tests_properties(manual_pages key_names install_layout debian_package debian_package_lintian PROPERTIES SKIP_RETURN_CODE 77)
  # A nested build and a package take the longest; ./check --quick leaves them out.
  set_tests_properties(install_layout debian_package debian_package_lintian PROPERTIES LABELS slow)
endif()
