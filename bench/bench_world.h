// The world the benchmarks run the module in: traffic files of realistic size written
// by the traffic writer, a directory of realistic size written by the directory
// builder, a fixed table of aircraft in range and an offset server that allocate
// nothing, and the board constructed over them with the power on. Everything is made
// from one seed, so two runs measure the same work.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/traffic_interface.h"
#include "tests/support/fixed_host.h"
#include "tests/support/temp_folder.h"

namespace gantrel::bench {

struct WorldSize {
  std::uint32_t files = 4;
  std::uint32_t aircraft_per_file = 2500;
  std::uint32_t in_range = 500;
  std::uint32_t airports = 6000;
  std::uint32_t airlines = 900;
};

// The traffic of an installation of the simulator's era built from AI traffic
// packages, each of which installs a traffic file of its own for one airline and
// aircraft type: 125 files of 40 aircraft, so that the 500 aircraft in range come from
// about as many files as there are.
constexpr WorldSize kPackagesWorld = {125, 40, 500, 6000, 900};
// The most files one refresh can meet: each of the 500 aircraft in range from a traffic
// file of its own.
constexpr WorldSize kOwnFilesWorld = {500, 1, 500, 6000, 900};

// One read of a traffic file: the file (an index into FileWork::paths), the offset and
// the size.
struct FileRead {
  std::size_t file;
  std::uint64_t offset;
  std::size_t size;
};

// The traffic file work of one operation: the files it opens, in the order of their
// opens, and its reads through them, in order.
struct FileWork {
  std::vector<std::string> paths;
  std::vector<FileRead> reads;

  // Adds what one schedule read must read at the least: the aircraft's file, opened at
  // its first use in the operation and its header area with the aircraft count and the
  // table offset (0xD4 to 0xE8) read then; the aircraft's table entry the first time
  // the file is used, the whole aircraft table the second time if it fits in what is
  // left of the room for tables, and entry by entry after that if it did not; and for
  // every read the aircraft's flight plan record, header and legs.
  void AddScheduleRead(const testing::FixedAircraft& aircraft);

 private:
  struct FileUse {
    std::uint32_t uses = 0;
    bool whole_table = false;
  };
  std::vector<FileUse> uses_;
  std::uint64_t table_entries_kept_ = 0;
};

class World {
 public:
  // The world's files go into a temporary folder, removed with the world, or into
  // `folder` when one is given, where they stay.
  explicit World(const WorldSize& size = WorldSize{}, const std::string& folder = std::string());
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  testing::FixedTraffic& traffic() { return *traffic_; }
  testing::FixedOffsetServer& server() { return *server_; }
  // The ICAO code of the airport most aircraft in range are based at.
  const std::string& hub() const { return hub_; }
  // The host folder that stands for the simulator folder.
  const std::string& folder() const { return folder_; }

  // A script of the stand-in simulator (docs/SCRIPTING.md) that sets up the same world
  // there, for a script file in the world's folder: that folder as the simulator
  // folder, the clock, and every aircraft in range with its traffic file, entry and
  // variables, placed within a nautical mile of the user's aircraft so that the
  // module's smallest range finds them all, in the same order.
  std::string SimulatorScript() const;

  // The file work that `work` does (the platform's file calls are watched while it
  // runs); the benchmarks check their floors against it.
  template <typename Work>
  FileWork RecordFileWork(Work work) {
    BeginRecording();
    work();
    return EndRecording();
  }

 private:
  void BeginRecording();
  FileWork EndRecording();

  std::unique_ptr<testing::TempFolder> temporary_;
  std::string folder_;
  std::string hub_;
  std::unique_ptr<testing::FixedTraffic> traffic_;
  std::unique_ptr<testing::FixedOffsetServer> server_;
};

// The bare file work: every file opened, the reads, every file closed. Returns the bytes
// read.
std::size_t ReplayFileWork(const FileWork& work);

// Exits with a message when the floor does not open the same files in the same order as
// the module did, or does not read the same places of them in the same order, which
// would make the comparison meaningless.
void CheckSameFileWork(const char* name, const FileWork& module, const FileWork& floor);

}  // namespace gantrel::bench
