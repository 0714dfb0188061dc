// The stand-in's traffic answers, taken once.
#include "bench/snapshot_traffic.h"

#include <cstring>

namespace gantrel::bench {
namespace {

// Both lookups answer this for a null or unmatched name. It lies beyond both table counts, so the
// range checks in Number and Text turn it into a plain 0 instead of a read outside the arrays.
constexpr std::uint32_t kUnknown = 0xFFFFFFFFu;
constexpr std::uint32_t kAnyIndex = 1;
constexpr std::uint32_t kTextIndex = 0;

}  // namespace

SnapshotTraffic::SnapshotTraffic(sim::TrafficStandIn& standin) : standin_(standin) {
  // The tables are static because the object keeps only pointers to them after the constructor
  // returns. They hold no state of an object, so one of each serves all instances; the functions
  // get back to their own object through the self argument.
  static const TrafficInfoOperations kOperations = [] {
    TrafficInfoOperations table{};
    table.LookupVariable = &SnapshotTraffic::LookupVariable;
    table.LookupUnits = &SnapshotTraffic::LookupUnits;
    table.GetObjectsInRadius = &SnapshotTraffic::Objects;
    table.GetNumber = &SnapshotTraffic::Number;
    table.GetString = &SnapshotTraffic::Text;
    table.GetTrafficFile = &SnapshotTraffic::File;
    return table;
  }();
  static const RegisteredCallbackOperations kCallbackOperations = [] {
    RegisteredCallbackOperations table{};
    table.QueryInterface = &SnapshotTraffic::Query;
    return table;
  }();
  operations = &kOperations;
  callback_.operations = &kCallbackOperations;
  // Query gets only the callback, and this pointer is its way back to the traffic object. The
  // object must therefore stay at its address while the callback is in use.
  callback_.owner = this;
}

void SnapshotTraffic::Take() {
  ITrafficInfo* standin = Standin();
  const TrafficInfoOperations& calls = *standin->operations;
  for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v)
    variable_ids_[v] = calls.LookupVariable(standin, kTrafficVariableNames[v]);
  for (std::uint32_t u = 0; u < kTrafficUnitCount; ++u)
    unit_ids_[u] = calls.LookupUnits(standin, kTrafficUnitNames[u]);
  aircraft_.clear();
  places_.clear();
  for (const sim::TrafficStandIn::Aircraft& from : standin_.aircraft()) {
    Aircraft to;
    to.id = from.id;
    for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v) {
      // The stand-in gives a number whatever the unit and the index; the first unit
      // stands for all.
      to.number_read[v] =
          calls.GetNumber(standin, from.id, variable_ids_[v], unit_ids_[0], &to.numbers[v], kAnyIndex) != 0;
      char text[kTextCapacity];
      to.text_read[v] =
          calls.GetString(standin, from.id, variable_ids_[v], text, sizeof text, kTextIndex) != 0;
      // A failed read leaves the text empty and its flag false, so Text can tell it from an empty
      // text that was read. strnlen keeps the copy within the buffer even if no terminator was
      // written.
      if (to.text_read[v]) to.texts[v].assign(text, strnlen(text, sizeof text));
    }
    char file[kTextCapacity * 8];
    to.file_read = calls.GetTrafficFile(standin, from.id, file, sizeof file, &to.file_index) != 0;
    if (to.file_read) to.file.assign(file, strnlen(file, sizeof file));
    // The size before push_back is the index the new entry will get: the first aircraft is stored
    // at place 0, the second at 1.
    places_[from.id] = aircraft_.size();
    aircraft_.push_back(std::move(to));
  }
  radius_m_ = -1.0;
}

const SnapshotTraffic::Aircraft* SnapshotTraffic::Find(ObjectId id) const {
  // Ids handed out as 1, 2, 3... sit at their place less one.
  if (id >= 1 && id <= aircraft_.size() && aircraft_[id - 1].id == id) return &aircraft_[id - 1];
  const auto found = places_.find(id);
  return found == places_.end() ? nullptr : &aircraft_[found->second];
}

std::uint32_t GANTREL_STDCALL SnapshotTraffic::LookupVariable(ITrafficInfo*, const char* name) {
  for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v) {
    if (name && std::strcmp(name, kTrafficVariableNames[v]) == 0) return v;
  }
  return kUnknown;
}

std::uint32_t GANTREL_STDCALL SnapshotTraffic::LookupUnits(ITrafficInfo*, const char* name) {
  for (std::uint32_t u = 0; u < kTrafficUnitCount; ++u) {
    if (name && std::strcmp(name, kTrafficUnitNames[u]) == 0) return u;
  }
  return kUnknown;
}

std::uint32_t GANTREL_STDCALL SnapshotTraffic::Objects(ITrafficInfo* self, double radius_m,
                                                       std::uint32_t capacity, ObjectId* ids) {
  SnapshotTraffic* traffic = Of(self);
  // The capacity is part of the match: ids kept from a search for 500 would overrun a caller with
  // room for 100.
  if (radius_m != traffic->radius_m_ || capacity != traffic->capacity_) {
    traffic->in_range_.assign(capacity, 0);
    ITrafficInfo* standin = traffic->Standin();
    const std::uint32_t count =
        standin->operations->GetObjectsInRadius(standin, radius_m, capacity, traffic->in_range_.data());
    // Cut to the ids found, so that the vector's size is also the count returned for repeated
    // searches.
    traffic->in_range_.resize(count);
    traffic->radius_m_ = radius_m;
    traffic->capacity_ = capacity;
  }
  std::memcpy(ids, traffic->in_range_.data(), traffic->in_range_.size() * sizeof(ObjectId));
  return static_cast<std::uint32_t>(traffic->in_range_.size());
}

std::int32_t GANTREL_STDCALL SnapshotTraffic::Number(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                                     std::uint32_t units, double* out, std::uint32_t) {
  const Aircraft* aircraft = Of(self)->Find(id);
  // The unit is only checked for range and the index is ignored, so one stored number answers for
  // all units. On a 0 return, *out is left as it was.
  if (!aircraft || variable >= kTrafficVariableCount || units >= kTrafficUnitCount || !out ||
      !aircraft->number_read[variable]) {
    return 0;
  }
  *out = aircraft->numbers[variable];
  return 1;
}

std::int32_t GANTREL_STDCALL SnapshotTraffic::Text(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                                   char* out, std::uint32_t size, std::uint32_t) {
  const Aircraft* aircraft = Of(self)->Find(id);
  if (!aircraft || variable >= kTrafficVariableCount || !out || size == 0 || !aircraft->text_read[variable]) {
    return 0;
  }
  const std::string& text = aircraft->texts[variable];
  // Cuts the text to leave room for the terminator: 10 characters into a size of 8 copy 7 and put
  // the zero at out[7]. The check for size 0 above is needed because size - 1 would wrap round.
  const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
  return 1;
}

std::int32_t GANTREL_STDCALL SnapshotTraffic::File(ITrafficInfo* self, ObjectId id, char* out,
                                                   std::uint32_t size, std::int32_t* index) {
  const Aircraft* aircraft = Of(self)->Find(id);
  if (!aircraft || !out || size == 0 || !aircraft->file_read) return 0;
  const std::size_t length = aircraft->file.size() < size - 1 ? aircraft->file.size() : size - 1;
  std::memcpy(out, aircraft->file.data(), length);
  out[length] = '\0';
  // The index is optional; a caller that wants only the file name passes null.
  if (index) *index = aircraft->file_index;
  return 1;
}

void* GANTREL_STDCALL SnapshotTraffic::Query(RegisteredCallback* self, const char* name) {
  if (!name || std::strcmp(name, "ITrafficInfo") != 0) return nullptr;
  // The cast to ITrafficInfo comes before the pointer turns into void*, so that the address is
  // that of the base which Of later casts back from.
  return static_cast<ITrafficInfo*>(static_cast<Callback*>(self)->owner);
}

}  // namespace gantrel::bench
