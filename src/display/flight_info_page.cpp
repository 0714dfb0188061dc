// The flight information page: its snapshot and its ten lines.
#include "display/flight_info_page.h"

#include <cmath>
#include <cstring>

#include "board/board.h"
#include "common/text.h"
#include "host/traffic_calls.h"

namespace gantrel {
namespace {

constexpr char kVfrFlight[] = "VFR";
constexpr std::size_t kCoordinateTextSize = 14;  // the page shows 13 characters of it

// A live value of the page's aircraft. A failed read shows as 0, and so does a value
// that is not a number at all (NaN or an infinity): there is no altitude or position to
// print for it, and the C libraries of our two builds spell those values differently.
double LiveValue(TrafficVariable variable, TrafficUnit units, std::uint32_t index) {
  double value = 0.0;
  if (!GetTrafficNumber(g_board.info.object_id, variable, units, index, &value)) return 0.0;
  return std::isfinite(value) ? value : 0.0;
}

// The largest and smallest numbers the page's fields print within their columns: three
// for the heading and the speeds ("%03.f", "%-3.f") and the flight level ("FL%3.f"),
// five for the altitude in feet ("%-5.f"), six for the frequency in megahertz, as
// 136.97, and four digits of degrees in a coordinate's 13 ("N9999* 59.99'"). A value
// beyond them is shown as the limit it passed: widened, it would push the fields after
// it along the line and off its end.
constexpr double kThreeColumnsHighest = 999.0;
constexpr double kThreeColumnsLowest = -99.0;
constexpr double kFeetColumnsLowest = -9999.0;
constexpr double kFeetColumnsHighest = 99999.0;
constexpr double kFrequencyHighest = 999.99;
constexpr double kFrequencyLowest = -99.99;
constexpr double kMostCoordinateDegrees = 9999.0;
constexpr char kMostCoordinateMinutes[] = "59.99";
// The minutes of a degree print as "60.00" at most, before the carry.
constexpr std::size_t kMinutesTextSize = 8;
constexpr char kFullDegreeMinutes[] = "60.00";
constexpr char kNoMinutes[] = "0.00";

double WithinField(double value, double lowest, double highest) {
  if (value > highest) return highest;
  if (value < lowest) return lowest;
  return value;
}

// A value printed with no decimals, or with two, reads "-0" or "-0.00" when it is a
// little below zero (or a negative zero): shown without the sign, as the coordinates
// are. Below 0.5 "%.f" prints 0 (0.5 itself rounds to the even 0); below 0.005 "%.2f"
// prints 0.00 (the double nearest 0.005 lies above it and prints 0.01).
double ShownWhole(double value, double lowest, double highest) {
  return std::fabs(value) <= 0.5 ? 0.0 : WithinField(value, lowest, highest);
}
double ShownHundredths(double value, double lowest, double highest) {
  return std::fabs(value) < 0.005 ? 0.0 : WithinField(value, lowest, highest);
}

// "N51* 28.65'": hemisphere, whole degrees and minutes with two decimals; '*' stands
// for the degree sign. The magnitude is taken with fabs so that a negative zero is
// shown as 0 and not as "-0". The minutes are printed as "%.2f" prints them, rounding
// the exact value (N1* 1.75' for 1.02925, whose minutes lie just below 1.755), and
// minutes that print as 60.00 carry into the degrees: 51.99999999 reads N52* 0.00',
// not N51* 60.00'. Taking the whole degrees off first is exact, so the minutes keep
// full precision.
void FormatCoordinate(char* out, std::size_t out_size, double value, char positive, char negative) {
  const char hemisphere = value >= 0.0 ? positive : negative;
  const double magnitude = std::fabs(value);
  double degrees = std::floor(magnitude);
  char minutes[kMinutesTextSize];
  FormatText(minutes, sizeof minutes, "%.2f", (magnitude - degrees) * kMinutesPerDegree);
  if (std::strcmp(minutes, kFullDegreeMinutes) == 0) {
    degrees += 1.0;
    FormatText(minutes, sizeof minutes, "%s", kNoMinutes);
  }
  if (degrees > kMostCoordinateDegrees) {
    degrees = kMostCoordinateDegrees;
    FormatText(minutes, sizeof minutes, "%s", kMostCoordinateMinutes);
  }
  FormatText(out, out_size, "%c%.f* %s'", hemisphere, degrees, minutes);
}

void FormatSpeedsLine(char* out, std::size_t out_size) {
  const double heading = LiveValue(VariablePlaneHeadingMagnetic, UnitsDegrees, kLiveValueIndex);
  const double altitude = LiveValue(VariableIndicatedAltitude, UnitsFeet, kLiveValueIndex);
  const double true_airspeed = LiveValue(VariableAirspeedTrue, UnitsKnots, kLiveValueIndex);
  const double indicated_airspeed = LiveValue(VariableAirspeedIndicated, UnitsKnots, kLiveValueIndex);
  const double shown_heading = ShownWhole(heading, kThreeColumnsLowest, kThreeColumnsHighest);
  const double shown_indicated = ShownWhole(indicated_airspeed, kThreeColumnsLowest, kThreeColumnsHighest);
  const double shown_true = ShownWhole(true_airspeed, kThreeColumnsLowest, kThreeColumnsHighest);
  if (altitude > kFlightLevelFromFeet) {
    FormatText(out, out_size, " ALT: FL%3.f   HDG: %03.f   IAS: %-3.f   TAS: %-3.f",
               WithinField(altitude / kFeetPerFlightLevel, kThreeColumnsLowest, kThreeColumnsHighest),
               shown_heading, shown_indicated, shown_true);
  } else {
    FormatText(out, out_size, " ALT: %-5.f   HDG: %03.f   IAS: %-3.f   TAS: %-3.f",
               ShownWhole(altitude, kFeetColumnsLowest, kFeetColumnsHighest), shown_heading, shown_indicated,
               shown_true);
  }
}

void FormatPositionLine(char* out, std::size_t out_size) {
  const double latitude = LiveValue(VariablePlaneLatitude, UnitsDegrees, kLiveValueIndex);
  const double longitude = LiveValue(VariablePlaneLongitude, UnitsDegrees, kLiveValueIndex);
  char latitude_text[kCoordinateTextSize];
  char longitude_text[kCoordinateTextSize];
  FormatCoordinate(latitude_text, sizeof latitude_text, latitude, 'N', 'S');
  FormatCoordinate(longitude_text, sizeof longitude_text, longitude, 'E', 'W');
  FormatText(out, out_size, " LAT: %-13.13s      LON: %-13.13s", latitude_text, longitude_text);
}

}  // namespace

void TakeFlightSnapshot(std::uint32_t row_index) {
  const FlightRow& row = g_board.rows[row_index];
  FlightInfo& info = g_board.info;
  char registration[kAtcIdSize + 1];
  char type[kAtcTypeSize + 1];
  char model[kAtcModelSize + 1];
  GetTrafficString(row.object_id, VariableAtcId, registration, kAtcIdSize, 0);
  GetTrafficString(row.object_id, VariableAtcType, type, kAtcTypeSize, 0);
  GetTrafficString(row.object_id, VariableAtcModel, model, kAtcModelSize, 0);

  info.object_id = row.object_id;
  char aircraft[sizeof type + sizeof model];
  FormatText(aircraft, sizeof aircraft, "%s %s", type, model);
  FormatText(info.aircraft, sizeof info.aircraft, "%-31.31s", aircraft);
  FormatText(info.registration, sizeof info.registration, "%-7.7s", registration);
  FormatText(info.from, sizeof info.from, "%-28.28s", row.origin_text);
  FormatText(info.to, sizeof info.to, "%-28.28s", row.destination_text);
  FormatText(info.departure, sizeof info.departure, "%-8.8s", row.departure_time_text);
  FormatText(info.arrival, sizeof info.arrival, "%-8.8s", row.arrival_time_text);
  FormatText(info.airline, sizeof info.airline, "%-31.31s", row.airline_name);
  if (EqualsFolded(row.flight_text, kVfrFlightText, kVfrFlightTextLength)) {
    FormatText(info.flight, sizeof info.flight, "%s", kVfrFlight);
  } else {
    FormatText(info.flight, sizeof info.flight, "%-7.7s", row.flight_text);
  }
  FormatText(info.callsign, sizeof info.callsign, "%-31.31s", row.callsign);
}

void FormatFlightInfoLine(char* out, std::size_t out_size, std::uint32_t line) {
  if (out_size == 0) return;
  const FlightInfo& info = g_board.info;
  out[0] = '\0';
  switch (line) {
    case 0:
      FormatText(out, out_size, " Airline:  %-32.32s Flight: %-7.7s", info.airline, info.flight);
      return;
    case 1: {
      const double frequency = LiveValue(VariableComActiveFrequency, UnitsNumber, kComFrequencyIndex);
      FormatText(out, out_size, " Callsign: %-28.28s     Freq:   %3.2f  ", info.callsign,
                 ShownHundredths(frequency / kHertzPerMegahertz, kFrequencyLowest, kFrequencyHighest));
      return;
    }
    case 2:
      FormatText(out, out_size, " Aircraft: %-32.32s Reg.no: %-7.7s", info.aircraft, info.registration);
      return;
    case 3:
      FormatText(out, out_size, " From:     %-28.28s     Dep:    %-8.8s", info.from, info.departure);
      return;
    case 4:
      FormatText(out, out_size, " To:       %-28.28s     Arr:    %-8.8s", info.to, info.arrival);
      return;
    case 6:
      FormatSpeedsLine(out, out_size);
      return;
    case 7:
      FormatPositionLine(out, out_size);
      return;
    case 9:
      FormatText(out, out_size, "%s", " <-- Back to Gantrel");
      return;
    default:
      return;
  }
}

}  // namespace gantrel
