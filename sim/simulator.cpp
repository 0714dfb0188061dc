// The stand-in simulator.
#include "sim/simulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/host_platform.h"
#include "sim/gauge_elements.h"
#include "sim/panel_host.h"

namespace gantrel::sim {
namespace {

// Drives a loaded module and collects what it shows and sends. Start loads it; clicks, timer
// ticks, frames and clock moves then each end in Settle, so that texts and lamps are read after
// the module's work is done. The offset image ties the parts together: clock and user position are
// stored there, while the module's writes and key events come back through observers that log them
// and pass on position and radio changes. The panel host and host_platform are shared beyond this
// object, so the constructor and destructor both reset what they use of them.
constexpr char kBoardGauge[] = "Gantrel";
constexpr char kPowerGauge[] = "PowerButton";
constexpr char kModeGauge[] = "BoardButtons";
constexpr char kFollowGauge[] = "FollowButton";

// Runs the callback of the gauge's first icon, so the value is worked out at the time of the call.
// On failure value is left as it was.
bool FirstIconValue(ModuleHost& host, const char* gauge_name, double* value, std::string* error) {
  GaugeHeader* gauge = host.FindGauge(gauge_name);
  if (!gauge) {
    *error = std::string("the module has no gauge ") + gauge_name;
    return false;
  }
  const std::vector<IconElement*> icons = IconElements(gauge);
  if (icons.empty() || !icons.front()->callback) {
    *error = std::string("gauge ") + gauge_name + " has no icon with a value callback";
    return false;
  }
  *value = icons.front()->callback(icons.front());
  return true;
}

// The module owns the text, characters + 1 bytes; nothing past them is read even when
// the module left it unterminated.
std::string ReadElementText(const TextElement* element) {
  if (!element->text) return std::string();
  // With characters at 4, at most 5 bytes are searched, and all 5 are returned when none is zero.
  const std::size_t capacity = std::size_t{element->characters} + 1;
  const void* end = std::memchr(element->text, '\0', capacity);
  const std::size_t length =
      end ? static_cast<std::size_t>(static_cast<const char*>(end) - element->text) : capacity;
  return std::string(element->text, length);
}

}  // namespace

// BoardTexts pairs name i with text element i, so the order here must follow the gauge's own.
const char* const kBoardTextNames[kBoardTextCount] = {
    "clock", "range", "title", "header", "line0", "line1", "line2",
    "line3", "line4", "line5", "line6",  "line7", "line8", "line9",
};

Simulator::Simulator(std::string module_path) : module_path_(std::move(module_path)) {
  PanelHost& panels = PanelHost::Instance();
  // Reset comes before the registrations below so that it cannot undo them.
  panels.Reset();
  panels.Register("ITrafficInfo", traffic_.registered_callback());
  panels.set_key_observer([this](const KeyEvent& event) { OnKeyEvent(event.id, event.value); });
  server_.set_write_observer([this](const OffsetServer::Write& write) { OnWrite(write); });
  traffic_.set_record_calls(false);
  host_platform::EchoMessageBoxes(false);
  host_platform::ClearMessageBoxes();
  server_.Attach();
  clock_.StoreInto(server_);
  FollowUserPosition();
  SetFolder(".");
}

Simulator::~Simulator() {
  // The module is unloaded while the panel host still holds its registrations and the members it
  // may call are alive.
  Stop();
  PanelHost::Instance().Reset();
  host_platform::EchoMessageBoxes(true);
}

bool Simulator::SetFolder(const std::string& host_folder) {
  const bool set = host_platform::SetSimulatorFolder(kSimulatorWindowsFolder, host_folder.c_str(),
                                                     kSimulatorExecutableName);
  // A refused folder leaves the old name in place, so folder() keeps naming the last one accepted.
  if (set) folder_ = host_folder;
  return set;
}

void Simulator::SetClock(std::int32_t year, std::int32_t day, std::int32_t hour, std::int32_t minute,
                         std::int32_t utc_minus_local_minutes) {
  clock_.Set(year, day, hour, minute, utc_minus_local_minutes);
  clock_.StoreInto(server_);
  if (clock_observer_) clock_observer_();
}

void Simulator::PlaceUser(double latitude_deg, double longitude_deg) {
  PlaceUserAircraft(server_, latitude_deg, longitude_deg);
  // The position is read back from the server, so the traffic centre is what the image holds.
  FollowUserPosition();
}

void Simulator::SetTrafficRegistration(TrafficRegistration registration) {
  PanelHost& panels = PanelHost::Instance();
  if (registration == TrafficRegistration::Unregistered) {
    panels.Unregister("ITrafficInfo");
  } else {
    panels.Register("ITrafficInfo", traffic_.registered_callback());
  }
  // Set in each case, so going back to Present also lifts an earlier refusal.
  traffic_.set_refuse_interface(registration == TrafficRegistration::Refused);
}

void Simulator::SetServerPresent(bool present) {
  if (present) {
    server_.Attach();
  } else {
    server_.Detach();
  }
}

bool Simulator::Settle() {
  if (!settle_ || !host_.loaded()) return true;
  // The failure sticks: later waits still run, but their result stays false.
  if (!host_platform::WaitForModuleWork(kSettleLimitMs)) settle_failed_ = true;
  return !settle_failed_;
}

bool Simulator::Start(std::string* error) {
  if (!host_.Load(module_path_, error)) return false;
  host_.InstallGauges();
  // A wait that runs out does not make Start fail; settled() reports it.
  Settle();
  return true;
}

bool Simulator::Stop(std::string* fault) { return host_.Unload(fault); }

ClickOutcome Simulator::Click(const std::string& gauge, PixelPoint point) {
  const ClickOutcome outcome = host_.Click(gauge, point);
  Settle();
  return outcome;
}

std::size_t Simulator::Tick() {
  const std::size_t fired = host_platform::FireTimers();
  Settle();
  return fired;
}

void Simulator::Frames(std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    host_.Frame();
    Settle();
  }
}

void Simulator::MoveClock(std::uint64_t elapsed_ms) {
  clock_.Advance(elapsed_ms);
  // The image and the observer get the new time before the timers run, so a timer callback reads
  // the moment it is due.
  clock_.StoreInto(server_);
  if (clock_observer_) clock_observer_();
  host_platform::AdvanceTimerClock(elapsed_ms);
  Settle();
}

void Simulator::Advance(std::uint64_t elapsed_ms) {
  // The end is fixed first, and the next due time is asked for afresh on each pass, so timers set
  // by a callback count too. From 1000 with 500 to go and timers due at 1200 and 1400, the steps
  // are 200, 200 and a last 100.
  const std::uint64_t end = host_platform::TimerClockMs() + elapsed_ms;
  std::uint64_t due = 0;
  while (host_platform::NextTimerDueMs(&due) && due <= end) {
    const std::uint64_t now = host_platform::TimerClockMs();
    // An overdue timer gives a step of 0, where the unsigned subtraction would wrap.
    MoveClock(due > now ? due - now : 0);
  }
  MoveClock(end - host_platform::TimerClockMs());
}

void Simulator::Serve(std::uint64_t duration_ms, bool paused) {
  using Clock = std::chrono::steady_clock;
  // The loop looks at the clock this often: the module's timers come due between looks.
  constexpr auto kStep = std::chrono::milliseconds(2);
  // At 20 frames a second this is 50000 microseconds.
  const auto frame_period = std::chrono::microseconds(1000000 / kServeFramesPerSecond);
  // In real time the module's work takes its time, as in the live view.
  const bool settle = settle_;
  // Turned off only for the loop; the old setting is put back below, and the last Settle then
  // waits for work still open.
  settle_ = false;
  const auto start = Clock::now();
  auto next_frame = start;
  std::uint64_t served_ms = 0;
  while (served_ms < duration_ms) {
    std::this_thread::sleep_for(kStep);
    const auto now = Clock::now();
    const auto elapsed = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count());
    // Measured from the start, not the last look, so lost fractions of a millisecond do not add
    // up. With 998 of 1000 served and 1003 elapsed, the step is 2.
    const std::uint64_t step = std::min(elapsed, duration_ms) - served_ms;
    if (step > 0) {
      if (paused) {
        host_platform::AdvanceTimerClock(step);
      } else {
        Advance(step);
      }
      served_ms += step;
    }
    if (now >= next_frame && started()) {
      Frames(1);
      next_frame += frame_period;
      // Frames missed during a long step are dropped, not drawn in a burst.
      if (next_frame < now) next_frame = now + frame_period;
    }
  }
  settle_ = settle;
  Settle();
}

std::string DisplayLogLine(const std::string& folder) {
  namespace fs = std::filesystem;
  const auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
  };
  // Each step found as Windows would find it, without regard to case.
  const auto find = [&](const fs::path& in, const std::string& name) {
    std::error_code failure;
    // With the error code passed, a folder that cannot be opened gives an empty range, and so an
    // empty path, without an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(in, failure)) {
      if (lower(entry.path().filename().string()) == lower(name)) return entry.path();
    }
    return fs::path();
  };
  const fs::path gauges = find(folder, "Gauges");
  if (gauges.empty()) return std::string();
  const fs::path log = find(gauges, "Gantrel.log");
  if (log.empty()) return std::string();
  std::ifstream in(log, std::ios::binary);
  std::string line;
  std::getline(in, line);
  // Binary mode keeps the carriage return of a Windows line ending, so it is removed here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string DisplayAddress(const std::string& log_line) {
  const std::size_t start = log_line.find("http://");
  if (start == std::string::npos) return std::string();
  const std::size_t end = log_line.find_first_of(" \t", start);
  return log_line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool Simulator::BoardTexts(std::vector<BoardText>* out, std::string* error) {
  GaugeHeader* gauge = host_.FindGauge(kBoardGauge);
  if (!gauge) {
    *error = std::string("the module has no gauge ") + kBoardGauge;
    return false;
  }
  const std::vector<TextElement*> texts = TextElements(gauge);
  // Further elements are allowed and ignored.
  if (texts.size() < kBoardTextCount) {
    char reason[128];
    std::snprintf(reason, sizeof reason, "gauge %s has %zu text elements, not %zu", kBoardGauge, texts.size(),
                  kBoardTextCount);
    *error = reason;
    return false;
  }
  out->clear();
  // Every callback runs before any text is read, so a text that one callback changes in another
  // element is still seen.
  for (std::size_t i = 0; i < kBoardTextCount; ++i) {
    if (texts[i]->callback) texts[i]->callback(texts[i]);
  }
  for (std::size_t i = 0; i < kBoardTextCount; ++i) {
    out->push_back({kBoardTextNames[i], ReadElementText(texts[i])});
  }
  return true;
}

bool Simulator::Lamps(LampValues* out, std::string* error) {
  // Stops at the first failure, with the lamps read before it already filled in.
  return FirstIconValue(host_, kPowerGauge, &out->power, error) &&
         FirstIconValue(host_, kModeGauge, &out->mode, error) &&
         FirstIconValue(host_, kFollowGauge, &out->follow, error) &&
         FirstIconValue(host_, kBoardGauge, &out->title, error);
}

std::vector<std::string> Simulator::TakeMessageBoxes() {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < host_platform::MessageBoxCount(); ++i) {
    char text[256];
    char caption[64];
    std::uint32_t flags = 0;
    if (!host_platform::MessageBoxAt(i, text, sizeof text, caption, sizeof caption, &flags)) break;
    char line[400];
    // A 63-character caption, a 255-character text and eight hex digits make 342 characters with
    // the fixed parts, which fits in line.
    std::snprintf(line, sizeof line, "message \"%s\" \"%s\" 0x%X", caption, text, flags);
    lines.emplace_back(line);
  }
  host_platform::ClearMessageBoxes();
  return lines;
}

void Simulator::OnWrite(const OffsetServer::Write& write) {
  events_.Add(FormatOffsetWrite(write.offset, write.bytes));
  // Writes elsewhere in the image are only logged and leave the traffic centre alone.
  if (MovesUserAircraft(write.offset, static_cast<std::uint32_t>(write.bytes.size()))) FollowUserPosition();
}

void Simulator::OnKeyEvent(std::uint32_t event_id, std::uint32_t value) {
  events_.Add(FormatKeyEvent(event_id, value));
  // The cast keeps the low 16 bits of the value: 0x12345 tunes 0x2345.
  if (event_id == kKeyComRadioSet) TuneUserCom(server_, static_cast<std::uint16_t>(value));
}

void Simulator::FollowUserPosition() {
  const UserAircraftState state = ReadUserAircraft(server_);
  traffic_.SetUserPosition(state.latitude_deg, state.longitude_deg);
}

}  // namespace gantrel::sim
