// The benchmarks' world, built once per program.
#include "bench/bench_world.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "board/aircraft_schedule.h"
#include "board/board.h"
#include "common/text.h"
#include "host/host_services.h"
#include "host/offset_link.h"
#include "platform/platform.h"
#include "platform/standin_os.h"
#include "schedule/schedule_files.h"
#include "tools/dat/directory_data.h"
#include "tools/traffic/traffic_plan.h"

namespace gantrel::bench {
namespace {

constexpr char kSimFolder[] = "C:\\FS9\\";
constexpr std::uint32_t kSeed = 2004;
constexpr std::uint16_t kDailyCode = 6;
constexpr std::uint16_t kWeeklyCode = 7;
constexpr double kHoursPerDay = 24.0;
constexpr std::size_t kHub = 0;                   // the directory's first airport
constexpr std::uint32_t kHubPercent = 30;         // of the plans in the files
constexpr std::uint32_t kHubInRangePercent = 80;  // of the aircraft in range
constexpr std::uint64_t kCountOffset = traffic::kAircraftCountOffset;
constexpr std::uint64_t kTableOffset = traffic::kAircraftTableOffset;
constexpr std::uint64_t kHeaderAreaEnd = traffic::kHeaderAreaSize;
constexpr std::uint64_t kEntryPlanOffset = 4;

std::string Letters(std::mt19937& random, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('A' + random() % 26);
  return text;
}

// Both bounds are included: Word(random, 4, 12) takes 4 + random() % 9, which is 4 to 12 letters.
// The first letter stays a capital. `longest` must not be below `shortest`.
std::string Word(std::mt19937& random, std::size_t shortest, std::size_t longest) {
  std::string word = Letters(random, shortest + random() % (longest - shortest + 1));
  for (std::size_t i = 1; i < word.size(); ++i) word[i] = static_cast<char>(word[i] - 'A' + 'a');
  return word;
}

// `icao` receives the codes in the order of data.airports, so an index into one fits the other.
dat::DirectoryData MakeDirectory(std::mt19937& random, const WorldSize& size,
                                 std::vector<std::string>* icao) {
  dat::DirectoryData data;
  std::set<std::string> seen;
  while (data.airports.size() < size.airports) {
    std::string code = Letters(random, 4);
    // A code drawn twice is dropped and drawn again, so the codes are distinct. The loop can end
    // only while size.airports is at most 26^4 = 456976.
    if (!seen.insert(code).second) continue;
    const std::string city = Word(random, 4, 12) + (random() % 4 == 0 ? " " + Word(random, 3, 9) : "");
    data.airports.push_back({code, Letters(random, 3), city,
                             random() % 2 ? city + " " + Word(random, 4, 10) : Word(random, 5, 14) + " Intl",
                             random() % 8 == 0 ? Word(random, 5, 20) : ""});
    icao->push_back(code);
  }
  for (std::uint32_t i = 0; i < size.airlines; ++i) {
    // The index at the end keeps these names distinct even when Word gives the same letters twice.
    data.airlines.push_back({Letters(random, 2), Word(random, 5, 12) + std::to_string(i),
                             Word(random, 5, 14) + " " + Word(random, 6, 10) + " Airlines"});
  }
  return data;
}

// Plans like those of real traffic files: most aircraft on weekly plans of one to four
// legs a day, the rest on short daily shuttles, between airports of the directory. A
// plan based at the hub flies out to another airport and back to the hub in turn.
traffic::AircraftPlan MakePlan(std::mt19937& random, const std::vector<std::string>& icao, bool at_hub) {
  traffic::AircraftPlan plan;
  plan.ifr = random() % 10 != 0;
  const bool weekly = random() % 5 < 3;
  const std::uint16_t code = weekly ? kWeeklyCode : kDailyCode;
  const double period = weekly ? 7 * kHoursPerDay : kHoursPerDay;
  // Weekly plans get 7, 14, 21 or 28 legs, daily ones 2, 4 or 6.
  const std::uint32_t legs = weekly ? 7 * (1 + random() % 4) : 2 + 2 * (random() % 3);
  const std::string home = at_hub ? icao[kHub] : icao[random() % icao.size()];
  for (std::uint32_t k = 0; k < legs; ++k) {
    // Each leg has an equal slot of the period and leaves within the first 0.4 of it, so
    // departures rise with k. With 4 legs a day the slots are 6 hours long, and leg k = 2 leaves
    // between 12.0 and 14.4 h.
    const double departure = period * (k + 0.1 * (random() % 5)) / legs;
    // A flight lasts 0.75 to 2.2 hours. The tightest slot, 4 hours on a six-leg day, leaves 2.4
    // hours after its latest departure, so a leg lands before the next slot: the last one by 21.6
    // + 2.2 = 23.8 h.
    const double block = 0.75 + 0.05 * (random() % 30);
    // The last leg goes home in every plan, so the next period can start where this one ended.
    const bool homeward = k + 1 == legs || (at_hub && k % 2 == 1);
    const std::string to = homeward ? home : icao[random() % icao.size()];
    plan.legs.push_back(
        {to, traffic::PackTimeWord(code, departure),
         traffic::PackTimeWord(code, departure + block < period ? departure + block : departure),
         static_cast<std::uint32_t>(1 + random() % 9000),
         static_cast<std::uint32_t>(plan.ifr ? 180 + random() % 230 : 35 + random() % 60)});
  }
  return plan;
}

// Ends the program with std::exit, so callers carry on without a check after it. Objects on the
// stack are not destroyed on this way out.
void Fail(const std::string& problem) {
  std::fprintf(stderr, "gantrel-bench: %s\n", problem.c_str());
  std::exit(1);
}

// The live state of one aircraft in range: at the gate, taxiing, climbing or
// descending, or dark at its stand.
void Animate(std::mt19937& random, const traffic::AircraftPlan& plan,
             const std::vector<std::string>& airlines, testing::FixedAircraft* aircraft) {
  double* numbers = aircraft->numbers;
  // Twenty equal chances: 0 to 4 stand lit with the engine off, 5 to 7 run the engine on the
  // ground, 8 to 16 fly, 17 to 19 are dark. Of the three on the ground with an engine, 5 alone has
  // pushback state 0 and 7 alone has the strobe on.
  const std::uint32_t kind = random() % 20;
  const bool airborne = kind >= 8 && kind < 17;
  const bool engine = kind >= 5 && kind < 17;
  const bool lit = kind < 17;
  numbers[VariableEngCombustion] = engine ? 1.0 : 0.0;
  numbers[VariableLightNav] = lit ? 1.0 : 0.0;
  numbers[VariablePlaneAltAboveGround] = airborne ? 300.0 + 30.0 * (random() % 400) : 0.0;
  numbers[VariableSimOnGround] = airborne ? 0.0 : 1.0;
  numbers[VariableLightStrobe] = kind == 7 ? 1.0 : 0.0;
  numbers[VariablePushbackState] = kind == 5 ? 0.0 : 1.0;
  numbers[VariableGearHandlePosition] = kind % 2 ? 1.0 : 0.0;
  // The height above ground is in metres, 300 to 12270 in the air, and is turned into feet here.
  numbers[VariableIndicatedAltitude] = numbers[VariablePlaneAltAboveGround] * 3.28084;
  numbers[VariablePlaneLatitude] = 50.0 + 0.001 * (random() % 1000);
  numbers[VariablePlaneLongitude] = 8.0 + 0.001 * (random() % 1000);
  numbers[VariablePlaneAltitude] = numbers[VariableIndicatedAltitude] + 364.0;
  numbers[VariablePlaneHeadingTrue] = random() % 360;
  numbers[VariablePlaneHeadingMagnetic] = random() % 360;
  numbers[VariablePlanePitch] = airborne ? 2.5 : 0.0;
  numbers[VariablePlaneBank] = airborne ? -4.0 : 0.0;
  numbers[VariableAirspeedTrue] = airborne ? 250.0 + random() % 200 : random() % 20;
  numbers[VariableAirspeedIndicated] = numbers[VariableAirspeedTrue] * 0.8;
  numbers[VariableVelocityBodyZ] = numbers[VariableAirspeedTrue] * 1.68781;
  numbers[VariableComActiveFrequency] = 118.0 + 0.025 * (random() % 760);
  // The flight number is taken from the aircraft's own plan, so its schedule in the traffic file
  // holds a leg with that number.
  const traffic::LegPlan& leg = plan.legs[random() % plan.legs.size()];
  FormatText(aircraft->texts[VariableAtcFlightNumber], testing::kFixedTextSize, "%u", leg.flight_number);
  const std::string& airline = airlines[random() % airlines.size()];
  // About one aircraft in ten carries a name that is not in the directory, so that searches which
  // find nothing are part of the work.
  FormatText(aircraft->texts[VariableAtcAirline], testing::kFixedTextSize, "%s",
             random() % 10 == 0 ? "Unlisted Air" : airline.c_str());
  FormatText(aircraft->texts[VariableAtcId], testing::kFixedTextSize, "D-A%s", Letters(random, 3).c_str());
  FormatText(aircraft->texts[VariableAtcType], testing::kFixedTextSize, "%s", "Airbus");
  FormatText(aircraft->texts[VariableAtcModel], testing::kFixedTextSize, "A3%02u",
             static_cast<unsigned>(random() % 50));
}

// The platform's file calls while a recording runs.
struct Recording {
  PlatformCalls saved;
  FileWork work;
  std::vector<std::pair<PlatformFile*, std::size_t>> open;  // handle, file
};
// Set between BeginRecording and EndRecording only. The three hooks use it without a check, so
// they must not be installed outside that span.
Recording* g_recording = nullptr;

// A failed open leaves no trace. Each successful one adds its path, even a path already listed, so
// a file the module opens twice shows up as a difference from a floor that opens it once.
PlatformFile* RecordOpen(const char* path) {
  PlatformFile* file = g_recording->saved.open_file(path);
  if (file) {
    g_recording->open.emplace_back(file, g_recording->work.paths.size());
    g_recording->work.paths.push_back(path);
  }
  return file;
}

// Notes the size asked for, not the size delivered. A handle that was not opened during the
// recording is passed on unrecorded.
std::size_t RecordRead(PlatformFile* file, std::uint64_t offset, void* out, std::size_t size) {
  for (const auto& [handle, index] : g_recording->open) {
    if (handle == file) g_recording->work.reads.push_back({index, offset, size});
  }
  return g_recording->saved.read_file(file, offset, out, size);
}

void RecordClose(PlatformFile* file) {
  auto& open = g_recording->open;
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (open[i].first == file) {
      // The entry goes when the handle closes, so if a later open returns the same handle value,
      // its reads count for the new file alone.
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  g_recording->saved.close_file(file);
}

// path/relative, with the folders on the way created.
std::string FileIn(const std::string& folder, const std::string& relative) {
  const std::filesystem::path full = std::filesystem::path(folder) / relative;
  std::filesystem::create_directories(full.parent_path());
  return full.string();
}

// A text as a script word: in double quotes, with the quote and the backslash escaped.
std::string Quoted(const char* text) {
  std::string word = "\"";
  for (const char* c = text; *c; ++c) {
    if (*c == '"' || *c == '\\') word += '\\';
    word += *c;
  }
  return word + "\"";
}

}  // namespace

// The initialisers rely on temporary_ being declared before folder_, whose value may come from it.
// That order also removes the temporary folder after the other members are gone.
World::World(const WorldSize& size, const std::string& folder)
    : temporary_(folder.empty() ? std::make_unique<testing::TempFolder>() : nullptr),
      folder_(folder.empty() ? temporary_->path() : folder),
      traffic_(std::make_unique<testing::FixedTraffic>()),
      server_(std::make_unique<testing::FixedOffsetServer>()) {
  // Every random choice below draws from this one generator in turn, so one more or one fewer draw
  // changes everything generated after it.
  std::mt19937 random(kSeed);
  std::vector<std::string> icao;
  const dat::DirectoryData directory = MakeDirectory(random, size, &icao);
  std::string error;
  if (!dat::WriteDirectoryFile(directory, FileIn(folder_, "Gauges/Gantrel.dat"), true, &error)) Fail(error);
  // The refresh is timed alone: the browser display, which would listen and poll on a
  // timer of its own beside the refresh timer, is off in this world.
  std::ofstream(FileIn(folder_, "Gauges/Gantrel.ini"), std::ios::binary) << "[web]\r\nenabled=0\r\n";
  std::vector<std::string> airlines;
  for (const auto& airline : directory.airlines) airlines.push_back(airline.atc_name);

  std::vector<traffic::TrafficPlan> files(size.files);
  std::vector<std::vector<bool>> at_hub(size.files);
  for (std::uint32_t f = 0; f < size.files; ++f) {
    for (std::uint32_t a = 0; a < size.aircraft_per_file; ++a) {
      // Kept beside the plans, under the same file and position, because the choice of aircraft in
      // range below needs to know which are based at the hub.
      at_hub[f].push_back(random() % 100 < kHubPercent);
      files[f].aircraft.push_back(MakePlan(random, icao, at_hub[f].back()));
    }
    const std::string path = FileIn(folder_, "Scenery/World/scenery/traffic_" + std::to_string(f) + ".bgl");
    if (!traffic::WriteTrafficFile(files[f], path, &error)) Fail(error);
  }

  // The aircraft in range, spread over the files, each at its own entry; most of them
  // are based at the hub, as most traffic near the user's aircraft is at its airport.
  hub_ = icao[kHub];
  std::set<std::pair<std::uint32_t, std::uint32_t>> taken;
  // Needs size.in_range to be no more than files times aircraft_per_file, or the loop runs out of
  // free entries and never ends. The two may be equal.
  while (traffic_->count() < size.in_range) {
    const std::uint32_t f = random() % size.files;
    const std::uint32_t index = 1 + random() % size.aircraft_per_file;
    // Keeps a hub entry 80 times in 100 and another one 20 times. With 30% hub plans that is 0.24
    // against 0.14, so about 63% of the first picks are hub aircraft. When every entry is taken,
    // the share is simply that of the files.
    if (at_hub[f][index - 1] != (random() % 100 < kHubInRangePercent)) continue;
    if (!taken.insert({f, index}).second) continue;
    // Ids run from 1 in the order of adding, so id 0 is not given out.
    testing::FixedAircraft* aircraft = traffic_->Add(traffic_->count() + 1);
    // The name is relative to the simulator folder and has no extension. It must match the file
    // written above: traffic_3 here is traffic_3.bgl there.
    FormatText(aircraft->traffic_file, sizeof aircraft->traffic_file, "Scenery\\World\\scenery\\traffic_%u",
               f);
    // Entries are counted from 1, while the vector of plans counts from 0.
    aircraft->traffic_index = static_cast<std::int32_t>(index);
    Animate(random, files[f].aircraft[index - 1], airlines, aircraft);
  }

  standin::Reset();
  standin::SetExecutablePath("C:\\FS9\\fs9.exe");
  // From here on the simulator's folder name leads to the files just written.
  standin::MapFolder("C:\\FS9", folder_.c_str());
  if (!server_->Attach()) Fail("no offset server window");
  // Monday 5 January 2004, 11:50 UTC, local time one hour ahead.
  server_->SetClock(2004, 5, 11, 50, -60);
  CloseLink();
  if (!OpenLink(0, &g_link_result, g_request_block, kRequestBlockSize)) Fail("the offset link did not open");
  // Clears all the handles, so it must come before the traffic and the folder are put in.
  g_host = HostHandles{};
  testing::InstallFixedTraffic(traffic_.get());
  FormatText(g_host.sim_folder, sizeof g_host.sim_folder, "%s", kSimFolder);
  g_board_state = BoardState{};
  g_board_state.power = true;
  ConstructBoard();
  // Without this check a directory that failed to load would go unnoticed, and the searches would
  // be timed on too little data.
  if (g_board.directory.airport_count != static_cast<std::int32_t>(size.airports))
    Fail("the directory did not load");
}

// Takes things down in the reverse order of the constructor. The handles are cleared here because
// the traffic object they were set up with is freed right after this body.
World::~World() {
  DestroyBoard();
  CloseLink();
  server_->Detach();
  g_host = HostHandles{};
}

std::string World::SimulatorScript() const {
  // The clock of the world's offset server, and the user's aircraft in the middle of
  // the aircraft in range.
  constexpr double kUserLatitude = 50.0;
  constexpr double kUserLongitude = 8.0;
  constexpr double kSpacingDeg = 0.0002;  // about 20 m; 500 aircraft within 500 m
  constexpr std::uint32_t kRowLength = 25;
  // The clock repeats the values given to SetClock in the constructor. Change both together, or
  // the script describes another moment than the benchmarks use.
  std::string script = "folder .\nclock 2004 5 11:50 -60\n";
  char line[256];
  std::snprintf(line, sizeof line, "user %.4f %.4f\n", kUserLatitude, kUserLongitude);
  script += line;
  for (std::uint32_t slot = 0; slot < traffic_->count(); ++slot) {
    const testing::FixedAircraft& aircraft = traffic_->at(slot);
    std::snprintf(line, sizeof line, "aircraft %u %s %d\n", aircraft.id,
                  Quoted(aircraft.traffic_file).c_str(), aircraft.traffic_index);
    script += line;
    for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v) {
      const char* name = kTrafficVariableNames[v];
      double number = aircraft.numbers[v];
      // Lays the aircraft out in a grid, 25 to a row: slot 30 gets latitude 50.0 + 5 x 0.0002 =
      // 50.0010 and longitude 8.0 + 1 x 0.0002 = 8.0002.
      if (v == VariablePlaneLatitude) number = kUserLatitude + kSpacingDeg * (slot % kRowLength);
      if (v == VariablePlaneLongitude) number = kUserLongitude + kSpacingDeg * (slot / kRowLength);
      // A text wins over a number, and a variable with an empty text and a zero number gets no
      // line at all.
      if (aircraft.texts[v][0] != '\0') {
        script += "set " + std::to_string(aircraft.id) + " " + Quoted(name) + " " +
                  Quoted(aircraft.texts[v]) + "\n";
      } else if (number != 0.0) {
        // Seventeen significant digits bring back exactly the same double when the script is read.
        std::snprintf(line, sizeof line, "set %u %s %.17g\n", aircraft.id, Quoted(name).c_str(), number);
        script += line;
      }
    }
  }
  return script;
}

// Recordings cannot be nested. A second call before EndRecording would save the hooks as the real
// calls, and RecordOpen would then call itself without end.
void World::BeginRecording() {
  static Recording recording;
  recording = Recording{g_platform_calls, {}, {}};
  g_recording = &recording;
  g_platform_calls.open_file = RecordOpen;
  g_platform_calls.read_file = RecordRead;
  g_platform_calls.close_file = RecordClose;
}

FileWork World::EndRecording() {
  g_platform_calls = g_recording->saved;
  // A file still open means the module does not close what it opens, while the floor closes every
  // file, so the two would not be comparable.
  if (!g_recording->open.empty()) Fail("a traffic file was left open");
  FileWork work = std::move(g_recording->work);
  g_recording = nullptr;
  return work;
}

void FileWork::AddScheduleRead(const testing::FixedAircraft& aircraft) {
  char path[kSchedulePathSize];
  FormatText(path, sizeof path, "%s%s.bgl", g_host.sim_folder, aircraft.traffic_file);
  std::size_t index = 0;
  while (index < paths.size() && paths[index] != path) ++index;
  // For a new path the search stops at the old size, which is the index the path then gets.
  const bool first_use = index == paths.size();
  if (first_use) paths.push_back(path);

  // This function reads the file itself to learn where the records lie. Those reads go through the
  // platform's calls and are not added to `reads`.
  PlatformFile* file = PlatformOpenFile(path);
  if (!file) Fail(std::string("cannot open ") + path);
  unsigned char bytes[4];
  auto word = [&](std::uint64_t offset) {
    if (PlatformReadFile(file, offset, bytes, sizeof bytes) != sizeof bytes)
      Fail(std::string("short ") + path);
    // The lowest byte comes first: 10 02 00 00 in hexadecimal gives 0x210.
    return static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24);
  };
  const std::uint32_t count = word(kCountOffset);
  const std::uint32_t table = word(kTableOffset);
  // The sign of the index is ignored, so -3 and 3 mean the same entry.
  const std::uint64_t position = static_cast<std::uint64_t>(std::abs(std::int64_t{aircraft.traffic_index}));
  // The table runs backwards from the index, and its slot 0 is passed over. With 40 aircraft and
  // 8-byte entries, index 1 is slot 40, at table + 320, and index 40 is slot 1, at table + 8. The
  // plan's offset stands 4 bytes into the entry.
  const std::uint64_t entry = table + traffic::kTableEntrySize * (count + 1 - position) + kEntryPlanOffset;
  const std::uint32_t plan = word(entry);
  // A plan record begins with its own length in bytes, which is the size of the read added at the
  // end.
  const std::uint32_t length = word(plan);
  PlatformCloseFile(file);

  if (first_use) {
    // uses_ grows together with `paths`, so one index serves both.
    uses_.emplace_back();
    reads.push_back({index, kCountOffset, kHeaderAreaEnd - kCountOffset});
  }
  FileUse& use = uses_[index];
  // A table of M entries is read in 8 x M bytes and keeps them in the room.
  const std::uint64_t room_entries = kScheduleTableSpaceBytes / traffic::kTableEntrySize - table_entries_kept_;
  // Tried at the second use and not again, so a table that did not fit then is read entry by entry
  // for good. Three aircraft of one file whose table fits cost: header, entry, plan; then table,
  // plan; then plan alone.
  if (++use.uses == 2 && std::uint64_t{count} <= room_entries && count > 0) {
    use.whole_table = true;
    table_entries_kept_ += count;
    // Starts one entry in, as slot 0 belongs to no aircraft, and so covers slots 1 to count.
    reads.push_back({index, table + traffic::kTableEntrySize, std::size_t{count} * traffic::kTableEntrySize});
  }
  if (!use.whole_table) reads.push_back({index, entry, 4});
  reads.push_back({index, plan, length});
}

void CheckSameFileWork(const char* name, const FileWork& module, const FileWork& floor) {
  if (module.paths != floor.paths)
    Fail(std::string(name) + ": the floor does not open the files the module opens");
  // Must come before the loop, which uses one index for both lists.
  if (module.reads.size() != floor.reads.size()) {
    Fail(std::string(name) + ": the module makes " + std::to_string(module.reads.size()) +
         " reads, the floor " + std::to_string(floor.reads.size()));
  }
  for (std::size_t i = 0; i < module.reads.size(); ++i) {
    const FileRead& m = module.reads[i];
    const FileRead& f = floor.reads[i];
    // The module may read more than the floor at the same place, but not less: 64 bytes against 40
    // passes, 32 against 40 does not.
    if (m.file != f.file || m.offset != f.offset || (m.size < f.size)) {
      Fail(std::string(name) + ": read " + std::to_string(i + 1) + " of the module (file " +
           std::to_string(m.file) + ", " + std::to_string(m.size) + " bytes at " + std::to_string(m.offset) +
           ") is not the floor's (file " + std::to_string(f.file) + ", " + std::to_string(f.size) +
           " bytes at " + std::to_string(f.offset) + ")");
    }
  }
}

std::size_t ReplayFileWork(const FileWork& work) {
  // Static, so that repeated runs reuse its memory and the timed loop is not charged for
  // allocating it each time.
  static std::vector<PlatformFile*> files;
  files.assign(work.paths.size(), nullptr);
  for (std::size_t i = 0; i < files.size(); ++i) files[i] = PlatformOpenFile(work.paths[i].c_str());
  // As large as the room for tables, the largest read the module makes.
  static unsigned char buffer[kScheduleTableSpaceBytes];
  std::size_t bytes = 0;
  for (const FileRead& read : work.reads) {
    // A file that did not open is skipped, so the returned total is then lower and no null handle
    // is read.
    if (!files[read.file]) continue;
    bytes += PlatformReadFile(files[read.file], read.offset, buffer,
                              read.size < sizeof buffer ? read.size : sizeof buffer);
  }
  for (PlatformFile* file : files) {
    if (file) PlatformCloseFile(file);
  }
  return bytes;
}

}  // namespace gantrel::bench
