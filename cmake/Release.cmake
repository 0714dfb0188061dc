# The release: dist/Gantrel-<version>.zip with what a user installs (Gantrel.gau from the
# windows preset's build, Gantrel.dat from this build), the install guide with its
# picture of the panel, and the directory data's licence notice. The target `release` is built by `./run test` after
# the windows and native builds; it is not part of the default build, which may run
# without a Windows build beside it.
set(GANTREL_WINDOWS_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/windows" CACHE PATH
    "The windows preset's build folder: its Gantrel.gau and gantrel-sim.exe")
set(GANTREL_RELEASE_NAME Gantrel-${PROJECT_VERSION})
set(GANTREL_RELEASE_ZIP ${PROJECT_SOURCE_DIR}/dist/${GANTREL_RELEASE_NAME}.zip)
# In the zip's order.
set(GANTREL_RELEASE_FILES
  ${GANTREL_WINDOWS_BUILD_DIR}/Gantrel.gau
  ${CMAKE_BINARY_DIR}/data/Gantrel.dat
  ${PROJECT_SOURCE_DIR}/docs/INSTALL.md
  ${PROJECT_SOURCE_DIR}/docs/panel.png
  ${PROJECT_SOURCE_DIR}/data/NOTICE.md)
list(JOIN GANTREL_RELEASE_FILES "|" release_files)
# Members shipped without their debug sections and symbols: the zip's Gantrel.gau is a
# third smaller, and the file in the windows build keeps them for reading the addresses
# of a crash, which are the same in both.
set(GANTREL_RELEASE_STRIPPED Gantrel.gau)
list(JOIN GANTREL_RELEASE_STRIPPED "|" release_stripped)
set(GANTREL_RELEASE_STAGE ${CMAKE_BINARY_DIR}/release)
# The module as the zip holds it, for the tests that run what a user installs.
set(GANTREL_RELEASE_MODULE ${GANTREL_RELEASE_STAGE}/${GANTREL_RELEASE_NAME}/Gantrel.gau)
find_program(GANTREL_WINDOWS_STRIP i686-w64-mingw32-strip)

if(TARGET gantrel_data)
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
  add_dependencies(release gantrel_data)
endif()
