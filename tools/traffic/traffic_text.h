// The text forms in which AI traffic builders write their schedules, read into traffic
// plans: Flightplans_NAME.txt (one aircraft and its legs per line), Aircraft_NAME.txt
// (the titles of the aircraft numbers) and Airports_NAME.txt (airport positions), and
// the times of those texts to and from packed time words.
//
// Every parser reads the whole text and reports every wrong line, one message a line,
// "FILE:LINE: problem" (with "leg K: " before a leg's problem); it fills its result
// only when no line is wrong. Lines starting with "//" and blank lines are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/traffic/traffic_plan.h"

namespace gantrel::traffic {

// One aircraft line: AC#N,REGISTRATION,PERCENT%,PERIOD,RULE, then legs of six fields:
// departure, arrival ("@" and "TNG" prefixes allowed), cruise level, F or R, flight
// number, destination. PERIOD is 1HR, 2HR, 4HR, 6HR, 8HR, 12HR, 24HR or WEEK; times
// are HH:MM or HH:MM:SS UTC, with a day prefix D/ (0 Sunday .. 6 Saturday) in WEEK
// plans, or 0 Monday .. 6 Sunday in a text with a line //FSXDAYS=TRUE, as the
// community marks plans written for FSX. A time of day in a plan of less than a day is
// taken within the period (13:30 in a 12HR plan is 01:30). One comma may end a line; a
// comment after a line's fields, more commas at its end, a UTF-16 text and a byte order
// mark inside the text are problems named in plain words. Aircraft keep the order of the
// lines.
bool ParseFlightPlans(const std::string& text, const std::string& file_name, TrafficPlan* plan,
                      std::string* error);

// One line of Aircraft_NAME.txt: AC#N,CRUISE_SPEED,"TITLE".
struct AircraftType {
  std::uint32_t aircraft_number = 0;
  std::uint32_t cruise_speed_kt = 0;
  std::string title;
  std::uint32_t line = 0;
};
bool ParseAircraftFile(const std::string& text, const std::string& file_name,
                       std::vector<AircraftType>* types, std::string* error);

// Gives every aircraft of the plan the title and cruise speed of its AC#N; an aircraft
// whose number is not among the types is an error at its line of plans_file_name.
bool AttachAircraftTypes(const std::vector<AircraftType>& types, const std::string& aircraft_file_name,
                         const std::string& plans_file_name, TrafficPlan* plan, std::string* error);

// One line of Airports_NAME.txt: ICAO,LATITUDE,LONGITUDE,ALTITUDE_FT. Latitude and
// longitude are signed decimal degrees ("51.4775", "-0.4614"), or carry a hemisphere
// letter, in decimal degrees or degrees and minutes ("N51.4775", "W0* 27.68'").
struct AirportPosition {
  std::string icao;
  double latitude_deg = 0.0;
  double longitude_deg = 0.0;
  double altitude_ft = 0.0;
  std::uint32_t line = 0;
};
bool ParseAirportsFile(const std::string& text, const std::string& file_name,
                       std::vector<AirportPosition>* airports, std::string* error);

// The period code of a PERIOD field ("24HR" 6, "WEEK" 7); false for any other text.
bool ParsePeriod(const std::string& text, std::uint16_t* period_code);
// "24HR", "WEEK" and so on.
std::string PeriodName(std::uint16_t period_code);

// A time as the texts write it ("06:00", "06:00:30", "1/06:00" in a WEEK plan, its day
// counted from Sunday, or from Monday when days_from_monday) packed in the period so that
// the board shows its minute (PackBoardTime); false with the problem (naming the text) in
// *problem.
bool ParseTimeText(const std::string& text, std::uint16_t period_code, std::uint16_t* word,
                   std::string* problem, bool days_from_monday = false);

// A moment of the week as a user writes it, a day and a UTC time ("Mon 08:30", "monday
// 8:30", "Mo 08:30:15"; the day in two or three letters or whole, in any case), as hours
// since Sunday 00:00 UTC (32.5). False with the problem (naming the text) in *problem.
bool ParseWeekMoment(const std::string& text, double* hours, std::string* problem);

// A time word as the texts write it, in its own period: the minute the board shows,
// "HH:MM", with a day prefix "D/" when weekly. It packs back to the same word for every
// word a text gives.
std::string FormatTimeWord(std::uint16_t word);

// The time a word holds, to the nearest second: "HH:MM:SS", "D/HH:MM:SS" when weekly.
std::string FormatStoredTime(std::uint16_t word);

}  // namespace gantrel::traffic
