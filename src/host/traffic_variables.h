// The traffic variables and units the module reads, in the order start-up looks them
// up, with the sizes of the text variables.
#pragma once

#include <cstdint>

namespace gantrel {

enum TrafficVariable : std::uint32_t {
  VariablePlaneLatitude,
  VariablePlaneLongitude,
  VariablePlaneAltitude,
  VariablePlaneHeadingTrue,
  VariableAtcId,
  VariableAtcAirline,
  VariableAtcFlightNumber,
  VariableEngCombustion,
  VariablePlanePitch,
  VariablePlaneBank,
  VariableSimOnGround,
  VariableLightNav,
  VariablePushbackState,
  VariableLightStrobe,
  VariableGearHandlePosition,
  VariableIndicatedAltitude,
  VariablePlaneAltAboveGround,
  VariableAtcModel,
  VariableAtcType,
  VariablePlaneHeadingMagnetic,
  VariableAirspeedTrue,
  VariableAirspeedIndicated,
  VariableVelocityBodyZ,
  VariableComActiveFrequency,
  kTrafficVariableCount
};

enum TrafficUnit : std::uint32_t {
  UnitsFeet,
  UnitsBool,
  UnitsDegrees,
  UnitsKnots,
  UnitsFeetPerSecond,
  UnitsMeters,
  UnitsNumber,
  kTrafficUnitCount
};

// The simulator's names, by enumerator.
inline constexpr const char* const kTrafficVariableNames[kTrafficVariableCount] = {
    "PLANE LATITUDE",
    "PLANE LONGITUDE",
    "PLANE ALTITUDE",
    "PLANE HEADING DEGREES TRUE",
    "ATC ID",
    "ATC AIRLINE",
    "ATC FLIGHT NUMBER",
    "ENG COMBUSTION",
    "PLANE PITCH DEGREES",
    "PLANE BANK DEGREES",
    "SIM ON GROUND",
    "LIGHT NAV",
    "PUSHBACK STATE",
    "LIGHT STROBE",
    "GEAR HANDLE POSITION",
    "INDICATED ALTITUDE",
    "PLANE ALT ABOVE GROUND",
    "ATC MODEL",
    "ATC TYPE",
    "PLANE HEADING DEGREES MAGNETIC",
    "AIRSPEED TRUE",
    "AIRSPEED INDICATED",
    "VELOCITY BODY Z",
    "COM ACTIVE FREQUENCY",
};

inline constexpr const char* const kTrafficUnitNames[kTrafficUnitCount] = {
    "FEET", "BOOL", "DEGREES", "KNOTS", "FEET PER SECOND", "METERS", "NUMBER",
};

// Sizes that the module passes to GetString, terminator included.
constexpr std::uint32_t kAtcIdSize = 10;
constexpr std::uint32_t kAtcAirlineSize = 32;
constexpr std::uint32_t kAtcFlightNumberSize = 5;
constexpr std::uint32_t kAtcModelSize = 128;
constexpr std::uint32_t kAtcTypeSize = 128;
// Size passed to GetTrafficFile.
constexpr std::uint32_t kTrafficFileNameSize = 256;

}  // namespace gantrel
