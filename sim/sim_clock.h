// The simulator's clock as the offset server shows it: the date (year and day of the
// year), the UTC time and the local time with its offset, kept to the millisecond and
// moved on by the host as simulated time passes.
#pragma once

#include <cstdint>

#include "host/offset_table.h"

namespace gantrel::sim {

class OffsetServer;

constexpr std::int32_t kMinYear = 1;
constexpr std::int32_t kMaxYear = 9999;
constexpr std::int32_t kMaxUtcMinusLocalMinutes = 1440;
constexpr std::uint32_t kMsPerMinute = 60 * 1000;
constexpr std::uint32_t kMsPerDay = 24 * 60 * kMsPerMinute;
constexpr std::int32_t kMinutesPerDay = 24 * 60;

class SimClock {
 public:
  // 1 January 2004, 10:30 UTC, local time UTC.
  SimClock() = default;

  static bool IsLeapYear(std::int32_t year);
  static std::int32_t DaysInYear(std::int32_t year);

  // Day 1 is 1 January. The caller keeps each value in its range (day within the year,
  // hour 0-23, minute 0-59, offset within a day either way).
  void Set(std::int32_t year, std::int32_t day, std::int32_t hour, std::int32_t minute,
           std::int32_t utc_minus_local_minutes);
  // Moves the clock on, across midnight and into the next years as needed.
  void Advance(std::uint64_t elapsed_ms);

  std::int32_t year() const { return year_; }
  std::int32_t day() const { return day_; }
  std::uint32_t utc_ms_of_day() const { return utc_ms_of_day_; }
  std::int32_t utc_hour() const;
  std::int32_t utc_minute() const;
  std::int32_t utc_second() const;
  std::int32_t local_hour() const;
  std::int32_t local_minute() const;
  std::int32_t utc_minus_local_minutes() const { return utc_minus_local_minutes_; }

  // Writes date, times and offset into the server's image, each in its encoding.
  void StoreInto(OffsetServer& server) const;

 private:
  std::int32_t LocalMinuteOfDay() const;

  std::int32_t year_ = 2004;
  std::int32_t day_ = 1;
  std::uint32_t utc_ms_of_day_ = (10 * 60 + 30) * kMsPerMinute;
  std::int32_t utc_minus_local_minutes_ = 0;
};

}  // namespace gantrel::sim
