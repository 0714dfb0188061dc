// ITrafficInfo: the host's traffic interface, as the module calls it. The host hands
// out an object whose first field points at a table of operations; the first eight
// slots of the table are not used by the module, slots 9 to 15 are below, in order.
// The module and the stand-in simulator both include this header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/abi.h"

namespace gantrel {

// The number by which ITrafficInfo names one AI aircraft.
using ObjectId = std::uint32_t;

struct ITrafficInfo;

struct TrafficInfoOperations {
  void* unused_slots[8];
  // Slot 9: the id of a traffic variable by its upper-case name.
  std::uint32_t(GANTREL_STDCALL* LookupVariable)(ITrafficInfo* self, const char* name);
  // Slot 10: the id of a unit by its upper-case name.
  std::uint32_t(GANTREL_STDCALL* LookupUnits)(ITrafficInfo* self, const char* name);
  // Slot 11: writes the ids of the aircraft within radius_m of the user's aircraft;
  // returns how many were written, 0 to capacity.
  std::uint32_t(GANTREL_STDCALL* GetObjectsInRadius)(ITrafficInfo* self, double radius_m,
                                                     std::uint32_t capacity, ObjectId* ids);
  void* unused_slot_12;
  // Slot 13: a numeric variable of an aircraft in the given unit; nonzero on success.
  std::int32_t(GANTREL_STDCALL* GetNumber)(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                           std::uint32_t units, double* out, std::uint32_t index);
  // Slot 14: a text variable; nonzero on success, the text then fits in size bytes.
  std::int32_t(GANTREL_STDCALL* GetString)(ITrafficInfo* self, ObjectId id, std::uint32_t variable,
                                           char* out, std::uint32_t size, std::uint32_t index);
  // Slot 15: the aircraft's traffic schedule file, relative to the simulator folder and
  // without ".bgl", and its entry in that file; nonzero on success.
  std::int32_t(GANTREL_STDCALL* GetTrafficFile)(ITrafficInfo* self, ObjectId id, char* out,
                                                std::uint32_t size, std::int32_t* index);
};

struct ITrafficInfo {
  const TrafficInfoOperations* operations;
};

// Slots counted from 1, each one pointer wide, on every build.
static_assert(offsetof(TrafficInfoOperations, LookupVariable) == 8 * sizeof(void*));
static_assert(offsetof(TrafficInfoOperations, GetObjectsInRadius) == 10 * sizeof(void*));
static_assert(offsetof(TrafficInfoOperations, GetNumber) == 12 * sizeof(void*));
static_assert(offsetof(TrafficInfoOperations, GetTrafficFile) == 14 * sizeof(void*));

// The registered-callback object that the host's FindRegisteredCallback returns. Only
// its third operation is used.
struct RegisteredCallback;

struct RegisteredCallbackOperations {
  void* unused_slots[2];
  // Returns the named interface of the object, or null.
  void*(GANTREL_STDCALL* QueryInterface)(RegisteredCallback* self, const char* name);
};

struct RegisteredCallback {
  const RegisteredCallbackOperations* operations;
};

static_assert(offsetof(RegisteredCallbackOperations, QueryInterface) == 2 * sizeof(void*));

}  // namespace gantrel
