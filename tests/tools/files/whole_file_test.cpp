// The tools' file system on Linux: what each kind of thing at an output's path becomes,
// and what a read of each kind of input says. Every device, FIFO, link and folder written
// to is made in a test folder.
#include "tools/files/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/output_paths.h"
#include "tests/support/temp_folder.h"
#include "tools/files/output_calls_posix.h"

namespace gantrel::files {
namespace {

constexpr char kNew[] = "the new bytes\n";

struct stat StatusOf(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

std::string LinkTarget(const std::string& path) {
  char target[4096];
  const ssize_t length = readlink(path.c_str(), target, sizeof target);
  return length < 0 ? std::string() : std::string(target, static_cast<std::size_t>(length));
}

TEST(WholeFileOutput, ReplacesFilesSafelyAndWritesDevicesAndFifosInPlace) {
  testing::TempFolder folder;
  const std::string dir = folder.path() + "/";
  const struct {
    const char* name;
    std::function<void()> prepare;  // what stands at dir + "out" before the write
    std::function<void()> check;    // what stands there after it
    std::vector<std::string> entries;
  } cases[] = {
      {"nothing there: a new file with the permissions of any new file",
       [] {},
       [&] {
         EXPECT_EQ(testing::ReadFileBytes(dir + "out"), kNew);
         const mode_t mask = umask(0);
         umask(mask);
         EXPECT_EQ(StatusOf(dir + "out").st_mode & 07777, 0666 & ~mask);
       },
       {"out"}},
      {"a file: replaced, keeping its permissions",
       [&] {
         folder.Write("out", "the old bytes");
         chmod((dir + "out").c_str(), 0640);
       },
       [&] {
         EXPECT_EQ(testing::ReadFileBytes(dir + "out"), kNew);
         EXPECT_EQ(StatusOf(dir + "out").st_mode & 07777, 0640u);
       },
       {"out"}},
      {"a link to a file in another folder: the target replaced, the link kept",
       [&] {
         folder.Write("other/target", "the old bytes");
         symlink("other/target", (dir + "out").c_str());
       },
       [&] {
         EXPECT_TRUE(S_ISLNK(StatusOf(dir + "out").st_mode));
         EXPECT_EQ(LinkTarget(dir + "out"), "other/target");
         EXPECT_EQ(testing::ReadFileBytes(dir + "other/target"), kNew);
         EXPECT_EQ(testing::FileNamesIn(dir + "other"), std::vector<std::string>{"target"});
       },
       {"other", "out"}},
      {"a link to a link whose own target is relative to its folder",
       [&] {
         folder.Write("a/b/target", "the old bytes");
         symlink("b/target", (dir + "a/second").c_str());
         symlink("a/second", (dir + "out").c_str());
       },
       [&] {
         EXPECT_EQ(testing::ReadFileBytes(dir + "a/b/target"), kNew);
         EXPECT_TRUE(S_ISLNK(StatusOf(dir + "a/second").st_mode));
         EXPECT_EQ(testing::FileNamesIn(dir + "a/b"), std::vector<std::string>{"target"});
       },
       {"a", "out"}},
      {"a link to nothing yet: its target made",
       [&] { symlink("made", (dir + "out").c_str()); },
       [&] {
         EXPECT_EQ(testing::ReadFileBytes(dir + "made"), kNew);
         EXPECT_EQ(LinkTarget(dir + "out"), "made");
       },
       {"made", "out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : testing::FileNamesIn(folder.path())) {
      std::filesystem::remove_all(dir + name);
    }
    c.prepare();
    std::string error;
    EXPECT_TRUE(WriteWholeFile(dir + "out", kNew, &error)) << error;
    c.check();
    EXPECT_EQ(testing::FileNamesIn(folder.path()), c.entries);
  }
}

// The test holds the FIFO's reading end open, so that the write neither waits for a
// reader nor, when it does not reach the FIFO, leaves one waiting.
TEST(WholeFileOutput, WritesAFifoInPlaceForItsReader) {
  testing::TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_TRUE(WriteWholeFile(fifo, kNew, &error)) << error;
  char bytes[64] = {};
  const ssize_t got = read(reader, bytes, sizeof bytes);
  // The writer has closed its end: the reader is at the end of the FIFO, where a writer
  // that still held it open would leave it waiting for more.
  const ssize_t after = read(reader, bytes + 32, sizeof bytes - 32);
  close(reader);
  EXPECT_EQ(std::string(bytes, got > 0 ? static_cast<std::size_t>(got) : 0), kNew);
  EXPECT_EQ(after, 0);
  EXPECT_TRUE(S_ISFIFO(StatusOf(fifo).st_mode));
  EXPECT_EQ(testing::FileNamesIn(folder.path()), std::vector<std::string>{"fifo"});
}

// Nodes of the null and the full device, made in the test folder, stand for any device
// (only a privileged user may make them). The system's own /dev/null and /dev/full are
// never an output here: a writer that replaced what it finds would replace them.
TEST(WholeFileOutput, WritesADeviceInPlace) {
  testing::TempFolder folder;
  const struct {
    const char* name;
    unsigned minor;
    bool written;
    const char* problem;
  } cases[] = {
      {"null", 3, true, ""},
      {"full", 7, false, ": cannot write: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string device = folder.File(c.name);
    const dev_t number = makedev(1, c.minor);
    if (mknod(device.c_str(), S_IFCHR | 0666, number) != 0) GTEST_SKIP() << "mknod: " << std::strerror(errno);
    std::string error;
    EXPECT_EQ(WriteWholeFile(device, kNew, &error), c.written);
    EXPECT_EQ(error, c.written ? "" : device + c.problem);
    const struct stat status = StatusOf(device);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, number);
  }
  EXPECT_EQ(testing::FileNamesIn(folder.path()), (std::vector<std::string>{"full", "null"}));
}

// Standard output and standard error redirected to files, as a shell does it: every
// output to one lands in its stream in order, where replacing the file would keep only
// the last.
TEST(WholeFileOutput, WritesAStandardStreamInItsStream) {
  for (const int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    SCOPED_TRACE(stream);
    std::FILE* const c_stream = stream == STDOUT_FILENO ? stdout : stderr;
    testing::TempFolder folder;
    const std::string captured = folder.File("captured");
    std::fflush(c_stream);
    const int saved = dup(stream);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, stream);
    close(file);
    std::string errors;
    std::string error;
    std::fprintf(c_stream, "printed first\n");
    // A link like /dev/stdout, made here: a writer that replaced what it finds would
    // replace the system's own.
    const std::string own = "/proc/self/fd/" + std::to_string(stream);
    const std::string link = folder.File("stream");
    symlink(own.c_str(), link.c_str());
    std::vector<std::string> paths = {link, own};
    if (stream == STDOUT_FILENO) paths.insert(paths.begin(), "-");
    for (const std::string& path : paths) {
      if (!WriteWholeFile(path, path.substr(path.rfind('/') + 1) + "\n", &error)) errors += error + "\n";
    }
    std::fflush(c_stream);
    dup2(saved, stream);
    close(saved);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(testing::ReadFileBytes(captured), std::string("printed first\n") +
                                                    (stream == STDOUT_FILENO ? "-\n" : "") + "stream\n" +
                                                    std::to_string(stream) + "\n");
    EXPECT_EQ(testing::FileNamesIn(folder.path()), (std::vector<std::string>{"captured", "stream"}));
    EXPECT_EQ(LinkTarget(link), own);
  }
}

// A name as long as the folder takes (255 bytes here) is written, new or over a file: the
// new file beside it takes a name that fits where it does.
TEST(WholeFileOutput, WritesANameAsLongAsTheFolderTakes) {
  testing::TempFolder folder;
  const long longest = pathconf(folder.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(longest, 8);
  for (const long length : {longest - 8, longest - 7, longest - 1, longest}) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(std::to_string(length) + (existing ? ", over a file" : ", new"));
      const std::string name(static_cast<std::size_t>(length), 'n');
      if (existing) folder.Write(name, "the old bytes");
      std::string error;
      EXPECT_TRUE(WriteWholeFile(folder.File(name), kNew, &error)) << error;
      EXPECT_EQ(testing::ReadFileBytes(folder.File(name)), kNew);
      EXPECT_EQ(testing::FileNamesIn(folder.path()), std::vector<std::string>{name});
      std::filesystem::remove(folder.File(name));
    }
  }
}

// The system's calls made to fail as a disk or a network file system fails them: the new
// file beside the target is gone, the old file stands as it was, and the failure is said.
TEST(WholeFileOutput, SaysWhenTheLastCallsFailAndLeavesNothingBehind) {
  const OutputCalls saved = g_output_calls;
  const auto fail_rename = [](const char*, const char*) {
    errno = EXDEV;
    return -1;
  };
  // The descriptor is closed, as a close that fails closes it.
  const auto fail_close = [](int descriptor) {
    ::close(descriptor);
    errno = EIO;
    return -1;
  };
  testing::TempFolder folder;
  const struct {
    const char* name;
    OutputCalls calls;
    bool fifo;
    std::string problem;
  } cases[] = {
      {"a rename refused", {fail_rename, saved.close}, false, ": cannot replace: Invalid cross-device link"},
      {"a close of the new file that reports a write error",
       {saved.rename, fail_close},
       false,
       ": cannot write: Input/output error"},
      {"a close of a FIFO written in place that reports a write error",
       {saved.rename, fail_close},
       true,
       ": cannot write: Input/output error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = folder.File("out");
    std::optional<testing::HeldFifo> fifo;
    if (c.fifo) {
      fifo.emplace(out);
    } else {
      folder.Write("out", "the old bytes");
    }
    g_output_calls = c.calls;
    std::string error;
    const bool written = WriteWholeFile(out, kNew, &error);
    g_output_calls = saved;
    EXPECT_FALSE(written);
    EXPECT_EQ(error, out + c.problem);
    if (!c.fifo) {
      EXPECT_EQ(testing::ReadFileBytes(out), "the old bytes");
    }
    EXPECT_EQ(testing::FileNamesIn(folder.path()), std::vector<std::string>{"out"});
    fifo.reset();
    std::filesystem::remove(out);
  }
}

TEST(WholeFileOutput, RefusesWhatItCannotWriteAndLeavesItAlone) {
  testing::TempFolder folder;
  const std::string dir = folder.path() + "/";
  const struct {
    const char* name;
    std::function<void()> prepare;
    std::string path;
    std::string error;
  } cases[] = {
      {"a folder", [&] { folder.Write("out/inside", "kept"); }, dir + "out",
       dir + "out: is a folder, not a file"},
      {"a link to a folder",
       [&] {
         folder.Write("target/inside", "kept");
         symlink("target", (dir + "out").c_str());
       },
       dir + "out", dir + "out: is a folder, not a file"},
      {"a socket",
       [&] {
         const int socket_descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address = {};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir + "out").c_str());
         ASSERT_EQ(bind(socket_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(socket_descriptor);
       },
       dir + "out", dir + "out: is not a file, a device or a FIFO"},
      {"a folder that is not there", [] {}, dir + "missing/out",
       dir + "missing/out: cannot create a temporary file beside it: No such file or directory"},
      {"a link into a folder that is not there", [&] { symlink("missing/target", (dir + "out").c_str()); },
       dir + "out",
       dir + "out: cannot create a temporary file beside " + dir +
           "missing/target: No such file or directory"},
      {"a loop of links",
       [&] {
         symlink("second", (dir + "out").c_str());
         symlink("out", (dir + "second").c_str());
       },
       dir + "out", dir + "out: cannot follow its link: Too many levels of symbolic links"},
      // What stands there cannot be told: no file is made in its place.
      {"a path through a file", [&] { folder.Write("file", "kept"); }, dir + "file/out",
       dir + "file/out: cannot look at it: Not a directory"},
      {"a path through a loop of links", [&] { symlink("loop", (dir + "loop").c_str()); }, dir + "loop/out",
       dir + "loop/out: cannot look at it: Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : testing::FileNamesIn(folder.path())) {
      std::filesystem::remove_all(dir + name);
    }
    c.prepare();
    const std::vector<std::string> before = testing::FileNamesIn(folder.path());
    std::string error;
    EXPECT_FALSE(WriteWholeFile(c.path, kNew, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(testing::FileNamesIn(folder.path()), before);
    std::error_code not_a_folder;
    if (std::filesystem::is_directory(dir + "out", not_a_folder)) {
      EXPECT_EQ(testing::ReadFileBytes(dir + "out/inside"), "kept");
    }
  }
}

// A file size limit makes the write of the new file fail halfway, as a full disk would.
TEST(WholeFileOutput, KeepsTheOldFileWhenTheNewOneCannotBeWrittenWhole) {
  testing::TempFolder folder;
  folder.Write("out", "the old bytes");
  const std::string big(1000, 'x');
  rlimit saved = {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*saved_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = WriteWholeFile(folder.File("out"), big, &error);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, saved_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, folder.File("out") + ": cannot write: File too large");
  EXPECT_EQ(testing::ReadFileBytes(folder.File("out")), "the old bytes");
  EXPECT_EQ(testing::FileNamesIn(folder.path()), std::vector<std::string>{"out"});
}

TEST(WholeFileInput, ReadsEveryKindOfInputOrSaysWhyNot) {
  testing::TempFolder folder;
  const std::string dir = folder.path() + "/";
  folder.Write("file", "some bytes");
  folder.Write("empty", "");
  folder.Write("folder/inside", "");
  // /proc/self/mem opens, and a read at its start fails: an unreadable file even for root.
  symlink("/proc/self/mem", (dir + "unreadable").c_str());
  const struct {
    std::string path;
    bool read;
    std::string contents_or_error;
  } cases[] = {
      {dir + "file", true, "some bytes"},
      {dir + "empty", true, ""},
      {"/dev/null", true, ""},
      {dir + "folder", false, dir + "folder: is a folder, not a file"},
      {dir + "missing", false, dir + "missing: cannot open: No such file or directory"},
      {dir + "unreadable", false, dir + "unreadable: cannot read: Input/output error"},
      {"/dev/zero", false, "/dev/zero: holds more than the 256 MiB a tool reads"},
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

// More than a pipe holds at once, so the read has to wait for the rest.
TEST(WholeFileInput, ReadsAFifoToItsEnd) {
  testing::TempFolder folder;
  const std::string fifo = folder.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string bytes(200000, 'x');
  void (*saved_handler)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    const int descriptor = open(fifo.c_str(), O_WRONLY);
    std::size_t written = 0;
    ssize_t got = 0;
    while (written < bytes.size() &&
           (got = write(descriptor, bytes.data() + written, bytes.size() - written)) > 0) {
      written += static_cast<std::size_t>(got);
    }
    close(descriptor);
  });
  std::string contents;
  std::string error;
  EXPECT_TRUE(ReadWholeFile(fifo, &contents, &error)) << error;
  // A writer still waiting for a reader (the read never opened the FIFO) is let go.
  close(open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  writer.join();
  std::signal(SIGPIPE, saved_handler);
  EXPECT_EQ(contents, bytes);
}

}  // namespace
}  // namespace gantrel::files
