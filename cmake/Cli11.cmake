# CLI11, the header-only command-line parser of the programs, from Debian's
# libcli11-dev. The cross build must not search the host's include folder whole (its C
# library's headers would stand in for mingw's), so every build takes CLI11's headers
# from a folder of the build tree that holds them alone.
find_path(GANTREL_CLI11_HEADERS CLI/CLI.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
file(COPY ${GANTREL_CLI11_HEADERS}/CLI DESTINATION ${CMAKE_BINARY_DIR}/cli11)
add_library(gantrel_cli11 INTERFACE)
target_include_directories(gantrel_cli11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/cli11)
