// The panel's pictures of known states compared pixel for pixel with the committed
// references, drawn from the same states by the same drawing with the same font: the
// reference of the picture drawing, and the picture in the install guide.
#include "sim/panel_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/standin_os.h"
#include "sim/script.h"
#include "sim/simulator.h"
#include "tests/support/temp_folder.h"

namespace gantrel {
namespace {

// DejaVu Sans Mono Bold of Debian's fonts-dejavu-core 2.37, which the reference was
// drawn with (FreeType 2.12); another file draws other glyphs.
constexpr std::uintmax_t kFontSize = 334268;
constexpr std::uint64_t kFontHash = 0x043929f9a80df8b8ULL;  // FNV-1a, 64 bits

std::uint64_t FileHash(const std::string& path, std::uintmax_t* size) {
  std::ifstream file(path, std::ios::binary);
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  *size = 0;
  char c = 0;
  while (file.get(c)) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    ++*size;
  }
  return hash;
}

// A script that draws a known state into ${GANTREL_PICTURE}, and the committed picture
// of that state, both in the sources.
struct KnownPicture {
  const char* script;
  const char* reference;
  const char* kept;  // where a picture that differs is written, in the build folder
};

const KnownPicture kKnownPictures[] = {
    {"tests/sim/panel_picture.script", "tests/sim/reference/panel.png", "tests/sim/panel.actual.png"},
    // The picture of the panel in the install guide.
    {"docs/panel.script", "docs/panel.png", "tests/sim/install-panel.actual.png"},
};

TEST(PanelPictureTest, AKnownStateDrawsTheReferencePicture) {
  std::uintmax_t size = 0;
  const std::uint64_t hash = FileHash(GANTREL_PANEL_FONT, &size);
  ASSERT_TRUE(size == kFontSize && hash == kFontHash)
      << GANTREL_PANEL_FONT << " is not the font the reference picture was drawn with";

  for (const KnownPicture& known : kKnownPictures) {
    SCOPED_TRACE(known.script);
    standin::Reset();
    testing::TempFolder folder;
    const std::string actual = folder.File("panel.png");
    ASSERT_EQ(setenv("GANTREL_BUILD_DIR", GANTREL_BUILD_DIR, 1), 0);
    ASSERT_EQ(setenv("GANTREL_PICTURE", actual.c_str(), 1), 0);
    const std::string script_path = std::string(GANTREL_SOURCE_DIR "/") + known.script;
    std::ifstream script(script_path, std::ios::binary);
    ASSERT_TRUE(script) << script_path;
    std::ostringstream out, err;
    int status = 0;
    {
      sim::Simulator simulator(GANTREL_NATIVE_MODULE);
      status = sim::RunScript(script, {script_path, ""}, simulator, out, err);
    }
    ASSERT_EQ(status, 0) << err.str();

    sim::PanelPicture drawn, reference;
    std::string error;
    ASSERT_TRUE(sim::ReadPng(actual, &drawn, &error)) << error;
    const std::string reference_path = std::string(GANTREL_SOURCE_DIR "/") + known.reference;
    ASSERT_TRUE(sim::ReadPng(reference_path, &reference, &error)) << error;
    ASSERT_EQ(drawn.width, reference.width);
    ASSERT_EQ(drawn.height, reference.height);
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < drawn.rgb.size(); i += 3) {
      if (drawn.rgb[i] != reference.rgb[i] || drawn.rgb[i + 1] != reference.rgb[i + 1] ||
          drawn.rgb[i + 2] != reference.rgb[i + 2]) {
        if (differing++ == 0) first = i / 3;
      }
    }
    if (differing > 0) {
      const std::string kept = std::string(GANTREL_BUILD_DIR "/") + known.kept;
      sim::WritePng(drawn, kept, &error);
      ADD_FAILURE() << differing << " pixels differ from " << reference_path << ", the first at ("
                    << first % static_cast<std::size_t>(drawn.width) << ", "
                    << first / static_cast<std::size_t>(drawn.width) << "); the picture drawn is " << kept;
    }
  }
}

// A picture written over what stands at its path: a symbolic link keeps standing and
// its target is replaced, a folder is refused and kept, the picture read back is the
// one written, and a picture that cannot be encoded leaves the older file as it was.
TEST(PanelPictureFileTest, WritesThroughLinksAndRefusesFolders) {
  testing::TempFolder folder;
  sim::PanelPicture picture;
  picture.width = 3;
  picture.height = 2;
  picture.rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  std::string error;

  folder.Write("old.png", "an older picture");
  const std::string link = folder.File("panel.png");
  ASSERT_EQ(symlink("old.png", link.c_str()), 0);
  ASSERT_TRUE(sim::WritePng(picture, link, &error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  sim::PanelPicture read;
  ASSERT_TRUE(sim::ReadPng(folder.File("old.png"), &read, &error)) << error;
  EXPECT_EQ(read.width, 3);
  EXPECT_EQ(read.height, 2);
  EXPECT_EQ(read.rgb, picture.rgb);

  const std::string inner = folder.File("pictures/kept.txt");
  folder.Write("pictures/kept.txt", "kept");
  EXPECT_FALSE(sim::WritePng(picture, folder.File("pictures"), &error));
  EXPECT_NE(error.find("pictures"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("pictures")));
  EXPECT_EQ(testing::ReadFileBytes(inner), "kept");

  // libpng refuses a picture of no pixels; the older picture stays whole.
  folder.Write("older.png", "an older picture");
  sim::PanelPicture empty;
  EXPECT_FALSE(sim::WritePng(empty, folder.File("older.png"), &error));
  EXPECT_EQ(testing::ReadFileBytes(folder.File("older.png")), "an older picture");
}

}  // namespace
}  // namespace gantrel
