// Folders on Linux as the tools walk them: entries found as Windows finds them, and
// walks that end on loops of links, read each folder once and go on past what they
// cannot read.
#include "tools/files/folder_listing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace gantrel::files {
namespace {

std::string KindName(EntryKind kind) {
  switch (kind) {
    case EntryKind::kFile:
      return "file";
    case EntryKind::kFolder:
      return "folder";
    case EntryKind::kOther:
      break;
  }
  return "other";
}

TEST(FindEntry, FindsANameAsWindowsDoesPreferringTheSpellingGiven) {
  testing::TempFolder folder;
  folder.Write("sim/Aircraft/x", "");
  folder.Write("sim/aircraft/x", "");
  folder.Write("sim/Addon Scenery/x", "");
  folder.Write("sim/GAUGES/Gantrel.DAT", "");
  folder.Write("sim/file.txt", "");
  ASSERT_EQ(symlink("Addon Scenery", folder.File("sim/Scenery").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", folder.File("sim/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(folder.File("sim/fifo").c_str(), 0600), 0);
  const std::string sim = folder.File("sim");
  const struct {
    const char* name;
    const char* found;  // name and kind, or "" for none
  } cases[] = {
      {"aircraft", "aircraft folder"},
      {"Aircraft", "Aircraft folder"},
      {"AIRCRAFT", "Aircraft folder"},
      {"addon scenery", "Addon Scenery folder"},
      {"gauges", "GAUGES folder"},
      {"FILE.TXT", "file.txt file"},
      {"scenery", "Scenery folder"},
      {"DANGLING", "dangling other"},
      {"fifo", "fifo other"},
      {"Addon", ""},
      {"aircraft ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FolderEntry entry;
    const bool found = FindEntry(sim, c.name, &entry);
    EXPECT_EQ(found ? entry.name + " " + KindName(entry.kind) : "", c.found);
  }
  FolderEntry entry;
  EXPECT_FALSE(FindEntry(folder.File("missing"), "x", &entry));
  EXPECT_FALSE(FindEntry(folder.File("sim/file.txt"), "x", &entry));
}

TEST(JoinPath, AddsOneSeparatorWhetherOrNotTheFolderEndsInOne) {
  EXPECT_EQ(JoinPath("sim", "Aircraft"), "sim/Aircraft");
  EXPECT_EQ(JoinPath("sim/", "Aircraft"), "sim/Aircraft");
  EXPECT_EQ(JoinPath("/", "sim"), "/sim");
  EXPECT_EQ(JoinPath("", "sim"), "sim");
}

TEST(ListFolder, SaysWhyAFolderCannotBeListed) {
  testing::TempFolder folder;
  folder.Write("file", "");
  const struct {
    std::string path;
    std::string problem;
  } cases[] = {
      {folder.File("missing"), folder.File("missing") + ": cannot open: No such file or directory"},
      {folder.File("file"), folder.File("file") + ": is not a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<FolderEntry> entries;
    std::vector<std::string> problems;
    EXPECT_FALSE(ListFolder(c.path, &entries, &problems));
    EXPECT_EQ(problems, std::vector<std::string>{c.problem});
  }
}

bool IsCfg(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".cfg"; }

// The paths found, below the folder.
std::vector<std::string> Relative(const std::vector<std::string>& paths, const std::string& folder) {
  std::vector<std::string> relative;
  for (const std::string& path : paths) relative.push_back(path.substr(folder.size() + 1));
  return relative;
}

TEST(FindFilesBelow, FindsEachWantedFileOnceInTheOrderOfTheNames) {
  testing::TempFolder folder;
  for (const char* file : {"a/B.cfg", "a/A.cfg", "a/a.cfg", "a/z/deep/x.cfg", "a/m/y.cfg", "a/m/no.txt",
                           "b/one.cfg", "b/c/two.cfg"}) {
    folder.Write(file, "");
  }
  // Links back up the tree, to a sibling, to the root, and one that leads nowhere; and
  // things that are no files to read under wanted names.
  ASSERT_EQ(symlink("..", folder.File("a/m/up").c_str()), 0);
  ASSERT_EQ(symlink("../../b", folder.File("a/z/to_b").c_str()), 0);
  ASSERT_EQ(symlink(folder.path().c_str(), folder.File("b/c/root").c_str()), 0);
  ASSERT_EQ(symlink("missing.cfg", folder.File("a/dangling.cfg").c_str()), 0);
  ASSERT_EQ(symlink("B.cfg", folder.File("a/link.cfg").c_str()), 0);
  // A link round onto itself leads nowhere: no file, and no problem.
  ASSERT_EQ(symlink("self.cfg", folder.File("a/self.cfg").c_str()), 0);
  ASSERT_EQ(mkfifo(folder.File("a/fifo.cfg").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(folder.File("a/folder.cfg").c_str(), 0700), 0);

  const struct {
    const char* name;
    std::vector<std::string> roots;
    std::vector<std::string> found;
  } cases[] = {
      // a/link.cfg leads to a/B.cfg, found before it.
      {"one root",
       {"a"},
       {"a/A.cfg", "a/a.cfg", "a/B.cfg", "a/m/y.cfg", "a/z/deep/x.cfg", "a/z/to_b/one.cfg",
        "a/z/to_b/c/two.cfg"}},
      {"two roots, the second reached from the first",
       {"a", "b"},
       {"a/A.cfg", "a/a.cfg", "a/B.cfg", "a/m/y.cfg", "a/z/deep/x.cfg", "a/z/to_b/one.cfg",
        "a/z/to_b/c/two.cfg"}},
      {"a root inside another",
       {"b", "b/c"},
       {"b/one.cfg", "b/c/two.cfg", "b/c/root/a/A.cfg", "b/c/root/a/a.cfg", "b/c/root/a/B.cfg",
        "b/c/root/a/m/y.cfg", "b/c/root/a/z/deep/x.cfg"}},
      {"a root given with its separator",
       {"b/"},
       {"b/one.cfg", "b/c/two.cfg", "b/c/root/a/A.cfg", "b/c/root/a/a.cfg", "b/c/root/a/B.cfg",
        "b/c/root/a/m/y.cfg", "b/c/root/a/z/deep/x.cfg"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> roots;
    for (const std::string& root : c.roots) roots.push_back(folder.path() + "/" + root);
    std::vector<std::string> problems;
    EXPECT_EQ(Relative(FindFilesBelow(roots, IsCfg, &problems), folder.path()), c.found);
    EXPECT_EQ(problems, std::vector<std::string>{});
  }
}

TEST(FindFilesBelow, NamesWhatItCannotReadAndGoesOn) {
  testing::TempFolder folder;
  folder.Write("sim/first.cfg", "");
  folder.Write("sim/z/last.cfg", "");
  std::vector<std::string> problems;
  const std::vector<std::string> found =
      FindFilesBelow({folder.File("missing"), folder.File("sim")}, IsCfg, &problems);
  EXPECT_EQ(Relative(found, folder.path()), (std::vector<std::string>{"sim/first.cfg", "sim/z/last.cfg"}));
  EXPECT_EQ(problems,
            std::vector<std::string>{folder.File("missing") + ": cannot open: No such file or directory"});
}

// A file reached twice, through a link to it or a second name of it in another folder,
// is found once, by the way the walk comes to first.
TEST(FindFilesBelow, FindsAFileReachedTwiceOnce) {
  testing::TempFolder folder;
  folder.Write("sim/a/first.cfg", "");
  folder.Write("sim/b/other.cfg", "");
  ASSERT_EQ(link(folder.File("sim/a/first.cfg").c_str(), folder.File("sim/b/hard.cfg").c_str()), 0);
  ASSERT_EQ(symlink("../a/first.cfg", folder.File("sim/c/soft.cfg").c_str()), 0);
  ASSERT_EQ(symlink("../b/other.cfg", folder.File("sim/0/early.cfg").c_str()), 0);
  std::vector<std::string> problems;
  EXPECT_EQ(Relative(FindFilesBelow({folder.File("sim")}, IsCfg, &problems), folder.path()),
            (std::vector<std::string>{"sim/0/early.cfg", "sim/a/first.cfg"}));
  EXPECT_EQ(problems, std::vector<std::string>{});
}

// A tree far deeper than the longest path the system opens (3000 folders of 10
// characters, 33000 characters deep): every folder is read, every file in it found and
// read through its folder, with no problem.
TEST(FindFilesBelow, WalksAndReadsATreeOfAnyDepth) {
  testing::TempFolder folder;
  constexpr int kDepth = 3000;
  testing::MakeFolderChain(folder.path(), "deep_level", kDepth, "x.cfg");
  std::vector<std::string> problems;
  int next = 0;
  bool every_read = true;
  WalkFilesBelow(
      {folder.path()}, IsCfg,
      [&](const FoundFile& file) {
        std::string contents;
        std::string error;
        every_read = every_read && file.Read(&contents, &error) && contents == std::to_string(next);
        ++next;
      },
      &problems);
  testing::RemoveFolderChain(folder.path(), "deep_level", "x.cfg");
  EXPECT_EQ(next, kDepth + 1);
  EXPECT_TRUE(every_read);
  EXPECT_EQ(problems, std::vector<std::string>{});
}

}  // namespace
}  // namespace gantrel::files
