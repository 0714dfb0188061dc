// Readers of the flight plan, aircraft and airport texts, and the text form of times.
#include "tools/traffic/traffic_text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "tools/common/message_text.h"
#include "tools/common/text_lines.h"
#include "tools/files/shown_text.h"

namespace gantrel::traffic {
namespace {

// Reads the flight plan, aircraft and airport texts into plain structures and turns packed time
// words back into text. Each file reader takes its numbered lines from DataLines, parses them one
// by one, gathers a message for each wrong line and lets Report join them, and it hands over its
// result only when no line was wrong. Flight plan times pass through ParseClock and ParseTimeText
// to PackBoardTime, so the words hold what the board will show. AttachAircraftTypes comes after
// the first two readers, joining their results by aircraft number. Nothing is kept between calls.
constexpr std::size_t kAircraftHeaderFields = 5;
constexpr std::size_t kLegFields = 6;
constexpr std::uint32_t kMaxPercent = 100;
constexpr std::uint32_t kMaxCruiseSpeedKt = 10000;
constexpr std::uint32_t kMaxAircraftNumber = 999999999;
constexpr int kDaysPerWeek = 7;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kMinutesPerDay = 1440;
constexpr double kMaxLatitudeDeg = 90.0;
constexpr double kMaxLongitudeDeg = 180.0;
constexpr double kMinutesPerDegree = 60.0;

// The position in this table is the period code, so the order must match kPeriodHours.
const char* const kPeriodNames[kPeriodCodeCount] = {"1HR", "2HR",  "4HR",  "6HR",
                                                    "8HR", "12HR", "24HR", "WEEK"};

// A line that holds data, already trimmed. The number counts from 1 and goes into the messages and
// into the line fields of the results.
struct Line {
  std::uint32_t number;
  std::string text;
  bool byte_order_mark = false;  // one inside the file, which the line's fields would hide
};

// The comment line by which the community marks flight plans whose weekly days count
// from Monday, as FSX's do, where FS2004's count from Sunday.
constexpr char kFsxDaysOn[] = "//FSXDAYS=TRUE";
// Compared with what CommentWords returns, so both of these must stay in capitals and without
// blanks.
constexpr char kFsxDaysOff[] = "//FSXDAYS=FALSE";

// Only spaces and tabs are removed. For a text of nothing else, begin reaches the end, the second
// loop does not run and the result is empty.
std::string Trim(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  return text.substr(begin, end - begin);
}

// The lines that hold data: not blank, not "//" comments, numbered as the file's lines
// (TextLines: any line end, a byte order mark at the start skipped). False with
// "FILE: problem" in *error when the text is no text its users' editors save as such.
bool DataLines(const std::string& text, const std::string& file_name, std::vector<Line>* lines,
               std::string* error) {
  const std::string problem = tools::NotTextProblem(text);
  if (!problem.empty()) {
    *error = files::Shown(file_name) + ": " + problem;
    return false;
  }
  // Counts blank and comment lines as well, so that a message names the line an editor shows.
  std::uint32_t number = 0;
  for (const std::string_view whole : tools::TextLines(text)) {
    ++number;
    const std::string line = Trim(std::string(whole));
    const bool mark = tools::HoldsByteOrderMark(line);
    // A line with a byte order mark inside is kept even when it looks like a comment, so that the
    // readers can report it instead of passing over it.
    if (!line.empty() && (mark || line.compare(0, 2, "//") != 0)) lines->push_back({number, line, mark});
  }
  return true;
}

// The words of a comment line without its blanks, in capitals ("//FSXDAYS=TRUE").
std::string CommentWords(const std::string& line) {
  // Blanks are dropped wherever they stand, so "// fsxdays = true" gives the same words as
  // "//FSXDAYS=TRUE".
  std::string words;
  for (const char c : line) {
    if (c != ' ' && c != '\t') words += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return words;
}

// Whether the flight plans' weekly days count from Monday: the last //FSXDAYS= line says.
bool CountsDaysFromMonday(const std::string& text) {
  // Goes through the whole text itself, because DataLines drops comment lines. The answer holds
  // for the whole file, including plans that stand above the marking line.
  bool from_monday = false;
  for (const std::string_view whole : tools::TextLines(text)) {
    const std::string words = CommentWords(std::string(whole));
    if (words == kFsxDaysOn) from_monday = true;
    if (words == kFsxDaysOff) from_monday = false;
  }
  return from_monday;
}

// Comma-separated fields, each trimmed.
std::vector<std::string> SplitFields(const std::string& line) {
  // There is always at least one field. "a,,b" gives three, the middle one empty, and "a," gives
  // "a" and an empty one, which DropEndingComma can then remove.
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      fields.push_back(Trim(line.substr(start)));
      break;
    }
    fields.push_back(Trim(line.substr(start, comma - start)));
    start = comma + 1;
  }
  return fields;
}

// A comma at the end of a line ends it.
void DropEndingComma(std::vector<std::string>* fields) {
  // Takes off one empty field at most, and never the last one left, so the fields are never empty
  // afterwards.
  if (fields->size() > 1 && fields->back().empty()) fields->pop_back();
}

// The texts match only when both end at the same place, so "IF" does not match "IFR". The casts to
// unsigned char are needed because std::toupper is undefined for negative values.
bool EqualsIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return i == a.size() && b[i] == '\0';
}

// A text shorter than the prefix does not match. Callers rely on this when they cut the prefix off
// with substr.
bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) !=
                                std::toupper(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

bool IsDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Decimal digits only. kTooLarge when the number exceeds max.
enum class Number { kOk, kNotANumber, kTooLarge };
// *value is set only for kOk. Leading zeros are allowed, so "007" is 7.
Number ParseUnsigned(const std::string& text, std::uint32_t max, std::uint32_t* value) {
  if (!IsDigits(text)) return Number::kNotANumber;
  std::uint64_t result = 0;
  for (char c : text) {
    result = result * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps the 64-bit sum from overflowing however long the text is.
    // With a maximum of 16383, "16384" passes 1638 and is refused at its last digit.
    if (result > max) return Number::kTooLarge;
  }
  *value = static_cast<std::uint32_t>(result);
  return Number::kOk;
}

// An optional sign, digits, and an optional fraction; no exponents, infinities or NaNs.
bool ParseDecimal(const std::string& text, double* value) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  // Counts the digits on both sides of the point, so ".5" and "5." are numbers while "." and "-"
  // are not.
  std::size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0 || i != text.size()) return false;
  *value = std::strtod(text.c_str(), nullptr);
  // A very long row of digits passes the checks above but converts to infinity, and is refused
  // here.
  return std::isfinite(*value);
}

// Both cases of letters pass, and the text is not changed. A reader that must treat "lfpg" and
// "LFPG" as one code has to fold the case itself.
bool IsCode(const std::string& text) {
  if (text.empty() || text.size() > kMaxCodeLength) return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

using tools::Quoted;

// "AC#N" to N.
bool ParseAircraftNumber(const std::string& text, std::uint32_t* number) {
  // The prefix test comes first, so substr(3) always has three characters to skip. A bare "AC#"
  // leaves an empty text, which ParseUnsigned refuses.
  return StartsWithIgnoringCase(text, "AC#") &&
         ParseUnsigned(text.substr(3), kMaxAircraftNumber, number) == Number::kOk;
}

// [D/]H[H]:MM[:SS]; day is -1 when there is no prefix.
bool ParseClock(const std::string& text, int* day, std::int64_t* seconds_of_day) {
  // "1/08:30" gives day 1 and 30600 seconds. On failure *seconds_of_day is left alone, but *day
  // may already have been written.
  std::string rest = text;
  *day = -1;
  const std::size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    std::uint32_t value = 0;
    // Days run from 0 to 6. Which weekday 0 means is not decided here but in ParseTimeText.
    if (ParseUnsigned(rest.substr(0, slash), kDaysPerWeek - 1, &value) != Number::kOk) return false;
    *day = static_cast<int>(value);
    rest = rest.substr(slash + 1);
  }
  const std::size_t first = rest.find(':');
  if (first == std::string::npos) return false;
  const std::size_t second = rest.find(':', first + 1);
  const std::string hours = rest.substr(0, first);
  const std::string minutes =
      rest.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  const std::string seconds = second == std::string::npos ? "00" : rest.substr(second + 1);
  std::uint32_t h = 0;
  std::uint32_t m = 0;
  std::uint32_t s = 0;
  // Hours may have one or two digits, minutes and seconds exactly two. This also refuses a second
  // slash or a third colon, because either ends up inside a part that is then too long or not all
  // digits.
  if (hours.empty() || hours.size() > 2 || minutes.size() != 2 || seconds.size() != 2) return false;
  // The largest time is 23:59:59. "24:00" is refused, so midnight has to be written as 00:00.
  if (ParseUnsigned(hours, 23, &h) != Number::kOk || ParseUnsigned(minutes, 59, &m) != Number::kOk ||
      ParseUnsigned(seconds, 59, &s) != Number::kOk) {
    return false;
  }
  *seconds_of_day = h * kSecondsPerHour + m * kSecondsPerMinute + s;
  return true;
}

// Joins the messages of the wrong lines, one a line.
bool Report(const std::vector<std::string>& problems, std::string* error) {
  // True means that nothing was wrong, and *error is then left as it was.
  if (problems.empty()) return true;
  std::string joined;
  for (const std::string& problem : problems) {
    if (!joined.empty()) joined += '\n';
    joined += problem;
  }
  *error = joined;
  return false;
}

// One leg's six fields; false with the problem (without the "leg K: " part).
bool ParseLeg(const std::string* fields, std::uint16_t period_code, bool days_from_monday, LegPlan* leg,
              std::string* problem) {
  // The departure takes no marks: "TNG" or "@" in front of it makes ParseClock fail.
  if (!ParseTimeText(fields[0], period_code, &leg->departure_word, problem, days_from_monday)) return false;
  std::string arrival = fields[1];
  bool at_sign = false;
  // Takes "TNG" and "@" off the arrival in either order, each at most once, so "TNG@12:30" and "@
  // TNG 12:30" both leave "12:30". A repeated mark stays in the text and fails as a time. The leg
  // must come in with touch_and_go false, or its first "TNG" would not be taken off.
  while (true) {
    if (!leg->touch_and_go && StartsWithIgnoringCase(arrival, "TNG")) {
      leg->touch_and_go = true;
      arrival = Trim(arrival.substr(3));
    } else if (!at_sign && !arrival.empty() && arrival[0] == '@') {
      at_sign = true;
      arrival = Trim(arrival.substr(1));
    } else {
      break;
    }
  }
  if (!ParseTimeText(arrival, period_code, &leg->arrival_word, problem, days_from_monday)) return false;
  switch (ParseUnsigned(fields[2], kMaxCruiseLevel, &leg->cruise_level)) {
    case Number::kOk:
      break;
    case Number::kNotANumber:
      *problem = Quoted(fields[2]) + " is not a cruise level (hundreds of feet)";
      return false;
    case Number::kTooLarge:
      *problem = "cruise level " + Quoted(fields[2]) + " is above " + std::to_string(kMaxCruiseLevel);
      return false;
  }
  // The letter is checked but not stored; nothing in LegPlan holds it.
  if (!EqualsIgnoringCase(fields[3], "F") && !EqualsIgnoringCase(fields[3], "R")) {
    *problem = Quoted(fields[3]) + " is not F or R";
    return false;
  }
  switch (ParseUnsigned(fields[4], kMaxFlightNumber, &leg->flight_number)) {
    case Number::kOk:
      break;
    case Number::kNotANumber:
      *problem = Quoted(fields[4]) + " is not a flight number";
      return false;
    case Number::kTooLarge:
      *problem = "flight number " + Quoted(fields[4]) + " is above " + std::to_string(kMaxFlightNumber);
      return false;
  }
  if (!IsCode(fields[5])) {
    *problem = Quoted(fields[5]) + " is not an ICAO code (1 to 4 letters and digits)";
    return false;
  }
  // The code keeps the case in which it was written.
  leg->destination = fields[5];
  return true;
}

// One aircraft line; false with the problem.
bool ParseAircraftLine(std::vector<std::string> fields, bool days_from_monday, AircraftPlan* aircraft,
                       std::string* problem) {
  // Counts the empty fields at the end before DropEndingComma takes one off. A line of nothing but
  // commas passes this test and is refused further down, by the field count or the aircraft
  // number.
  std::size_t empty_at_end = 0;
  while (empty_at_end < fields.size() && fields[fields.size() - 1 - empty_at_end].empty()) ++empty_at_end;
  // One comma at the end of a line ends it; more are fields left empty, a leg's or a line's.
  if (empty_at_end > 1 && empty_at_end < fields.size()) {
    *problem = "the line ends in " + std::to_string(empty_at_end) +
               " commas with nothing after them; delete them, or write the fields they leave out";
    return false;
  }
  DropEndingComma(&fields);
  if (fields.size() < kAircraftHeaderFields) {
    *problem = "an aircraft line starts AC#N,REGISTRATION,PERCENT%,PERIOD,RULE; this one has " +
               std::to_string(fields.size()) + " fields";
    return false;
  }
  if (!ParseAircraftNumber(fields[0], &aircraft->aircraft_number)) {
    *problem = Quoted(fields[0]) + " is not an aircraft number (AC#N)";
    return false;
  }
  // Taken as it stands; an empty registration is accepted.
  aircraft->registration = fields[1];
  std::string percent = fields[2];
  // The percent sign is optional: "50%" and "50" read alike. An empty field is refused by
  // ParseUnsigned.
  if (!percent.empty() && percent.back() == '%') percent.pop_back();
  if (ParseUnsigned(percent, kMaxPercent, &aircraft->percent) != Number::kOk) {
    *problem = Quoted(fields[2]) + " is not a percentage from 0% to 100%";
    return false;
  }
  std::uint16_t period_code = 0;
  if (!ParsePeriod(fields[3], &period_code)) {
    *problem = Quoted(fields[3]) +
               " is not a repeat period a traffic file holds (1HR, 2HR, 4HR, 6HR, 8HR, 12HR, 24HR or WEEK)";
    return false;
  }
  if (EqualsIgnoringCase(fields[4], "IFR")) {
    aircraft->ifr = true;
  } else if (EqualsIgnoringCase(fields[4], "VFR")) {
    aircraft->ifr = false;
  } else {
    *problem = Quoted(fields[4]) + " is not IFR or VFR";
    return false;
  }
  // Cannot wrap below zero, because fewer than five fields were refused above.
  const std::size_t leg_fields = fields.size() - kAircraftHeaderFields;
  if (leg_fields == 0) {
    *problem = "no legs";
    return false;
  }
  // A line of 17 fields has 12 for legs, which makes two. Leg l starts at field 5 + 6 × l, so the
  // second starts at field 11, counted from 0.
  const std::size_t whole_legs = leg_fields / kLegFields;
  for (std::size_t l = 0; l < whole_legs; ++l) {
    // The empty braces set each field to zero and touch_and_go to false, which ParseLeg needs.
    LegPlan leg = {};
    if (!ParseLeg(&fields[kAircraftHeaderFields + l * kLegFields], period_code, days_from_monday, &leg,
                  problem)) {
      *problem = "leg " + std::to_string(l + 1) + ": " + *problem;
      return false;
    }
    aircraft->legs.push_back(leg);
  }
  // Looked at only after the whole legs, so a mistake in an earlier leg is named first. With 16
  // leg fields, two legs are read and the message says that leg 3 has 4 of its 6 fields.
  if (leg_fields % kLegFields != 0) {
    *problem = "leg " + std::to_string(whole_legs + 1) + ": " + std::to_string(leg_fields % kLegFields) +
               " of its 6 fields (departure, arrival, cruise level, F or R, flight number, destination)";
    return false;
  }
  return true;
}

// A latitude or longitude: signed decimal degrees, or a hemisphere letter and decimal
// degrees or degrees and minutes ("W0* 27.68'").
bool ParseCoordinate(const std::string& text, char positive, char negative, double max_deg, double* value) {
  // "W0* 27.68'" gives a sign of -1, 0 degrees and 27.68 minutes, so the value is -(0 + 27.68 /
  // 60), about -0.4613.
  std::string rest = Trim(text);
  double sign = 1.0;
  bool hemisphere = false;
  if (!rest.empty()) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
    if (letter == positive || letter == negative) {
      hemisphere = true;
      sign = letter == negative ? -1.0 : 1.0;
      rest = Trim(rest.substr(1));
    }
  }
  std::string degrees = rest;
  std::string minutes;
  std::size_t mark = rest.find('*');
  std::size_t mark_length = 1;
  if (mark == std::string::npos) {
    mark = rest.find("\xC2\xB0");  // the degree sign in UTF-8
    // The degree sign takes two bytes in UTF-8 where "*" takes one, and all of them must be
    // skipped to reach the minutes.
    mark_length = 2;
  }
  if (mark != std::string::npos) {
    degrees = Trim(rest.substr(0, mark));
    minutes = Trim(rest.substr(mark + mark_length));
    if (!minutes.empty() && minutes.back() == '\'') minutes = Trim(minutes.substr(0, minutes.size() - 1));
  }
  double whole = 0.0;
  if (!ParseDecimal(degrees, &whole)) return false;
  // A letter already gives the sign, so "W-5" is refused. Reading degrees[0] is possible because
  // ParseDecimal has refused an empty text.
  if (hemisphere && (degrees[0] == '-' || degrees[0] == '+')) return false;
  double part = 0.0;
  if (!minutes.empty()) {
    // Minutes are added to the degrees, so behind a minus sign they would count the wrong way:
    // "-1* 30'" would come to -0.5. The sign is looked for in the text as well, because "-0" reads
    // as a zero that is not below 0.0.
    if (!ParseDecimal(minutes, &part) || minutes[0] == '-' || minutes[0] == '+' ||
        part >= kMinutesPerDegree || whole < 0.0 || degrees[0] == '-') {
      return false;
    }
  }
  const double result = sign * (whole + part / kMinutesPerDegree);
  // The limit applies to the sum, so a latitude of "N90* 0'" passes and "N90* 0.1'" does not.
  if (std::fabs(result) > max_deg) return false;
  *value = result;
  return true;
}

}  // namespace

bool ParsePeriod(const std::string& text, std::uint16_t* period_code) {
  for (std::uint16_t code = 0; code < kPeriodCodeCount; ++code) {
    if (EqualsIgnoringCase(text, kPeriodNames[code])) {
      *period_code = code;
      return true;
    }
  }
  return false;
}

// The mask keeps the index inside the table for any code, as PackBoardTime does.
std::string PeriodName(std::uint16_t period_code) { return kPeriodNames[period_code & 7]; }

bool ParseTimeText(const std::string& text, std::uint16_t period_code, std::uint16_t* word,
                   std::string* problem, bool days_from_monday) {
  int day = -1;
  std::int64_t seconds = 0;
  if (!ParseClock(text, &day, &seconds)) {
    *problem = Quoted(text) + " is not a time";
    return false;
  }
  // Only the low three bits count, the same ones that PackBoardTime keeps.
  const bool weekly = (period_code & 7) == kWeeklyPeriodCode;
  if (weekly && day < 0) {
    *problem = Quoted(text) + " has no day (D/HH:MM, 0 " +
               (days_from_monday ? "Monday to 6 Sunday" : "Sunday to 6 Saturday") +
               "), which a WEEK plan's times need";
    return false;
  }
  // The week of a traffic file starts on Sunday.
  if (weekly && days_from_monday) day = (day + 1) % kDaysPerWeek;
  if (!weekly && day >= 0) {
    *problem = Quoted(text) + " has a day, which only a WEEK plan's times carry";
    return false;
  }
  // Shorter periods than a day fold the clock time into the period: 14:00 in a 12HR plan is 7200
  // seconds, or 02:00. For a week, 08:30 on day 1 is 86400 + 30600 = 117000 seconds, counted from
  // Sunday.
  const std::int64_t period_s = kPeriodHours[period_code & 7] * kSecondsPerHour;
  const std::int64_t into_period = weekly ? day * kSecondsPerDay + seconds : seconds % period_s;
  *word = PackBoardTime(period_code, into_period);
  return true;
}

// "Mon 08:30" gives 1 × 24 + 8.5 = 32.5 hours from the start of Sunday. The message is set before
// the checks so that each failure can simply return, and it is cleared on success.
bool ParseWeekMoment(const std::string& text, double* hours, std::string* problem) {
  static const char* const kDays[kDaysPerWeek] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
  const std::string trimmed = Trim(text);
  const std::size_t blank = trimmed.find_first_of(" \t");
  *problem = Quoted(text) + " is not a day and a time of the week in UTC (\"Mon 08:30\")";
  if (blank == std::string::npos) return false;
  const std::string day = trimmed.substr(0, blank);
  int weekday = -1;
  for (int d = 0; d < kDaysPerWeek; ++d) {
    const std::string name = kDays[d];
    const bool whole = EqualsIgnoringCase(day, name.c_str());
    // Two letters are enough to tell the seven days apart, so no more than one name can match. A
    // single letter is refused, as "T" and "S" each begin two names.
    const bool short_form = (day.size() == 2 || day.size() == 3) && StartsWithIgnoringCase(name, day.c_str());
    if (whole || short_form) weekday = d;
  }
  int no_day = -1;
  std::int64_t seconds = 0;
  // The day is already named, so a time with its own day number, such as "Mon 1/08:30", is
  // refused.
  if (weekday < 0 || !ParseClock(Trim(trimmed.substr(blank)), &no_day, &seconds) || no_day >= 0) return false;
  *hours = weekday * 24.0 + static_cast<double>(seconds) / kSecondsPerHour;
  problem->clear();
  return true;
}

// Writes the minute the board shows, not the time stored: 2047 units of a 24HR period give
// "06:00". Weekly times carry the file's own day number, 0 for Sunday, even when the text they
// came from counted from Monday.
std::string FormatTimeWord(std::uint16_t word) {
  const std::int64_t minutes = BoardMinuteOf(word);
  const std::int64_t of_day = minutes % kMinutesPerDay;
  char text[32];
  if (PeriodCodeOf(word) == kWeeklyPeriodCode) {
    std::snprintf(text, sizeof text, "%d/%02d:%02d", static_cast<int>(minutes / kMinutesPerDay),
                  static_cast<int>(of_day / 60), static_cast<int>(of_day % 60));
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(of_day / 60),
                  static_cast<int>(of_day % 60));
  }
  return text;
}

// Writes the time the word itself holds, to the nearest second. The 2047 units that FormatTimeWord
// shows as "06:00" give "05:59:49" here.
std::string FormatStoredTime(std::uint16_t word) {
  const std::uint16_t code = PeriodCodeOf(word);
  const std::int64_t period_s = kPeriodHours[code] * kSecondsPerHour;
  std::int64_t seconds =
      std::llround(static_cast<double>(TimeUnitsOf(word)) * static_cast<double>(period_s) / kUnitsPerPeriod);
  // The last unit of a 1HR period is 3599.56 seconds and rounds to 3600, which lies outside the
  // period; it is shown as 00:59:59.
  if (seconds >= period_s) seconds = period_s - 1;
  const std::int64_t of_day = seconds % kSecondsPerDay;
  const int h = static_cast<int>(of_day / kSecondsPerHour);
  const int m = static_cast<int>(of_day % kSecondsPerHour / kSecondsPerMinute);
  const int s = static_cast<int>(of_day % kSecondsPerMinute);
  char text[32];
  if (code == kWeeklyPeriodCode) {
    std::snprintf(text, sizeof text, "%d/%02d:%02d:%02d", static_cast<int>(seconds / kSecondsPerDay), h, m,
                  s);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
  }
  return text;
}

bool ParseFlightPlans(const std::string& text, const std::string& file_name, TrafficPlan* plan,
                      std::string* error) {
  std::vector<Line> lines;
  if (!DataLines(text, file_name, &lines, error)) return false;
  // Settled once, before the first plan is parsed, so that all weekly times in the file are read
  // by one rule.
  const bool days_from_monday = CountsDaysFromMonday(text);
  TrafficPlan result;
  std::vector<std::string> problems;
  for (const Line& line : lines) {
    const std::string where = files::Shown(file_name) + ":" + std::to_string(line.number) + ": ";
    if (line.byte_order_mark) {
      problems.push_back(where + tools::kByteOrderMarkInside);
      continue;
    }
    // DataLines has already dropped the lines that start with "//", so one found here follows some
    // data. It is refused wherever it stands, even inside a field.
    const std::size_t comment = line.text.find("//");
    if (comment != std::string::npos) {
      problems.push_back(where + "a comment after the fields (" + Quoted(line.text.substr(comment)) +
                         "): a comment stands on a line of its own, starting with //");
      continue;
    }
    // A fresh plan for each line, since ParseAircraftLine may leave it half filled when it fails.
    AircraftPlan aircraft;
    aircraft.line = line.number;
    std::string problem;
    if (ParseAircraftLine(SplitFields(line.text), days_from_monday, &aircraft, &problem)) {
      // The order of the lines sets the traffic indexes: the first aircraft line becomes index 1.
      result.aircraft.push_back(std::move(aircraft));
    } else {
      problems.push_back(where + problem);
    }
  }
  // Comes before the test for an empty plan, so a file whose lines are all wrong gets the messages
  // for those lines.
  if (!Report(problems, error)) return false;
  if (result.aircraft.empty()) {
    // A traffic file of no aircraft would replace a good one with nothing.
    *error =
        files::Shown(file_name) + ": no aircraft lines (AC#N,REGISTRATION,PERCENT%,PERIOD,RULE, then legs)";
    return false;
  }
  *plan = std::move(result);
  return true;
}

bool ParseAircraftFile(const std::string& text, const std::string& file_name,
                       std::vector<AircraftType>* types, std::string* error) {
  std::vector<Line> lines;
  if (!DataLines(text, file_name, &lines, error)) return false;
  std::vector<AircraftType> result;
  std::map<std::uint32_t, std::uint32_t> first_line;
  std::vector<std::string> problems;
  for (const Line& line : lines) {
    const std::string where = files::Shown(file_name) + ":" + std::to_string(line.number) + ": ";
    if (line.byte_order_mark) {
      problems.push_back(where + tools::kByteOrderMarkInside);
      continue;
    }
    // Only the first two commas divide the line, so a title may contain commas itself, with or
    // without quotes.
    const std::size_t first = line.text.find(',');
    const std::size_t second = first == std::string::npos ? first : line.text.find(',', first + 1);
    if (second == std::string::npos) {
      problems.push_back(where + "an aircraft line is AC#N,CRUISE_SPEED,\"TITLE\"");
      continue;
    }
    AircraftType type;
    type.line = line.number;
    const std::string number = Trim(line.text.substr(0, first));
    const std::string speed = Trim(line.text.substr(first + 1, second - first - 1));
    std::string title = Trim(line.text.substr(second + 1));
    if (!title.empty() && title.front() == '"') {
      // A single quote character is both front and back of its text, so the length has to be
      // tested too.
      if (title.size() < 2 || title.back() != '"') {
        problems.push_back(where + "the title's quote is not closed: " + Quoted(title.substr(1)));
        continue;
      }
      title = title.substr(1, title.size() - 2);
    }
    if (!ParseAircraftNumber(number, &type.aircraft_number)) {
      problems.push_back(where + Quoted(number) + " is not an aircraft number (AC#N)");
      continue;
    }
    if (ParseUnsigned(speed, kMaxCruiseSpeedKt, &type.cruise_speed_kt) != Number::kOk) {
      problems.push_back(where + Quoted(speed) + " is not a cruise speed in knots");
      continue;
    }
    // Tested after the quotes are taken off, so that "" is refused as well as a missing title.
    if (title.empty()) {
      problems.push_back(where + "no title");
      continue;
    }
    // The key is the number and not its text, so AC#1 and AC#01 are the same aircraft. Only lines
    // that passed the checks above are entered, and emplace leaves the first entry in place for
    // the message.
    const auto [at, fresh] = first_line.emplace(type.aircraft_number, line.number);
    if (!fresh) {
      problems.push_back(where + number + " is given again (first at line " + std::to_string(at->second) +
                         ")");
      continue;
    }
    type.title = title;
    result.push_back(type);
  }
  if (!Report(problems, error)) return false;
  *types = std::move(result);
  return true;
}

bool AttachAircraftTypes(const std::vector<AircraftType>& types, const std::string& aircraft_file_name,
                         const std::string& plans_file_name, TrafficPlan* plan, std::string* error) {
  std::map<std::uint32_t, const AircraftType*> by_number;
  // The map points into types, which must not change while the map is in use. When a number occurs
  // twice, emplace keeps the first.
  for (const AircraftType& type : types) by_number.emplace(type.aircraft_number, &type);
  std::vector<std::string> problems;
  // All aircraft are looked up before any is changed, so the plan stays as it was when one is
  // missing.
  for (const AircraftPlan& aircraft : plan->aircraft) {
    if (by_number.count(aircraft.aircraft_number) == 0) {
      problems.push_back(files::Shown(plans_file_name) + ":" + std::to_string(aircraft.line) + ": AC#" +
                         std::to_string(aircraft.aircraft_number) + " is not in " +
                         files::Shown(aircraft_file_name));
    }
  }
  if (!Report(problems, error)) return false;
  for (AircraftPlan& aircraft : plan->aircraft) {
    // The pass above has found each number, so operator[] never adds a null pointer here.
    const AircraftType& type = *by_number[aircraft.aircraft_number];
    aircraft.title = type.title;
    aircraft.cruise_speed_kt = type.cruise_speed_kt;
  }
  return true;
}

bool ParseAirportsFile(const std::string& text, const std::string& file_name,
                       std::vector<AirportPosition>* airports, std::string* error) {
  std::vector<Line> lines;
  if (!DataLines(text, file_name, &lines, error)) return false;
  std::vector<AirportPosition> result;
  std::map<std::string, std::uint32_t> first_line;
  std::vector<std::string> problems;
  for (const Line& line : lines) {
    const std::string where = files::Shown(file_name) + ":" + std::to_string(line.number) + ": ";
    if (line.byte_order_mark) {
      problems.push_back(where + tools::kByteOrderMarkInside);
      continue;
    }
    std::vector<std::string> fields = SplitFields(line.text);
    // One ending comma is allowed. A second one leaves an empty fifth field, and the line is
    // refused for its count.
    DropEndingComma(&fields);
    if (fields.size() != 4) {
      problems.push_back(where + "an airport line is ICAO,LATITUDE,LONGITUDE,ALTITUDE_FT; this one has " +
                         std::to_string(fields.size()) + " fields");
      continue;
    }
    AirportPosition airport;
    airport.line = line.number;
    if (!IsCode(fields[0])) {
      problems.push_back(where + Quoted(fields[0]) + " is not an ICAO code (1 to 4 letters and digits)");
      continue;
    }
    if (!ParseCoordinate(fields[1], 'N', 'S', kMaxLatitudeDeg, &airport.latitude_deg)) {
      problems.push_back(where + Quoted(fields[1]) + " is not a latitude");
      continue;
    }
    if (!ParseCoordinate(fields[2], 'E', 'W', kMaxLongitudeDeg, &airport.longitude_deg)) {
      problems.push_back(where + Quoted(fields[2]) + " is not a longitude");
      continue;
    }
    // Accepts a sign, so airports below sea level can be given. There is no upper or lower limit.
    if (!ParseDecimal(fields[3], &airport.altitude_ft)) {
      problems.push_back(where + Quoted(fields[3]) + " is not an altitude in feet");
      continue;
    }
    // Capitals are used for the comparison only, so "lfpg" after "LFPG" counts as given again,
    // while airport.icao keeps the text as written.
    std::string key;
    for (char c : fields[0]) key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto [at, fresh] = first_line.emplace(key, line.number);
    if (!fresh) {
      problems.push_back(where + fields[0] + " is given again (first at line " + std::to_string(at->second) +
                         ")");
      continue;
    }
    airport.icao = fields[0];
    result.push_back(airport);
  }
  // Unlike ParseFlightPlans, no lines at all is no error here: the list is then empty and the
  // result is true.
  if (!Report(problems, error)) return false;
  *airports = std::move(result);
  return true;
}

}  // namespace gantrel::traffic
