// Host doubles that allocate nothing while the module runs, for the allocation tests,
// the benchmarks and the state-machine fuzzer: ITrafficInfo answered from a fixed
// table of aircraft, and an offset server over a plain image of offsets. Whatever a
// counting allocator sees, or a benchmark measures, between their calls is then the
// module's own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/traffic_interface.h"
#include "host/traffic_variables.h"
#include "platform/platform.h"

namespace gantrel::testing {

constexpr std::uint32_t kFixedAircraftCapacity = 1024;
constexpr std::size_t kFixedTextSize = 40;
constexpr std::size_t kFixedFileNameSize = 260;  // room for a name longer than any path allows

struct FixedAircraft {
  ObjectId id;
  bool in_range;  // listed by GetObjectsInRadius and answered at all
  double numbers[kTrafficVariableCount];
  char texts[kTrafficVariableCount][kFixedTextSize];
  char traffic_file[kFixedFileNameSize];
  std::int32_t traffic_index;
  std::uint32_t failing_variables;  // bit v set: reads of variable v fail
  bool traffic_file_fails;
};

// Variables and units are named by their enumerators: LookupVariable and LookupUnits
// give the enumerator of a known name (0xFFFFFFFF for any other), and
// InstallFixedTraffic puts the same ids into g_host.
class FixedTraffic : public ITrafficInfo {
 public:
  FixedTraffic();

  // Clears the table.
  void Clear() { count_ = 0; }
  // Appends an aircraft in range with id `id`, every number 0.0, every text empty;
  // null when the table is full.
  FixedAircraft* Add(ObjectId id);
  FixedAircraft& at(std::uint32_t slot) { return aircraft_[slot]; }
  std::uint32_t count() const { return count_; }
  // An aircraft by id (in range or not); null when there is none.
  FixedAircraft* Find(ObjectId id);

  // GetObjectsInRadius answers this many more than it wrote (a host breaking its promise).
  void set_count_surplus(std::uint32_t surplus) { count_surplus_ = surplus; }
  std::uint64_t calls() const { return calls_; }

 private:
  static FixedTraffic* Of(ITrafficInfo* self) { return static_cast<FixedTraffic*>(self); }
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

  FixedAircraft aircraft_[kFixedAircraftCapacity];
  std::uint32_t count_ = 0;
  std::uint32_t count_surplus_ = 0;
  std::uint64_t calls_ = 0;
  std::uint32_t next_variable_ = 0;  // the variable a lookup tries first
};

// Points g_host at the table, with variable and unit ids that are their enumerators.
void InstallFixedTraffic(FixedTraffic* traffic);

// A "UIPCMAIN" window that carries out request blocks against a 64 KiB image: reads
// are filled from it, writes stored into it, nothing recorded beyond counts. The
// server's identification at 0x3304 and 0x3308 always reads as a current server.
class FixedOffsetServer {
 public:
  static constexpr std::uint32_t kImageSize = 0x10000;

  FixedOffsetServer();
  ~FixedOffsetServer();
  FixedOffsetServer(const FixedOffsetServer&) = delete;
  FixedOffsetServer& operator=(const FixedOffsetServer&) = delete;

  bool Attach();
  void Detach();

  // What the server answers (1 when it carried the block out; anything else leaves the
  // block untouched).
  void set_answer(std::intptr_t answer) { answer_ = answer; }
  void Store(std::uint32_t offset, const void* bytes, std::uint32_t size);
  void Load(std::uint32_t offset, void* bytes, std::uint32_t size) const;
  // The simulator clock: date, UTC time and UTC minus local time in minutes, with the
  // local time of day that follows from them.
  void SetClock(std::int16_t year, std::int16_t day_of_year, std::uint8_t hour, std::uint8_t minute,
                std::int16_t utc_minus_local_minutes);

  std::uint64_t blocks_served() const { return blocks_served_; }
  std::uint64_t writes_served() const { return writes_served_; }

 private:
  static std::intptr_t WindowProcedure(void* context, std::uint32_t message, std::uintptr_t wparam,
                                       std::intptr_t lparam);
  std::intptr_t Serve(std::uint8_t* block, std::uint32_t used);
  void StoreIdentity();

  WindowHandle window_ = nullptr;
  std::intptr_t answer_ = 1;
  std::uint8_t image_[kImageSize] = {};
  std::uint64_t blocks_served_ = 0;
  std::uint64_t writes_served_ = 0;
};

}  // namespace gantrel::testing
