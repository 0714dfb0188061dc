// A traffic interface for timing the module in the stand-in simulator: it answers as
// the stand-in's traffic interface does, from tables taken from the stand-in before
// the timing, each read a lookup by the aircraft's place. The stand-in looks every
// aircraft up by a walk through all of them and builds a text of every call, which for
// 500 aircraft in range costs some times what the module's own refresh does; what it
// costs is the simulator's, not the module's, and this keeps it out of the figures.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/traffic_interface.h"
#include "host/traffic_variables.h"
#include "sim/traffic_standin.h"

namespace gantrel::bench {

class SnapshotTraffic : public ITrafficInfo {
 public:
  explicit SnapshotTraffic(sim::TrafficStandIn& standin);
  SnapshotTraffic(const SnapshotTraffic&) = delete;
  SnapshotTraffic& operator=(const SnapshotTraffic&) = delete;

  // Takes every aircraft's answers from the stand-in as they are now.
  void Take();
  // The object that hands this interface out as "ITrafficInfo".
  RegisteredCallback* registered_callback() { return &callback_; }

 private:
  static constexpr std::size_t kTextCapacity = 64;

  struct Aircraft {
    ObjectId id = 0;
    double numbers[kTrafficVariableCount] = {};
    bool number_read[kTrafficVariableCount] = {};
    std::string texts[kTrafficVariableCount];
    bool text_read[kTrafficVariableCount] = {};
    std::string file;
    std::int32_t file_index = 0;
    bool file_read = false;
  };
  struct Callback : RegisteredCallback {
    SnapshotTraffic* owner;
  };

  static SnapshotTraffic* Of(ITrafficInfo* self) { return static_cast<SnapshotTraffic*>(self); }
  const Aircraft* Find(ObjectId id) const;
  ITrafficInfo* Standin() { return standin_.traffic_interface(); }

  static std::uint32_t GANTREL_STDCALL LookupVariable(ITrafficInfo* self, const char* name);
  static std::uint32_t GANTREL_STDCALL LookupUnits(ITrafficInfo* self, const char* name);
  static std::uint32_t GANTREL_STDCALL Objects(ITrafficInfo* self, double radius_m, std::uint32_t capacity,
                                               ObjectId* ids);
  static std::int32_t GANTREL_STDCALL Number(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                             std::uint32_t units, double* out, std::uint32_t index);
  static std::int32_t GANTREL_STDCALL Text(ITrafficInfo* self, ObjectId id, std::uint32_t variable, char* out,
                                           std::uint32_t size, std::uint32_t index);
  static std::int32_t GANTREL_STDCALL File(ITrafficInfo* self, ObjectId id, char* out, std::uint32_t size,
                                           std::int32_t* index);
  static void* GANTREL_STDCALL Query(RegisteredCallback* self, const char* name);

  sim::TrafficStandIn& standin_;
  Callback callback_;
  // The stand-in's ids of the variables and units, by enumerator.
  std::uint32_t variable_ids_[kTrafficVariableCount] = {};
  std::uint32_t unit_ids_[kTrafficUnitCount] = {};
  std::vector<Aircraft> aircraft_;
  std::unordered_map<ObjectId, std::size_t> places_;
  // The last radius search, answered again while the radius and capacity stay.
  double radius_m_ = -1.0;
  std::uint32_t capacity_ = 0;
  std::vector<ObjectId> in_range_;
};

}  // namespace gantrel::bench
