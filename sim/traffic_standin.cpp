// The stand-in traffic interface.
#include "sim/traffic_standin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/traffic_variables.h"

namespace gantrel::sim {
namespace {

constexpr std::uint32_t kFirstVariableId = 0x100;
// Starts below the variable ids, so the first unit id, 0x40, passed where a variable id belongs is
// refused by VariableName.
constexpr std::uint32_t kFirstUnitId = 0x40;
constexpr double kPi = 3.14159265358979323846;

// One fixed decimal keeps recorded lines predictable: 1500 becomes "1500.0". snprintf cuts a
// number too long for the buffer instead of overrunning it.
std::string FormatNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

TrafficStandIn::TrafficStandIn() {
  static const TrafficInfoOperations traffic_operations = [] {
    TrafficInfoOperations operations{};
    operations.LookupVariable = &TrafficStandIn::LookupVariable;
    operations.LookupUnits = &TrafficStandIn::LookupUnits;
    operations.GetObjectsInRadius = &TrafficStandIn::GetObjectsInRadius;
    operations.GetNumber = &TrafficStandIn::GetNumber;
    operations.GetString = &TrafficStandIn::GetString;
    operations.GetTrafficFile = &TrafficStandIn::GetTrafficFile;
    return operations;
  }();
  static const RegisteredCallbackOperations callback_operations = [] {
    RegisteredCallbackOperations operations{};
    operations.QueryInterface = &TrafficStandIn::QueryInterface;
    return operations;
  }();
  traffic_object_.operations = &traffic_operations;
  traffic_object_.owner = this;
  callback_object_.operations = &callback_operations;
  callback_object_.owner = this;
  // A name's position in these lists determines its id, so the lists must not be reordered once
  // ids have been handed out.
  for (const char* name : kTrafficVariableNames) variable_names_.emplace_back(name);
  for (const char* name : kTrafficUnitNames) unit_names_.emplace_back(name);
}

// The returned reference points into the vector, so a later Add, Remove or Clear can invalidate
// it.
TrafficStandIn::Aircraft& TrafficStandIn::Add(ObjectId id, const std::string& traffic_file,
                                              std::int32_t traffic_index) {
  // Dropping an earlier entry first keeps ids unique. The replacement goes to the end, so it also
  // moves to the end of the radius search order.
  Remove(id);
  Aircraft aircraft;
  aircraft.id = id;
  aircraft.traffic_file = traffic_file;
  aircraft.traffic_index = traffic_index;
  aircraft_.push_back(std::move(aircraft));
  slots_[id] = aircraft_.size() - 1;
  return aircraft_.back();
}

// An unknown id is ignored. Erasing keeps the order of the rest but shifts those behind the gap,
// so their slots are rebuilt: with ids 5, 6, 7, removing 5 moves 6 from slot 1 to slot 0.
void TrafficStandIn::Remove(ObjectId id) {
  if (slots_.count(id) == 0) return;
  aircraft_.erase(
      std::remove_if(aircraft_.begin(), aircraft_.end(), [id](const Aircraft& a) { return a.id == id; }),
      aircraft_.end());
  IndexAircraft();
}

void TrafficStandIn::IndexAircraft() {
  slots_.clear();
  for (std::size_t slot = 0; slot < aircraft_.size(); ++slot) slots_[aircraft_[slot].id] = slot;
}

// Gives null for an unknown id, which the setters use to ignore it. The pointer is for immediate
// use, since adding or removing aircraft can move the entries.
TrafficStandIn::Aircraft* TrafficStandIn::Find(ObjectId id) {
  const auto found = slots_.find(id);
  return found == slots_.end() ? nullptr : &aircraft_[found->second];
}

void TrafficStandIn::SetNumber(ObjectId id, const std::string& variable, double value) {
  if (Aircraft* aircraft = Find(id)) aircraft->numbers[variable] = value;
}

void TrafficStandIn::SetText(ObjectId id, const std::string& variable, const std::string& text) {
  if (Aircraft* aircraft = Find(id)) aircraft->texts[variable] = text;
}

// The mark is kept apart from the value, so it works before or after SetNumber or SetText.
// Replacing the aircraft through Add clears it.
void TrafficStandIn::Fail(ObjectId id, const std::string& variable) {
  if (Aircraft* aircraft = Find(id)) aircraft->failing.insert(variable);
}

void TrafficStandIn::FailTrafficFile(ObjectId id) {
  if (Aircraft* aircraft = Find(id)) aircraft->traffic_file_fails = true;
}

void TrafficStandIn::SetUserPosition(double latitude_deg, double longitude_deg) {
  user_latitude_deg_ = latitude_deg;
  user_longitude_deg_ = longitude_deg;
}

// Uses the haversine formula, which stays accurate for the short distances of a radius search. One
// degree of latitude along a meridian comes to about 111,195 m.
double TrafficStandIn::GreatCircleDistanceM(double lat1_deg, double lon1_deg, double lat2_deg,
                                            double lon2_deg) {
  const double to_radians = kPi / 180.0;
  const double phi1 = lat1_deg * to_radians;
  const double phi2 = lat2_deg * to_radians;
  const double d_phi = phi2 - phi1;
  const double d_lambda = (lon2_deg - lon1_deg) * to_radians;
  const double a = std::sin(d_phi / 2) * std::sin(d_phi / 2) +
                   std::cos(phi1) * std::cos(phi2) * std::sin(d_lambda / 2) * std::sin(d_lambda / 2);
  return 2.0 * kEarthRadiusM * std::atan2(std::sqrt(a), std::sqrt(1.0 - a));
}

// The enum values index kTrafficVariableNames, so the two must keep the same order.
bool TrafficStandIn::IsTextVariable(const std::string& name) {
  for (const TrafficVariable variable :
       {VariableAtcId, VariableAtcAirline, VariableAtcFlightNumber, VariableAtcModel, VariableAtcType}) {
    if (name == kTrafficVariableNames[variable]) return true;
  }
  return false;
}

// The id is the base plus the name's position, so the third name gets 0x102. The match is exact,
// including case.
std::uint32_t TrafficStandIn::VariableIdFor(const std::string& name) const {
  for (std::size_t i = 0; i < variable_names_.size(); ++i) {
    if (variable_names_[i] == name) return kFirstVariableId + static_cast<std::uint32_t>(i);
  }
  return kUnknownId;
}

std::uint32_t TrafficStandIn::UnitIdFor(const std::string& name) const {
  for (std::size_t i = 0; i < unit_names_.size(); ++i) {
    if (unit_names_[i] == name) return kFirstUnitId + static_cast<std::uint32_t>(i);
  }
  return kUnknownId;
}

const std::string* TrafficStandIn::VariableName(std::uint32_t id) const {
  // The lower bound is tested first because the subtraction is unsigned and would wrap for a
  // smaller id. kUnknownId passes that test but lands far past the end of the list, so it too
  // yields null.
  if (id < kFirstVariableId || id - kFirstVariableId >= variable_names_.size()) return nullptr;
  return &variable_names_[id - kFirstVariableId];
}

const std::string* TrafficStandIn::UnitName(std::uint32_t id) const {
  if (id < kFirstUnitId || id - kFirstUnitId >= unit_names_.size()) return nullptr;
  return &unit_names_[id - kFirstUnitId];
}

void TrafficStandIn::Record(std::string line) {
  if (record_calls_) calls_.push_back(std::move(line));
}

// The downcast holds because the interface pointer handed out is the ITrafficInfo base of a
// TrafficObject.
TrafficStandIn* TrafficStandIn::OwnerOf(ITrafficInfo* self) {
  return static_cast<TrafficObject*>(self)->owner;
}

std::uint32_t GANTREL_STDCALL TrafficStandIn::LookupVariable(ITrafficInfo* self, const char* name) {
  TrafficStandIn* owner = OwnerOf(self);
  owner->Record(std::string("LookupVariable ") + (name ? name : "(null)"));
  return name ? owner->VariableIdFor(name) : kUnknownId;
}

std::uint32_t GANTREL_STDCALL TrafficStandIn::LookupUnits(ITrafficInfo* self, const char* name) {
  TrafficStandIn* owner = OwnerOf(self);
  owner->Record(std::string("LookupUnits ") + (name ? name : "(null)"));
  return name ? owner->UnitIdFor(name) : kUnknownId;
}

std::uint32_t GANTREL_STDCALL TrafficStandIn::GetObjectsInRadius(ITrafficInfo* self, double radius_m,
                                                                 std::uint32_t capacity, ObjectId* ids) {
  TrafficStandIn* owner = OwnerOf(self);
  if (owner->record_calls_)
    owner->Record("GetObjectsInRadius " + FormatNumber(radius_m) + " " + std::to_string(capacity));
  static const std::string kLatitude = "PLANE LATITUDE";
  static const std::string kLongitude = "PLANE LONGITUDE";
  std::uint32_t count = 0;
  for (const Aircraft& aircraft : owner->aircraft_) {
    // Tested before an entry is written, so a capacity of 0 writes nothing and the ids array is
    // never overrun.
    if (count == capacity) break;
    if (!owner->ignore_radius_) {
      const auto lat = aircraft.numbers.find(kLatitude);
      const auto lon = aircraft.numbers.find(kLongitude);
      const double latitude = lat == aircraft.numbers.end() ? 0.0 : lat->second;
      const double longitude = lon == aircraft.numbers.end() ? 0.0 : lon->second;
      const double distance =
          GreatCircleDistanceM(owner->user_latitude_deg_, owner->user_longitude_deg_, latitude, longitude);
      // Written as a negated comparison so that a NaN distance or radius leaves the aircraft out.
      // An aircraft exactly on the radius is in.
      if (!(distance <= radius_m)) continue;
    }
    // A null array still counts the matches, up to the capacity.
    if (ids) ids[count] = aircraft.id;
    ++count;
  }
  // A forced count can exceed the number of ids written; the entries beyond those keep what the
  // caller had in them.
  return owner->forced_count_ ? *owner->forced_count_ : count;
}

// The unit must be a known one but causes no conversion: the stored number is returned as it was
// set. The index is recorded and otherwise ignored.
std::int32_t GANTREL_STDCALL TrafficStandIn::GetNumber(ITrafficInfo* self, ObjectId id,
                                                       std::uint32_t variable, std::uint32_t units,
                                                       double* out, std::uint32_t index) {
  TrafficStandIn* owner = OwnerOf(self);
  const std::string* name = owner->VariableName(variable);
  const std::string* unit = owner->UnitName(units);
  if (owner->record_calls_) {
    owner->Record("GetNumber " + std::to_string(id) + " " + (name ? *name : "?") + " " +
                  (unit ? *unit : "?") + " " + std::to_string(index));
  }
  Aircraft* aircraft = owner->Find(id);
  // Each refusal returns 0 and leaves the caller's output untouched.
  if (!aircraft || !name || !unit || !out || aircraft->failing.count(*name)) return 0;
  const auto found = aircraft->numbers.find(*name);
  *out = found == aircraft->numbers.end() ? 0.0 : found->second;
  return 1;
}

std::int32_t GANTREL_STDCALL TrafficStandIn::GetString(ITrafficInfo* self, ObjectId id,
                                                       std::uint32_t variable, char* out, std::uint32_t size,
                                                       std::uint32_t index) {
  TrafficStandIn* owner = OwnerOf(self);
  const std::string* name = owner->VariableName(variable);
  if (owner->record_calls_) {
    owner->Record("GetString " + std::to_string(id) + " " + (name ? *name : "?") + " " +
                  std::to_string(size) + " " + std::to_string(index));
  }
  Aircraft* aircraft = owner->Find(id);
  if (!aircraft || !name || !out || size == 0 || aircraft->failing.count(*name)) return 0;
  static const std::string kEmpty;
  const auto found = aircraft->texts.find(*name);
  const std::string& text = found == aircraft->texts.end() ? kEmpty : found->second;
  // With size 4, "ABCD" fills the buffer with no NUL here, while the normal path below gives "ABC"
  // and a NUL. A text shorter than the buffer is terminated either way.
  if (owner->leave_unterminated_ && text.size() >= size) {
    std::memcpy(out, text.data(), size);
    return 1;
  }
  // Size 0 was refused above, so size - 1 cannot wrap.
  const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return 1;
}

// A path too long for the buffer is cut and still reported as success. The index output is
// optional.
std::int32_t GANTREL_STDCALL TrafficStandIn::GetTrafficFile(ITrafficInfo* self, ObjectId id, char* out,
                                                            std::uint32_t size, std::int32_t* index) {
  TrafficStandIn* owner = OwnerOf(self);
  if (owner->record_calls_)
    owner->Record("GetTrafficFile " + std::to_string(id) + " " + std::to_string(size));
  Aircraft* aircraft = owner->Find(id);
  if (!aircraft || aircraft->traffic_file_fails || !out || size == 0) return 0;
  const std::size_t length = std::min<std::size_t>(aircraft->traffic_file.size(), size - 1);
  std::memcpy(out, aircraft->traffic_file.data(), length);
  out[length] = '\0';
  if (index) *index = aircraft->traffic_index;
  return 1;
}

void* GANTREL_STDCALL TrafficStandIn::QueryInterface(RegisteredCallback* self, const char* name) {
  TrafficStandIn* owner = static_cast<CallbackObject*>(self)->owner;
  owner->Record(std::string("QueryInterface ") + (name ? name : "(null)"));
  if (owner->refuse_interface_ || !name || std::strcmp(name, "ITrafficInfo") != 0) return nullptr;
  // Converted to the interface type before it becomes void*, so a caller casting back to
  // ITrafficInfo* gets the right address.
  return static_cast<ITrafficInfo*>(&owner->traffic_object_);
}

}  // namespace gantrel::sim
