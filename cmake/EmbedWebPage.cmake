# Writes the C++ source that carries the browser display's page in the module:
#   cmake -D OUT=web_page_files.cpp -D FILES="/|text/html|index.html;..." -P EmbedWebPage.cmake
# Each entry of FILES is a route, its media type and the file it answers with, split by
# "|"; every file is UTF-8 text. The first entry is the page itself.
set(arrays "")
set(entries "")
set(index 0)
foreach(entry IN LISTS FILES)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 route)
  list(GET parts 1 type)
  list(GET parts 2 file)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR length "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  get_filename_component(name "${file}" NAME)
  string(APPEND arrays "// ${name}\nconst char kFile${index}[] = {\n    ${bytes}'\\0'};\n\n")
  string(APPEND entries "    {\"${route}\", \"${type}; charset=utf-8\", kFile${index}, ${length}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUT}.new"
  "// The browser display's page, carried by the module. Made by cmake/EmbedWebPage.cmake\n"
  "// from the files of src/web/page/ at every build: edit those, not this.\n"
  "#include \"web/web_routes.h\"\n\n"
  "namespace gantrel {\nnamespace {\n\n${arrays}}  // namespace\n\n"
  "const WebFile kWebFiles[] = {\n${entries}};\n"
  "const std::size_t kWebFileCount = ${index};\n\n}  // namespace gantrel\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
