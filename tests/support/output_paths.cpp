// The checks of what a tool's output does to what stands at its path.
#include "tests/support/output_paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace gantrel::testing {

HeldFifo::HeldFifo(const std::string& path) {
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
  reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
}

HeldFifo::~HeldFifo() { close(reader_); }

std::string HeldFifo::Read() const {
  std::string bytes;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(reader_, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
  return bytes;
}

void ExpectEveryOutputKeepsWhatStands(const std::string& program, bool windows, const TempFolder& folder,
                                      const std::string& expected,
                                      const std::function<ToolRun(const std::string& path)>& run) {
  const std::vector<std::string> entries = FileNamesIn(folder.path());
  const ToolRun to_standard_output = run("-");
  EXPECT_EQ(to_standard_output.status, 0);
  EXPECT_EQ(to_standard_output.out_bytes, expected);

  folder.Write("file", "the old file");
  EXPECT_EQ(run("file").status, 0);
  EXPECT_EQ(ReadFileBytes(folder.File("file")), expected);
  std::filesystem::remove(folder.File("file"));
  EXPECT_EQ(FileNamesIn(folder.path()), entries);

  if (windows) {
    // Windows keeps the names of its devices in every folder: NUL takes the output, and
    // no file of that name is made.
    for (const char* device : {"NUL", "nul"}) {
      SCOPED_TRACE(device);
      const ToolRun to_device = run(device);
      EXPECT_EQ(to_device.status, 0);
      // What the command says on standard error is its own business (a build says what it
      // wrote); nothing of the output reaches standard output.
      EXPECT_EQ(to_device.out, "");
      EXPECT_EQ(FileNamesIn(folder.path()), entries);
    }
    // A read-only file is refused, as Windows refuses to delete one, and kept.
    folder.Write("read-only", "the old file");
    chmod(folder.File("read-only").c_str(), 0444);
    const ToolRun to_read_only = run("read-only");
    EXPECT_EQ(to_read_only.status, 1);
    EXPECT_EQ(to_read_only.err, program + ": read-only: cannot replace: Permission denied\n");
    EXPECT_EQ(ReadFileBytes(folder.File("read-only")), "the old file");
    std::filesystem::remove(folder.File("read-only"));
    EXPECT_EQ(FileNamesIn(folder.path()), entries);
  } else {
    folder.Write("target/file", "the old file");
    EXPECT_EQ(symlink("target/file", folder.File("link").c_str()), 0);
    EXPECT_EQ(run("link").status, 0);
    EXPECT_EQ(ReadFileBytes(folder.File("target/file")), expected);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link")));
    EXPECT_EQ(FileNamesIn(folder.File("target")), std::vector<std::string>{"file"});

    const HeldFifo fifo(folder.File("fifo"));
    EXPECT_EQ(run("fifo").status, 0);
    EXPECT_EQ(fifo.Read(), expected);
    EXPECT_EQ(std::filesystem::status(folder.File("fifo")).type(), std::filesystem::file_type::fifo);
  }

  folder.Write("folder/inside", "kept");
  const ToolRun to_folder = run("folder");
  EXPECT_EQ(to_folder.status, 1);
  EXPECT_EQ(to_folder.err, program + ": folder: is a folder, not a file\n");
  EXPECT_EQ(FileNamesIn(folder.File("folder")), std::vector<std::string>{"inside"});

  for (const char* name : {"target", "link", "fifo", "folder"})
    std::filesystem::remove_all(folder.File(name));
  EXPECT_EQ(FileNamesIn(folder.path()), entries);
}

}  // namespace gantrel::testing
