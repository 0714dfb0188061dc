// The non-allocating host doubles.
#include "tests/support/fixed_host.h"

#include <cstring>

#include "host/host_services.h"
#include "host/offset_link.h"
#include "host/offset_table.h"
#include "platform/host_platform.h"

namespace gantrel::testing {
namespace {

// Stands in for the two things the module talks to: a traffic interface answered from an array of
// aircraft, and a window that carries out request blocks on a byte image. The traffic functions
// are static and recover their object from the interface pointer; variable ids double as indexes
// into each aircraft's arrays and as bit numbers in its failure mask. The offset server receives a
// block by window message, walks its records in place and writes the answers back into the same
// block. Tests set up both sides directly, through the aircraft fields and through Store and
// SetClock.
constexpr std::uint32_t kUnknownName = 0xFFFFFFFFu;
constexpr std::uint32_t kServerVersion = 0x19980005;
constexpr std::uint32_t kServerSimulatorWord = 0xFADE0004;
constexpr int kMinutesPerDay = 24 * 60;

// Copied byte by byte in effect, because records follow each other without padding and a word may
// lie at an unaligned address.
std::uint32_t LoadWord(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// What snprintf(out, size, "%.*s", width, text) stores, without its cost: the double
// is to cost no more than a lookup, so that the benchmarks measure the module.
void CopyBounded(char* out, std::size_t size, const char* text, std::size_t width) {
  // The search stops at width, so a text that fills its whole field without a terminator is not
  // read past its end.
  const void* end = std::memchr(text, '\0', width);
  std::size_t length = end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : width;
  // Needs a size of at least 1, as size - 1 would wrap at 0; the callers refuse 0 first. With a
  // size of 8, an 11-character text is cut to 7 and the terminator.
  if (length > size - 1) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace

FixedTraffic::FixedTraffic() {
  // Built once and shared by every instance, which works because the functions get the object as
  // an argument. Entries not set here stay null.
  static const TrafficInfoOperations kOperations = [] {
    TrafficInfoOperations table{};
    table.LookupVariable = &FixedTraffic::LookupVariable;
    table.LookupUnits = &FixedTraffic::LookupUnits;
    table.GetObjectsInRadius = &FixedTraffic::Objects;
    table.GetNumber = &FixedTraffic::Number;
    table.GetString = &FixedTraffic::Text;
    table.GetTrafficFile = &FixedTraffic::File;
    return table;
  }();
  operations = &kOperations;
}

FixedAircraft* FixedTraffic::Add(ObjectId id) {
  if (count_ == kFixedAircraftCapacity) return nullptr;
  FixedAircraft& aircraft = aircraft_[count_++];
  // Clear resets just the count, so a reused slot still holds its former aircraft until it is
  // wiped here.
  std::memset(&aircraft, 0, sizeof aircraft);
  aircraft.id = id;
  aircraft.in_range = true;
  return &aircraft;
}

FixedAircraft* FixedTraffic::Find(ObjectId id) {
  // Ids are usually handed out as slot + 1; any other id is looked for in turn.
  if (id >= 1 && id <= count_ && aircraft_[id - 1].id == id) return &aircraft_[id - 1];
  for (std::uint32_t slot = 0; slot < count_; ++slot) {
    if (aircraft_[slot].id == id) return &aircraft_[slot];
  }
  return nullptr;
}

// Start-up looks every name up in the order of the table, once a load: the name after
// the one found last is tried first, so that the state-machine fuzzer, which loads the
// module for every input, spends its time in the module rather than here.
std::uint32_t GANTREL_STDCALL FixedTraffic::LookupVariable(ITrafficInfo* self, const char* name) {
  if (!name) return kUnknownName;
  std::uint32_t& next = Of(self)->next_variable_;
  // The bound matters after the last name has been found, when next equals the count. The next
  // load then falls through to the full search, finds the first name at 0 and sets next to 1, and
  // the quick path works again.
  if (next < kTrafficVariableCount && std::strcmp(name, kTrafficVariableNames[next]) == 0) return next++;
  for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v) {
    if (std::strcmp(name, kTrafficVariableNames[v]) == 0) {
      next = v + 1;
      return v;
    }
  }
  return kUnknownName;
}

std::uint32_t GANTREL_STDCALL FixedTraffic::LookupUnits(ITrafficInfo*, const char* name) {
  for (std::uint32_t u = 0; u < kTrafficUnitCount; ++u) {
    if (name && std::strcmp(name, kTrafficUnitNames[u]) == 0) return u;
  }
  return kUnknownName;
}

// The radius is ignored: the test decides through in_range who is listed.
std::uint32_t GANTREL_STDCALL FixedTraffic::Objects(ITrafficInfo* self, double, std::uint32_t capacity,
                                                    ObjectId* ids) {
  FixedTraffic* traffic = Of(self);
  ++traffic->calls_;
  std::uint32_t written = 0;
  for (std::uint32_t slot = 0; slot < traffic->count_ && written < capacity; ++slot) {
    if (traffic->aircraft_[slot].in_range) ids[written++] = traffic->aircraft_[slot].id;
  }
  // The surplus raises the answer without writing any ids. With three aircraft in range, a
  // capacity of 2 and a surplus of 1, two ids are written and 3 is returned.
  return written + traffic->count_surplus_;
}

// The unit is ignored, so the stored number must already be in the unit the caller asks for. On
// failure out is left unwritten, and the call is counted all the same.
std::int32_t GANTREL_STDCALL FixedTraffic::Number(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                                  std::uint32_t, double* out, std::uint32_t) {
  FixedTraffic* traffic = Of(self);
  ++traffic->calls_;
  const FixedAircraft* aircraft = traffic->Find(id);
  if (!aircraft || !aircraft->in_range || variable >= kTrafficVariableCount) return 0;
  // Tested after the range check, which keeps a wild id from shifting too far. Variable 3 fails
  // when bit value 8 is set.
  if (aircraft->failing_variables & (1u << variable)) return 0;
  *out = aircraft->numbers[variable];
  return 1;
}

std::int32_t GANTREL_STDCALL FixedTraffic::Text(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                                char* out, std::uint32_t size, std::uint32_t) {
  FixedTraffic* traffic = Of(self);
  ++traffic->calls_;
  const FixedAircraft* aircraft = traffic->Find(id);
  // A size of 0 is refused here because CopyBounded needs room for the terminator.
  if (!aircraft || !aircraft->in_range || variable >= kTrafficVariableCount || size == 0) return 0;
  if (aircraft->failing_variables & (1u << variable)) return 0;
  CopyBounded(out, size, aircraft->texts[variable], kFixedTextSize);
  return 1;
}

std::int32_t GANTREL_STDCALL FixedTraffic::File(ITrafficInfo* self, ObjectId id, char* out,
                                                std::uint32_t size, std::int32_t* index) {
  FixedTraffic* traffic = Of(self);
  ++traffic->calls_;
  const FixedAircraft* aircraft = traffic->Find(id);
  // The file name has a failure flag of its own, as it is not one of the numbered variables the
  // mask covers.
  if (!aircraft || !aircraft->in_range || aircraft->traffic_file_fails || size == 0) return 0;
  CopyBounded(out, size, aircraft->traffic_file, kFixedFileNameSize);
  *index = aircraft->traffic_index;
  return 1;
}

// Keeps the pointer, so the table must outlive its use through g_host. Filling in the ids directly
// spares a test the lookups by name.
void InstallFixedTraffic(FixedTraffic* traffic) {
  g_host.traffic = traffic;
  for (std::uint32_t v = 0; v < kTrafficVariableCount; ++v) g_host.variable_ids[v] = v;
  for (std::uint32_t u = 0; u < kTrafficUnitCount; ++u) g_host.unit_ids[u] = u;
}

FixedOffsetServer::FixedOffsetServer() { StoreIdentity(); }

// The window holds a pointer to this object, so it has to go before the object does.
FixedOffsetServer::~FixedOffsetServer() { Detach(); }

// Calling it again keeps the existing window; false means that no window could be created.
bool FixedOffsetServer::Attach() {
  if (!window_) window_ = host_platform::CreateHostWindow(kServerWindowClass, &WindowProcedure, this);
  return window_ != nullptr;
}

void FixedOffsetServer::Detach() {
  if (!window_) return;
  host_platform::DestroyHostWindow(window_);
  window_ = nullptr;
}

void FixedOffsetServer::Store(std::uint32_t offset, const void* bytes, std::uint32_t size) {
  // Written as a subtraction because offset + size could wrap. At offset 0xFFFF a size of 2
  // exceeds the 1 byte left, and the whole store is dropped rather than cut short.
  if (offset >= kImageSize || size > kImageSize - offset) return;
  std::memcpy(image_ + offset, bytes, size);
}

void FixedOffsetServer::Load(std::uint32_t offset, void* bytes, std::uint32_t size) const {
  // Out of range leaves the caller's buffer as it was, which is why Serve zeroes it beforehand.
  if (offset >= kImageSize || size > kImageSize - offset) return;
  std::memcpy(bytes, image_ + offset, size);
}

void FixedOffsetServer::SetClock(std::int16_t year, std::int16_t day_of_year, std::uint8_t hour,
                                 std::uint8_t minute, std::int16_t utc_minus_local_minutes) {
  Store(kOffsetYear, &year, sizeof year);
  Store(kOffsetDayOfYear, &day_of_year, sizeof day_of_year);
  Store(kOffsetUtcHour, &hour, sizeof hour);
  Store(kOffsetUtcMinute, &minute, sizeof minute);
  Store(kOffsetUtcMinusLocal, &utc_minus_local_minutes, sizeof utc_minus_local_minutes);
  // The remainder is taken twice because % keeps the sign in C++. At 01:30 UTC with UTC 120
  // minutes ahead of local time, 90 - 120 gives -30, which becomes 1410, or 23:30. The stored date
  // is not shifted with it.
  const int local =
      ((hour * 60 + minute - utc_minus_local_minutes) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
  const auto local_hour = static_cast<std::uint8_t>(local / 60);
  const auto local_minute = static_cast<std::uint8_t>(local % 60);
  Store(kOffsetLocalHour, &local_hour, sizeof local_hour);
  Store(kOffsetLocalMinute, &local_minute, sizeof local_minute);
}

void FixedOffsetServer::StoreIdentity() {
  Store(kOffsetServerVersion, &kServerVersion, sizeof kServerVersion);
  Store(kOffsetSimulatorWord, &kServerSimulatorWord, sizeof kServerSimulatorWord);
}

std::intptr_t FixedOffsetServer::Serve(std::uint8_t* block, std::uint32_t used) {
  ++blocks_served_;
  // The block is counted but not touched, so a test can see that a refused request did arrive.
  if (answer_ != 1) return answer_;
  std::uint32_t position = 0;
  // Amounts to position <= used, so the word just past the records is read too and must be
  // readable. That word ends the walk, either as an unknown kind or because no header fits after
  // it.
  while (std::uint64_t{position} + kEndWordSize <= std::uint64_t{used} + kEndWordSize) {
    const std::uint32_t kind = LoadWord(block + position);
    if (kind != kRecordRead && kind != kRecordWrite) break;
    const std::uint32_t header = kind == kRecordRead ? kReadHeaderSize : kWriteHeaderSize;
    if (std::uint64_t{position} + header > used) break;
    const std::uint32_t offset = LoadWord(block + position + 4);
    const std::uint32_t size = LoadWord(block + position + 8);
    // Summed in 64 bits, so a size near 2^32 cannot wrap and pass. Records before the one that
    // does not fit have already been carried out.
    if (std::uint64_t{position} + header + size > used) break;
    if (kind == kRecordRead) {
      // Zeroed first so that a read outside the image answers zeros and not what the block held
      // before.
      std::memset(block + position + header, 0, size);
      Load(offset, block + position + header, size);
    } else {
      Store(offset, block + position + header, size);
      // Counts write records, including one whose range Store turned down.
      ++writes_served_;
    }
    position += header + size;
  }
  // A client's word written over the identification does not change what it reads.
  StoreIdentity();
  return answer_;
}

std::intptr_t FixedOffsetServer::WindowProcedure(void* context, std::uint32_t message, std::uintptr_t wparam,
                                                 std::intptr_t lparam) {
  // The message carries the block's address in lparam and its used length in wparam. Any other
  // message, or a null address, gets 0 and is not counted as a block.
  if (message != kServerMessage || lparam == 0) return 0;
  return static_cast<FixedOffsetServer*>(context)->Serve(reinterpret_cast<std::uint8_t*>(lparam),
                                                         static_cast<std::uint32_t>(wparam));
}

}  // namespace gantrel::testing
