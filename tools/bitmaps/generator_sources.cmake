# The sources of gantrel-bitmaps, for the native target here and for the copy that a
# cross build compiles for the build machine (src/gauges/resources).
set(GANTREL_BITMAP_DRAWING_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/bmp_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/canvas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/palette.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panel_pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pixel_font.cpp)
set(GANTREL_BITMAP_DRAWING_HEADERS
  ${CMAKE_CURRENT_LIST_DIR}/bmp_file.h
  ${CMAKE_CURRENT_LIST_DIR}/canvas.h
  ${CMAKE_CURRENT_LIST_DIR}/palette.h
  ${CMAKE_CURRENT_LIST_DIR}/panel_pictures.h
  ${CMAKE_CURRENT_LIST_DIR}/pixel_font.h)
set(GANTREL_BITMAP_GENERATOR_MAIN ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
