# Installing and packaging. The programs themselves are installed where they
# are defined; this adds their manual pages, their bash completion, the
# sysop's README and the sample board, and a Debian package made by CPack
# (scripts/package).
include(GNUInstallDirs)

# --version of both programs answers with the project's version.
target_compile_definitions(zolmaed3_lib PUBLIC ZOLMA_VERSION="${PROJECT_VERSION}")
target_compile_definitions(zolmablt_lib PUBLIC ZOLMA_VERSION="${PROJECT_VERSION}")

# Debian ships manual pages compressed with gzip -9n (no name or time stamp,
# so the same page always gives the same bytes).
set(zolma_man_dir ${PROJECT_BINARY_DIR}/man)
set(zolma_man_pages)
foreach(page zolmaed3.1 zolmablt.1)
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${page})
  set(packed ${zolma_man_dir}/${page}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zolma_man_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${zolma_man_dir}/${page}
    COMMAND gzip -9 -n -f ${zolma_man_dir}/${page}
    DEPENDS ${source}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND zolma_man_pages ${packed})
endforeach()
add_custom_target(zolma_man_pages ALL DEPENDS ${zolma_man_pages})
install(FILES ${zolma_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Bash completion of both programs' options, board folders and files, where
# bash-completion loads a command's completion when it is first completed.
install(FILES packaging/bash-completion/zolmaed3 packaging/bash-completion/zolmablt
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)

set(zolma_doc_dir ${CMAKE_INSTALL_DATAROOTDIR}/doc/zolma)
install(FILES README.md DESTINATION ${zolma_doc_dir})
# The README's picture, where its link points from the installed README.
install(FILES docs/sample-bulletin.png DESTINATION ${zolma_doc_dir}/docs)

# The licence as Debian wants it: a machine-readable copyright file whose
# licence text is LICENSE's, so that the two never differ.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE zolma_license)
string(FIND "${zolma_license}" "Permission is hereby granted" zolma_grant)
if(zolma_grant LESS 0)
  message(FATAL_ERROR "LICENSE: no MIT grant found for the copyright file")
endif()
string(SUBSTRING "${zolma_license}" ${zolma_grant} -1 zolma_license)
string(STRIP "${zolma_license}" zolma_license)
string(REGEX REPLACE "\n\n" "\n.\n" zolma_license "${zolma_license}")
string(REGEX REPLACE "\n" "\n " ZOLMA_LICENSE_TEXT " ${zolma_license}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${zolma_doc_dir})

# The changelog, compressed as the manual pages are; its newest entry must be
# this version.
set(zolma_changelog ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
file(STRINGS ${zolma_changelog} zolma_changelog_top LIMIT_COUNT 1)
if(NOT zolma_changelog_top MATCHES "^zolma \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog: the newest entry is not version ${PROJECT_VERSION}")
endif()
set(zolma_changelog_packed ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${zolma_changelog_packed}
  COMMAND gzip -9 -n -c ${zolma_changelog} > ${zolma_changelog_packed}
  DEPENDS ${zolma_changelog}
  COMMENT "Compressing the changelog")
add_custom_target(zolma_changelog ALL DEPENDS ${zolma_changelog_packed})
install(FILES ${zolma_changelog_packed} DESTINATION ${zolma_doc_dir})
install(DIRECTORY examples/board DESTINATION ${zolma_doc_dir}/examples
  PATTERN .gitattributes EXCLUDE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zolma)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZOLMA maintainers <zolma@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "door catalogue editor and door bulletin generator for BBS sysops")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Two terminal programs for the sysop of a bulletin-board system.\n"
  "zolmaed3 is a full-screen editor of the door catalogue zolma.cfg, the list\n"
  "of doors the board's menu offers its callers: description, menu category,\n"
  "PPE path, highlight and shortcut of each door. zolmablt reads the catalogue\n"
  "and the board's per-door usage files and writes a bulletin, coloured with\n"
  "the board's @X codes, that lists every door with its last-used date and\n"
  "the times it was opened.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The install test runs the same cmake that configured this build.
if(TARGET e2e_install_test)
  target_compile_definitions(e2e_install_test PRIVATE ZOLMA_CMAKE_COMMAND="${CMAKE_COMMAND}")
endif()
