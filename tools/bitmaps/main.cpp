// gantrel-bitmaps FOLDER: draws the twenty panel bitmaps into FOLDER as 0x1000.bmp to
// 0x1700.bmp, and writes FOLDER/bitmaps.rc, the resource lines that put them into
// Gantrel.gau under their ids.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/bitmaps/bmp_file.h"
#include "tools/bitmaps/panel_pictures.h"

namespace {

// Makes one pass over the picture table: draw, encode, write the bitmap, add its line to the
// script text. The script is written last, after every bitmap has succeeded. The first failure
// ends the run with exit code 1 and leaves the bitmaps written so far in place; a wrong argument
// count gives 2.
constexpr const char* kProgram = "gantrel-bitmaps";

std::string BitmapFileName(std::uint32_t id) {
  char name[32];
  std::snprintf(name, sizeof name, "0x%04X.bmp", static_cast<unsigned>(id));
  return name;
}

// A path as a resource script's quoted file name.
std::string QuotedForScript(const std::string& path) {
  std::string quoted = "\"";
  for (char character : path) {
    // Backslash is the escape character inside the quotes, so C:\out has to be written as C:\\out.
    if (character == '\\' || character == '"') quoted.push_back('\\');
    quoted.push_back(character);
  }
  return quoted + "\"";
}

bool WriteFile(const std::string& path, const void* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  // Closing here flushes the buffered bytes while the stream state can still be tested; a failure
  // in the destructor would go unnoticed.
  if (out) out.close();
  if (!out) {
    std::fprintf(stderr, "%s: %s: cannot write: %s\n", kProgram, path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", kProgram);
    return 2;
  }
  const std::string folder = argv[1];
  std::error_code made;
  // With an error code argument this reports failure in `made` instead of throwing, and a folder
  // that already exists is no error.
  std::filesystem::create_directories(folder, made);
  if (made) {
    std::fprintf(stderr, "%s: %s: cannot make the folder: %s\n", kProgram, folder.c_str(),
                 made.message().c_str());
    return 1;
  }

  std::string script = "// Made by gantrel-bitmaps: the panel bitmaps of Gantrel.gau by resource id.\n";
  for (const gantrel::bitmaps::PictureDescription& picture : gantrel::bitmaps::PanelPictures()) {
    gantrel::bitmaps::Canvas canvas;
    std::string error;
    if (!gantrel::bitmaps::DrawPicture(picture, &canvas, &error)) {
      std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
      return 1;
    }
    const std::string path = folder + "/" + BitmapFileName(picture.id);
    const std::vector<std::uint8_t> bytes = gantrel::bitmaps::EncodeBmp(canvas);
    if (!WriteFile(path, bytes.data(), bytes.size())) return 1;
    char line[32];
    // Even an id of eight hex digits needs 19 bytes with the terminator, so the line fits its
    // buffer.
    std::snprintf(line, sizeof line, "0x%04X BITMAP ", static_cast<unsigned>(picture.id));
    // The path goes in as built from the argument, so a relative FOLDER gives relative names in
    // the script.
    script += line + QuotedForScript(path) + "\n";
  }
  return WriteFile(folder + "/bitmaps.rc", script.data(), script.size()) ? 0 : 1;
}
