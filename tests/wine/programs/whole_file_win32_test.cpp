// The tools' file system on Windows (tools/files/whole_file_win32.cpp), run under Wine:
// what each thing at an output's path becomes, by the paths a Windows user gives
// (backslashes, a drive letter, another case, names in other languages, the names of
// devices), what stops a replacement and that the old file then stays, and what a read
// of each kind of input says. Everything is made in a folder of the system's temporary
// folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/files/whole_file.h"

namespace gantrel::files {
namespace {

namespace fs = std::filesystem;

constexpr char kNew[] = "the new bytes\n";
constexpr char kOld[] = "the old bytes";

fs::path Utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string Utf8Name(const fs::path& path) {
  const std::u8string name = path.filename().u8string();
  return std::string(name.begin(), name.end());
}

// The names in folder, sorted, in UTF-8.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8Name(entry.path()));
  std::sort(names.begin(), names.end());
  return names;
}

// names with their ASCII letters in lower case: the case a replaced file's name keeps is
// the system's to choose.
std::vector<std::string> Folded(std::vector<std::string> names) {
  for (std::string& name : names) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  }
  return names;
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

void MakeReadOnly(const fs::path& path, bool read_only) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  read_only ? fs::perm_options::remove : fs::perm_options::add);
}

// A file held open by another handle as the C library opens files: sharing reading and
// writing (or, with kDenyAll, nothing), never its deletion, as the simulator holds a
// traffic file it reads.
class HeldFile {
 public:
  static constexpr int kShareReadWrite = _SH_DENYNO;
  static constexpr int kDenyAll = _SH_DENYRW;
  HeldFile(const fs::path& path, int share)
      : descriptor_(_wsopen(path.c_str(), _O_RDONLY | _O_BINARY, share)) {
    EXPECT_GE(descriptor_, 0) << path;
  }
  ~HeldFile() {
    if (descriptor_ >= 0) _close(descriptor_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  int descriptor_;
};

// The test's folder, also the current folder, so that relative paths land in it.
class WholeFileWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / ("gantrel-files-" + std::to_string(stamp));
    fs::create_directories(folder_);
    saved_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    fs::current_path(saved_);
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) MakeReadOnly(entry.path(), false);
    fs::remove_all(folder_);
  }
  void Empty() {
    for (const auto& entry : fs::directory_iterator(folder_)) MakeReadOnly(entry.path(), false);
    for (const std::string& name : NamesIn(folder_)) fs::remove_all(folder_ / Utf8Path(name));
  }
  // The folder's own path in UTF-8, from its drive letter on, with backslashes.
  std::string Absolute() const {
    const std::u8string text = fs::absolute(folder_).make_preferred().u8string();
    return std::string(text.begin(), text.end());
  }

  fs::path folder_;
  fs::path saved_;
};

TEST_F(WholeFileWin32Test, ReplacesFilesSafelyByThePathsAUserGives) {
  const std::string german = "Flugsimulator \u00DCbersicht";
  const std::string greek = "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC.dat";
  const struct {
    const char* name;
    std::string path;
    std::function<void()> prepare;  // what stands in the folder before the write
    std::string written;            // where the new bytes are then, relative to the folder
    std::vector<std::string> entries;
  } cases[] = {
      {"nothing there", "out", [] {}, "out", {"out"}},
      {"a file", "out", [&] { Put(folder_ / "out", kOld); }, "out", {"out"}},
      {"a file in another case, which Windows finds",
       "GANTREL.DAT",
       [&] { Put(folder_ / "Gantrel.dat", kOld); },
       "Gantrel.dat",
       {"Gantrel.dat"}},
      {"backslashes", "sub\\out", [&] { Put(folder_ / "sub" / "out", kOld); }, "sub/out", {"sub"}},
      {"forward slashes", "sub/out", [&] { fs::create_directory(folder_ / "sub"); }, "sub/out", {"sub"}},
      {"a drive letter", Absolute() + "\\out", [] {}, "out", {"out"}},
      {"names in other languages",
       german + "\\" + greek,
       [&] { fs::create_directory(folder_ / Utf8Path(german)); },
       german + "/" + greek,
       {german}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Empty();
    c.prepare();
    std::string error;
    EXPECT_TRUE(WriteWholeFile(c.path, kNew, &error)) << error;
    EXPECT_EQ(Bytes(folder_ / Utf8Path(c.written)), kNew);
    EXPECT_EQ(Folded(NamesIn(folder_)), Folded(c.entries));
    EXPECT_EQ(Folded(NamesIn((folder_ / Utf8Path(c.written)).parent_path())),
              Folded({Utf8Name(Utf8Path(c.written))}));
  }
}

// The names Windows keeps for devices name them in every folder, in any case: the output
// goes to the device, and no file of that name is made.
TEST_F(WholeFileWin32Test, WritesDevicesInPlace) {
  fs::create_directory(folder_ / "sub");
  for (const std::string& path : std::vector<std::string>{"NUL", "nul", "sub\\NUL", Absolute() + "\\Nul"}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_TRUE(WriteWholeFile(path, kNew, &error)) << error;
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"sub"});
    EXPECT_TRUE(NamesIn(folder_ / "sub").empty());
  }
}

// A name as long as Windows takes (255 characters): the new file beside it takes a name
// that fits where the target's does, so the name is written, new or over a file.
TEST_F(WholeFileWin32Test, WritesANameAsLongAsWindowsTakes) {
  for (const std::size_t length : {240u, 243u, 250u, 255u}) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (existing ? ", over a file" : ", new"));
      Empty();
      const std::string name(length, 'n');
      if (existing) Put(folder_ / name, kOld);
      std::string error;
      EXPECT_TRUE(WriteWholeFile(name, kNew, &error)) << error;
      EXPECT_EQ(Bytes(folder_ / name), kNew);
      EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{name});
    }
  }
}

// Standard output and standard error sent to a file, as a Command Prompt's redirection
// does it: an output to that file lands in the stream after what was printed before it,
// where replacing the file would lose what was printed.
TEST_F(WholeFileWin32Test, WritesAStandardStreamInItsStream) {
  for (const DWORD stream : {STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    SCOPED_TRACE(stream == STD_OUTPUT_HANDLE ? "standard output" : "standard error");
    Empty();
    const HANDLE file =
        CreateFileW(L"captured", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "printed first\n", 14, &written, nullptr);
    const HANDLE saved = GetStdHandle(stream);
    SetStdHandle(stream, file);
    std::string error;
    const bool done = WriteWholeFile(Absolute() + "\\captured", kNew, &error);
    SetStdHandle(stream, saved);
    CloseHandle(file);
    EXPECT_TRUE(done) << error;
    EXPECT_EQ(Bytes(folder_ / "captured"), std::string("printed first\n") + kNew);
    EXPECT_EQ(NamesIn(folder_), std::vector<std::string>{"captured"});
  }
}

TEST_F(WholeFileWin32Test, RefusesWhatItCannotReplaceAndKeepsTheOldFile) {
  std::optional<HeldFile> held;
  const struct {
    const char* name;
    std::string path;
    std::function<void()> prepare;
    std::string error;
  } cases[] = {
      {"a folder", "out", [&] { Put(folder_ / "out" / "inside", kOld); }, "out: is a folder, not a file"},
      {"a folder that is not there", "missing\\out", [] {},
       "missing\\out: cannot create a temporary file beside it: No such file or directory"},
      {"a read-only file", "out",
       [&] {
         Put(folder_ / "out", kOld);
         MakeReadOnly(folder_ / "out", true);
       },
       "out: cannot replace: Permission denied"},
      {"a file another program holds open", "out",
       [&] {
         Put(folder_ / "out", kOld);
         held.emplace(folder_ / "out", HeldFile::kShareReadWrite);
       },
       "out: cannot replace: In use by another program"},
      {"a name Windows keeps out of file names", "a?b", [] {},
       "a?b: cannot look at it: Not a name Windows allows for a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    held.reset();
    Empty();
    c.prepare();
    const std::vector<std::string> before = NamesIn(folder_);
    std::string error;
    EXPECT_FALSE(WriteWholeFile(c.path, kNew, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(NamesIn(folder_), before);
    if (fs::is_regular_file(folder_ / "out")) {
      EXPECT_EQ(Bytes(folder_ / "out"), kOld);
    }
    if (fs::is_directory(folder_ / "out")) {
      EXPECT_EQ(Bytes(folder_ / "out" / "inside"), kOld);
    }
  }
}

TEST_F(WholeFileWin32Test, ReadsEveryKindOfInputOrSaysWhyNot) {
  const std::string greek = "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC.csv";
  Put(folder_ / "file", "some bytes");
  Put(folder_ / "empty", "");
  Put(folder_ / Utf8Path(greek), "Greek bytes");
  Put(folder_ / "folder" / "inside", "");
  Put(folder_ / "locked", "locked bytes");
  const HeldFile locked(folder_ / "locked", HeldFile::kDenyAll);
  Put(folder_ / "shared", "shared bytes");
  const HeldFile shared(folder_ / "shared", HeldFile::kShareReadWrite);
  const struct {
    std::string path;
    bool read;
    std::string contents_or_error;
  } cases[] = {
      {"file", true, "some bytes"},
      {"FILE", true, "some bytes"},
      {Absolute() + "\\file", true, "some bytes"},
      {"empty", true, ""},
      {"NUL", true, ""},
      {greek, true, "Greek bytes"},
      {"shared", true, "shared bytes"},
      {"folder", false, "folder: is a folder, not a file"},
      {"missing", false, "missing: cannot open: No such file or directory"},
      {"missing\\file", false, "missing\\file: cannot open: No such file or directory"},
      {"locked", false, "locked: cannot open: In use by another program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string contents = "untouched";
    std::string error;
    EXPECT_EQ(ReadWholeFile(c.path, &contents, &error), c.read);
    EXPECT_EQ(c.read ? contents : error, c.contents_or_error);
    if (!c.read) {
      EXPECT_EQ(contents, "untouched");
    }
  }
}

}  // namespace
}  // namespace gantrel::files
