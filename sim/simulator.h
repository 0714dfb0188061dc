// The stand-in simulator as one object: the module host, the offset server with the
// simulator clock and the user's aircraft, the traffic stand-in registered as
// "ITrafficInfo", the simulator folder, the module's timers and message boxes, and
// the record of what the module sent. The script and the views drive it; it knows
// nothing of either.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/event_log.h"
#include "sim/module_host.h"
#include "sim/offset_server.h"
#include "sim/sim_clock.h"
#include "sim/traffic_standin.h"
#include "sim/user_aircraft.h"

namespace gantrel::sim {

// Where the module believes it runs: its executable in the simulator folder.
inline constexpr char kSimulatorWindowsFolder[] = "C:\\Program Files\\Microsoft Games\\Flight Simulator 9\\";
inline constexpr char kSimulatorExecutableName[] = "fs9.exe";

// How the traffic interface is offered to the module's start-up.
enum class TrafficRegistration {
  Present,       // registered as "ITrafficInfo" and handed out by QueryInterface
  Unregistered,  // nothing registered under that name
  Refused,       // registered, but QueryInterface hands out nothing
};

// The values of the four lamps' icon callbacks.
struct LampValues {
  double power;
  double mode;
  double follow;
  double title;
};

// One of the board gauge's texts, by the name the script prints it under.
struct BoardText {
  std::string name;
  std::string text;
};

constexpr std::size_t kBoardTextCount = 14;
// The names of the board gauge's texts, in the order of its text elements.
extern const char* const kBoardTextNames[kBoardTextCount];

class Simulator {
 public:
  explicit Simulator(std::string module_path);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  OffsetServer& server() { return server_; }
  TrafficStandIn& traffic() { return traffic_; }
  ModuleHost& host() { return host_; }
  const SimClock& clock() const { return clock_; }
  const std::string& module_path() const { return module_path_; }

  // The host folder that stands for the simulator folder; the current folder until set.
  bool SetFolder(const std::string& host_folder);
  void SetClock(std::int32_t year, std::int32_t day, std::int32_t hour, std::int32_t minute,
                std::int32_t utc_minus_local_minutes);
  // Places the user's aircraft, the centre of the traffic's radius search.
  void PlaceUser(double latitude_deg, double longitude_deg);
  void SetTrafficRegistration(TrafficRegistration registration);
  // Opens or closes the offset server's window.
  void SetServerPresent(bool present);

  // Loads the module and installs its gauges; false with the reason in error.
  bool Start(std::string* error);
  bool started() const { return host_.loaded(); }
  // Kills the gauges and unloads the module; nothing when it is not loaded. False with
  // the fault in fault when the module left a timer running (ModuleHost::Unload).
  bool Stop(std::string* fault = nullptr);

  // Whether each step below waits until the module's worker has done what the step
  // gave it (on by default): a script must give the same transcript on every run, as
  // if the work took no time. The live view lets the work take its time, as the
  // simulator does.
  void set_settle(bool settle) { settle_ = settle; }
  // Waits for the module's work, when settling; false, from then on, when it took
  // longer than kSettleLimitMs once.
  bool Settle();
  bool settled() const { return !settle_failed_; }
  static constexpr std::uint32_t kSettleLimitMs = 30000;

  ClickOutcome Click(const std::string& gauge, PixelPoint point);
  // Fires each of the module's timers once, at once; returns how many there were.
  std::size_t Tick();
  void Frames(std::uint32_t count);
  // Moves the simulator clock on; each timer of the module fires as it comes due, with
  // the clock standing at that moment.
  void Advance(std::uint64_t elapsed_ms);
  // Runs in real time for duration_ms: the clock moves on as the real one does, the
  // module's timers fire as they come due and frames are drawn kServeFramesPerSecond
  // times a second, so that the module's browser display can be looked at. Paused, the
  // simulator's clock and its traffic stand still while the timers and frames go on, as
  // in the simulator paused.
  void Serve(std::uint64_t duration_ms, bool paused);

  // The host folder that stands for the simulator folder.
  const std::string& folder() const { return folder_; }

  // The fourteen texts as their callbacks set them now; false with the reason when the
  // board gauge lacks them.
  bool BoardTexts(std::vector<BoardText>* out, std::string* error);
  // The lamps as their icon callbacks give them now; false with the reason when a
  // gauge or its icon is missing.
  bool Lamps(LampValues* out, std::string* error);

  // Key events and offset writes since the last take, one line each.
  std::vector<std::string> TakeEvents() { return events_.Take(); }
  // The message boxes shown since the last take: message "CAPTION" "TEXT" 0xFLAGS.
  std::vector<std::string> TakeMessageBoxes();

  UserAircraftState user() const { return ReadUserAircraft(server_); }

  // Called whenever the clock is set or moves, with the clock already at its new time
  // and before any timer that comes due then fires (the traffic model's hook).
  void set_clock_observer(std::function<void()> observer) { clock_observer_ = std::move(observer); }

 private:
  void OnWrite(const OffsetServer::Write& write);
  void OnKeyEvent(std::uint32_t event_id, std::uint32_t value);
  void FollowUserPosition();
  void MoveClock(std::uint64_t elapsed_ms);

  std::string module_path_;
  OffsetServer server_;
  TrafficStandIn traffic_;
  SimClock clock_;
  EventLog events_;
  ModuleHost host_;
  std::function<void()> clock_observer_;
  bool settle_ = true;
  bool settle_failed_ = false;
  std::string folder_ = ".";
};

constexpr std::uint32_t kServeFramesPerSecond = 20;

// The first line of the Gantrel.log the module wrote at start-up below the simulator
// folder (Gauges\Gantrel.log, found without regard to case): where its browser display
// is, or why it is off. Empty when there is none.
std::string DisplayLogLine(const std::string& folder);
// The address of the browser display in that line, "http://127.0.0.1:8204/"; empty when
// the line names none.
std::string DisplayAddress(const std::string& log_line);

}  // namespace gantrel::sim
