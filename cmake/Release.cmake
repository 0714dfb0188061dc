# The release: dist/Gantrel-<version>.zip with what a user installs (Gantrel.gau and the
# tools gantrel-dat.exe and gantrel-traffic.exe from the windows preset's build,
# Gantrel.dat from this build, and the two CSV files it is built from, for a user's own
# build), the install guide with its picture of the panel, and the directory data's
# licence notice, the two texts as plain text for Notepad
# (tools/release/plain_text.h), and the CSV files and the code's licence with their lines
# ending in CR LF. The target `release` is built by `./run test` after the
# windows and native builds; it is not part of the default build, which may run without
# a Windows build beside it.
set(GANTREL_WINDOWS_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/windows" CACHE PATH
    "The windows preset's build folder: its Gantrel.gau, tools and gantrel-sim.exe")
set(GANTREL_RELEASE_NAME Gantrel-${PROJECT_VERSION})
set(GANTREL_RELEASE_ZIP ${PROJECT_SOURCE_DIR}/dist/${GANTREL_RELEASE_NAME}.zip)
set(GANTREL_RELEASE_TEXTS ${CMAKE_BINARY_DIR}/release-texts)
# The plain texts and the guides they are laid out from.
set(GANTREL_RELEASE_GUIDES ${PROJECT_SOURCE_DIR}/docs/INSTALL.md ${PROJECT_SOURCE_DIR}/data/NOTICE.md)
set(GANTREL_RELEASE_PLAIN_TEXTS ${GANTREL_RELEASE_TEXTS}/INSTALL.txt ${GANTREL_RELEASE_TEXTS}/NOTICE.txt)
# The texts shipped as they are, their lines ending in CR LF for Notepad, and their sources.
set(GANTREL_RELEASE_CRLF_SOURCES ${PROJECT_SOURCE_DIR}/data/airports.csv ${PROJECT_SOURCE_DIR}/data/airlines.csv
    ${PROJECT_SOURCE_DIR}/LICENSE)
set(GANTREL_RELEASE_CRLF_TEXTS ${GANTREL_RELEASE_TEXTS}/airports.csv ${GANTREL_RELEASE_TEXTS}/airlines.csv
    ${GANTREL_RELEASE_TEXTS}/LICENSE.txt)
# In the zip's order.
set(GANTREL_RELEASE_FILES
  ${GANTREL_WINDOWS_BUILD_DIR}/Gantrel.gau
  ${CMAKE_BINARY_DIR}/data/Gantrel.dat
  ${GANTREL_WINDOWS_BUILD_DIR}/tools/gantrel-dat.exe
  ${GANTREL_WINDOWS_BUILD_DIR}/tools/gantrel-traffic.exe
  ${GANTREL_RELEASE_TEXTS}/airports.csv
  ${GANTREL_RELEASE_TEXTS}/airlines.csv
  ${GANTREL_RELEASE_TEXTS}/INSTALL.txt
  ${PROJECT_SOURCE_DIR}/docs/panel.png
  ${GANTREL_RELEASE_TEXTS}/NOTICE.txt
  ${GANTREL_RELEASE_TEXTS}/LICENSE.txt)
list(JOIN GANTREL_RELEASE_FILES "|" release_files)
# Members shipped without their debug sections and symbols: the zip's Gantrel.gau is a
# third smaller, and the file in the windows build keeps them for reading the addresses
# of a crash, which are the same in both; the tools are half the size.
set(GANTREL_RELEASE_STRIPPED Gantrel.gau gantrel-dat.exe gantrel-traffic.exe)
list(JOIN GANTREL_RELEASE_STRIPPED "|" release_stripped)
set(GANTREL_RELEASE_STAGE ${CMAKE_BINARY_DIR}/release)
# The module as the zip holds it, for the tests that run what a user installs.
set(GANTREL_RELEASE_MODULE ${GANTREL_RELEASE_STAGE}/${GANTREL_RELEASE_NAME}/Gantrel.gau)
find_program(GANTREL_WINDOWS_STRIP i686-w64-mingw32-strip)

if(TARGET gantrel-plain-text)
  foreach(guide text IN ZIP_LISTS GANTREL_RELEASE_GUIDES GANTREL_RELEASE_PLAIN_TEXTS)
    get_filename_component(name ${text} NAME)
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GANTREL_RELEASE_TEXTS}
      COMMAND gantrel-plain-text ${guide} ${text}
      DEPENDS gantrel-plain-text ${guide}
      COMMENT "Making the release's ${name} for Notepad"
      VERBATIM)
  endforeach()
  foreach(source text IN ZIP_LISTS GANTREL_RELEASE_CRLF_SOURCES GANTREL_RELEASE_CRLF_TEXTS)
    get_filename_component(name ${text} NAME)
    add_custom_command(OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${GANTREL_RELEASE_TEXTS}
      COMMAND gantrel-plain-text --crlf ${source} ${text}
      DEPENDS gantrel-plain-text ${source}
      COMMENT "Making the release's ${name} with lines ending in CR LF"
      VERBATIM)
  endforeach()
  # In every build, so that a guide that cannot be laid out as Notepad's text fails the
  # build at once, not only the release.
  add_custom_target(gantrel_release_texts ALL DEPENDS ${GANTREL_RELEASE_PLAIN_TEXTS} ${GANTREL_RELEASE_CRLF_TEXTS})
endif()

if(TARGET gantrel_data AND TARGET gantrel_release_texts)
  add_custom_target(release
    COMMAND ${CMAKE_COMMAND}
            -D NAME=${GANTREL_RELEASE_NAME}
            -D STAGE=${GANTREL_RELEASE_STAGE}
            -D OUT=${GANTREL_RELEASE_ZIP}
            "-D FILES=${release_files}"
            "-D STRIPPED=${release_stripped}"
            -D STRIP=${GANTREL_WINDOWS_STRIP}
            -P ${PROJECT_SOURCE_DIR}/cmake/MakeReleaseZip.cmake
    COMMENT "Making dist/${GANTREL_RELEASE_NAME}.zip"
    VERBATIM)
  add_dependencies(release gantrel_data gantrel_release_texts)
endif()
