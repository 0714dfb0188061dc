// The stand-in for the simulator's traffic interface: a table of AI aircraft, each
// with its ObjectId, traffic file and entry, and variables by name, answered through
// an ITrafficInfo object and the registered-callback object that hands it out.
//
// It answers as the simulator does: GetObjectsInRadius gives the aircraft within the
// radius of the user's aircraft by great-circle distance, in the order they were
// added; a variable that was never set reads 0 or the empty text; a name the
// simulator does not know gets an id on which every read fails. Tests can make any
// read fail, force the count GetObjectsInRadius reports, and read back every call.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/traffic_interface.h"

namespace gantrel::sim {

class TrafficStandIn {
 public:
  static constexpr double kEarthRadiusM = 6371008.8;
  static constexpr std::uint32_t kUnknownId = 0xFFFFFFFFu;

  struct Aircraft {
    ObjectId id = 0;
    std::string traffic_file;  // relative to the simulator folder, no ".bgl"
    std::int32_t traffic_index = 0;
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    std::set<std::string> failing;  // variable names whose reads fail
    bool traffic_file_fails = false;
  };

  TrafficStandIn();
  TrafficStandIn(const TrafficStandIn&) = delete;
  TrafficStandIn& operator=(const TrafficStandIn&) = delete;

  ITrafficInfo* traffic_interface() { return &traffic_object_; }
  RegisteredCallback* registered_callback() { return &callback_object_; }

  // Adds (or replaces) an aircraft; returns it for further settings.
  Aircraft& Add(ObjectId id, const std::string& traffic_file, std::int32_t traffic_index);
  void Remove(ObjectId id);
  Aircraft* Find(ObjectId id);
  const std::vector<Aircraft>& aircraft() const { return aircraft_; }
  void Clear() {
    aircraft_.clear();
    slots_.clear();
  }

  void SetNumber(ObjectId id, const std::string& variable, double value);
  void SetText(ObjectId id, const std::string& variable, const std::string& text);
  void Fail(ObjectId id, const std::string& variable);
  void FailTrafficFile(ObjectId id);

  // The centre of the radius search. Aircraft positions are their "PLANE LATITUDE"
  // and "PLANE LONGITUDE" in degrees.
  void SetUserPosition(double latitude_deg, double longitude_deg);
  // When set, every aircraft is in range whatever its position (unit tests).
  void set_ignore_radius(bool ignore) { ignore_radius_ = ignore; }
  // When set, GetObjectsInRadius reports this count whatever it wrote.
  void ForceObjectCount(std::optional<std::uint32_t> count) { forced_count_ = count; }
  // When set, GetString fills all size bytes of a long text and leaves out the NUL.
  void set_leave_unterminated(bool leave) { leave_unterminated_ = leave; }

  // When set, the registered-callback object hands out no ITrafficInfo.
  void set_refuse_interface(bool refuse) { refuse_interface_ = refuse; }

  // Whether the simulator knows the variable, and whether it is a text.
  bool KnowsVariable(const std::string& name) const { return VariableIdFor(name) != kUnknownId; }
  static bool IsTextVariable(const std::string& name);

  // Every call, one line each, e.g. "GetNumber 7 ENG COMBUSTION BOOL 1".
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  void set_record_calls(bool record) { record_calls_ = record; }

  static double GreatCircleDistanceM(double lat1_deg, double lon1_deg, double lat2_deg, double lon2_deg);

  // The ids handed out for names, for tests.
  std::uint32_t VariableIdFor(const std::string& name) const;
  std::uint32_t UnitIdFor(const std::string& name) const;

 private:
  struct TrafficObject : ITrafficInfo {
    TrafficStandIn* owner;
  };
  struct CallbackObject : RegisteredCallback {
    TrafficStandIn* owner;
  };

  static TrafficStandIn* OwnerOf(ITrafficInfo* self);
  static std::uint32_t GANTREL_STDCALL LookupVariable(ITrafficInfo* self, const char* name);
  static std::uint32_t GANTREL_STDCALL LookupUnits(ITrafficInfo* self, const char* name);
  static std::uint32_t GANTREL_STDCALL GetObjectsInRadius(ITrafficInfo* self, double radius_m,
                                                          std::uint32_t capacity, ObjectId* ids);
  static std::int32_t GANTREL_STDCALL GetNumber(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                                std::uint32_t units, double* out, std::uint32_t index);
  static std::int32_t GANTREL_STDCALL GetString(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                                char* out, std::uint32_t size, std::uint32_t index);
  static std::int32_t GANTREL_STDCALL GetTrafficFile(ITrafficInfo* self, ObjectId id, char* out,
                                                     std::uint32_t size, std::int32_t* index);
  static void* GANTREL_STDCALL QueryInterface(RegisteredCallback* self, const char* name);

  void Record(std::string line);
  // The name of an id, null for an id it never gave.
  const std::string* VariableName(std::uint32_t id) const;
  const std::string* UnitName(std::uint32_t id) const;
  void IndexAircraft();

  TrafficObject traffic_object_;
  CallbackObject callback_object_;
  std::vector<Aircraft> aircraft_;
  // Each aircraft's place in aircraft_, by id: a refresh asks after each of hundreds of
  // aircraft six times.
  std::unordered_map<ObjectId, std::size_t> slots_;
  std::vector<std::string> variable_names_;
  std::vector<std::string> unit_names_;
  double user_latitude_deg_ = 0.0;
  double user_longitude_deg_ = 0.0;
  bool ignore_radius_ = false;
  std::optional<std::uint32_t> forced_count_;
  bool leave_unterminated_ = false;
  bool refuse_interface_ = false;
  bool record_calls_ = true;
  std::vector<std::string> calls_;
};

}  // namespace gantrel::sim
