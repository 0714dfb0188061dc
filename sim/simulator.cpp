// The stand-in simulator.
#include "sim/simulator.h"

#include <cstdio>
#include <cstring>

#include "platform/host_platform.h"
#include "sim/gauge_elements.h"
#include "sim/panel_host.h"

namespace gantrel::sim {
namespace {

constexpr char kBoardGauge[] = "Gantrel";
constexpr char kPowerGauge[] = "PowerButton";
constexpr char kModeGauge[] = "BoardButtons";
constexpr char kFollowGauge[] = "FollowButton";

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
  const std::size_t capacity = std::size_t{element->characters} + 1;
  const void* end = std::memchr(element->text, '\0', capacity);
  const std::size_t length =
      end ? static_cast<std::size_t>(static_cast<const char*>(end) - element->text) : capacity;
  return std::string(element->text, length);
}

}  // namespace

const char* const kBoardTextNames[kBoardTextCount] = {
    "clock", "range", "title", "header", "line0", "line1", "line2",
    "line3", "line4", "line5", "line6",  "line7", "line8", "line9",
};

Simulator::Simulator(std::string module_path) : module_path_(std::move(module_path)) {
  PanelHost& panels = PanelHost::Instance();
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
  Stop();
  PanelHost::Instance().Reset();
  host_platform::EchoMessageBoxes(true);
}

bool Simulator::SetFolder(const std::string& host_folder) {
  return host_platform::SetSimulatorFolder(kSimulatorWindowsFolder, host_folder.c_str(),
                                           kSimulatorExecutableName);
}

void Simulator::SetClock(std::int32_t year, std::int32_t day, std::int32_t hour, std::int32_t minute,
                         std::int32_t utc_minus_local_minutes) {
  clock_.Set(year, day, hour, minute, utc_minus_local_minutes);
  clock_.StoreInto(server_);
  if (clock_observer_) clock_observer_();
}

void Simulator::PlaceUser(double latitude_deg, double longitude_deg) {
  PlaceUserAircraft(server_, latitude_deg, longitude_deg);
  FollowUserPosition();
}

void Simulator::SetTrafficRegistration(TrafficRegistration registration) {
  PanelHost& panels = PanelHost::Instance();
  if (registration == TrafficRegistration::Unregistered) {
    panels.Unregister("ITrafficInfo");
  } else {
    panels.Register("ITrafficInfo", traffic_.registered_callback());
  }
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
  if (!host_platform::WaitForModuleWork(kSettleLimitMs)) settle_failed_ = true;
  return !settle_failed_;
}

bool Simulator::Start(std::string* error) {
  if (!host_.Load(module_path_, error)) return false;
  host_.InstallGauges();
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
  clock_.StoreInto(server_);
  if (clock_observer_) clock_observer_();
  host_platform::AdvanceTimerClock(elapsed_ms);
  Settle();
}

void Simulator::Advance(std::uint64_t elapsed_ms) {
  const std::uint64_t end = host_platform::TimerClockMs() + elapsed_ms;
  std::uint64_t due = 0;
  while (host_platform::NextTimerDueMs(&due) && due <= end) {
    const std::uint64_t now = host_platform::TimerClockMs();
    MoveClock(due > now ? due - now : 0);
  }
  MoveClock(end - host_platform::TimerClockMs());
}

bool Simulator::BoardTexts(std::vector<BoardText>* out, std::string* error) {
  GaugeHeader* gauge = host_.FindGauge(kBoardGauge);
  if (!gauge) {
    *error = std::string("the module has no gauge ") + kBoardGauge;
    return false;
  }
  const std::vector<TextElement*> texts = TextElements(gauge);
  if (texts.size() < kBoardTextCount) {
    char reason[128];
    std::snprintf(reason, sizeof reason, "gauge %s has %zu text elements, not %zu", kBoardGauge, texts.size(),
                  kBoardTextCount);
    *error = reason;
    return false;
  }
  out->clear();
  for (std::size_t i = 0; i < kBoardTextCount; ++i) {
    if (texts[i]->callback) texts[i]->callback(texts[i]);
  }
  for (std::size_t i = 0; i < kBoardTextCount; ++i) {
    out->push_back({kBoardTextNames[i], ReadElementText(texts[i])});
  }
  return true;
}

bool Simulator::Lamps(LampValues* out, std::string* error) {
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
    std::snprintf(line, sizeof line, "message \"%s\" \"%s\" 0x%X", caption, text, flags);
    lines.emplace_back(line);
  }
  host_platform::ClearMessageBoxes();
  return lines;
}

void Simulator::OnWrite(const OffsetServer::Write& write) {
  events_.Add(FormatOffsetWrite(write.offset, write.bytes));
  if (MovesUserAircraft(write.offset, static_cast<std::uint32_t>(write.bytes.size()))) FollowUserPosition();
}

void Simulator::OnKeyEvent(std::uint32_t event_id, std::uint32_t value) {
  events_.Add(FormatKeyEvent(event_id, value));
  if (event_id == kKeyComRadioSet) TuneUserCom(server_, static_cast<std::uint16_t>(value));
}

void Simulator::FollowUserPosition() {
  const UserAircraftState state = ReadUserAircraft(server_);
  traffic_.SetUserPosition(state.latitude_deg, state.longitude_deg);
}

}  // namespace gantrel::sim
