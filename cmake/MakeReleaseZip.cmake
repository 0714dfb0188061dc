# Makes the release zip: every file of FILES (separated by |) in a folder NAME, zipped
# into OUT by way of the staging folder STAGE; the members named in STRIPPED (separated
# by |) are stripped of their debug sections and symbols by the tool STRIP on the way.
# Run by the target `release`.
#   cmake -D NAME=Gantrel-2.1.0 -D STAGE=... -D OUT=.../Gantrel-2.1.0.zip -D FILES=a|b
#         -D STRIPPED=b -D STRIP=i686-w64-mingw32-strip -P MakeReleaseZip.cmake
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" stripped "${STRIPPED}")
set(members)
foreach(file IN LISTS files)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "release: ${file} is missing (Gantrel.gau and the tools' .exe files come from "
                        "the windows preset: cmake --build --preset windows, or ./run test)")
  endif()
  get_filename_component(name "${file}" NAME)
  list(APPEND members "${NAME}/${name}")
endforeach()

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/${NAME}")
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${STAGE}/${NAME}/${name}")
endforeach()
foreach(name IN LISTS stripped)
  if(NOT STRIP)
    message(FATAL_ERROR "release: i686-w64-mingw32-strip is missing (apt-get install binutils-mingw-w64-i686)")
  endif()
  if(NOT EXISTS "${STAGE}/${NAME}/${name}")
    message(FATAL_ERROR "release: ${name} is to be stripped but is not among the files")
  endif()
  execute_process(COMMAND "${STRIP}" --strip-all "${STAGE}/${NAME}/${name}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "release: stripping ${name} failed")
  endif()
endforeach()

# Written aside and moved into place, so that no half-written zip is ever there.
get_filename_component(out_folder "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_folder}")
set(partial "${STAGE}/${NAME}.zip")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E tar cf "${partial}" --format=zip -- ${members}
  WORKING_DIRECTORY "${STAGE}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "release: zipping ${members} failed")
endif()
file(RENAME "${partial}" "${OUT}")
