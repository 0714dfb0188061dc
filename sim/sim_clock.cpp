// The simulator's clock.
#include "sim/sim_clock.h"

#include "sim/offset_server.h"

namespace gantrel::sim {

// Keeps one UTC date and millisecond of the day and derives the hours, minutes, seconds and local
// time from them on request. Set and Advance change that state, and StoreInto copies the results
// into the server's image, which shows a change only after StoreInto is called again.
bool SimClock::IsLeapYear(std::int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::int32_t SimClock::DaysInYear(std::int32_t year) { return IsLeapYear(year) ? 366 : 365; }

void SimClock::Set(std::int32_t year, std::int32_t day, std::int32_t hour, std::int32_t minute,
                   std::int32_t utc_minus_local_minutes) {
  year_ = year;
  day_ = day;
  // Seconds start from zero: 10:30 gives 630 * 60000 = 37800000.
  utc_ms_of_day_ = static_cast<std::uint32_t>(hour * 60 + minute) * kMsPerMinute;
  utc_minus_local_minutes_ = utc_minus_local_minutes;
}

void SimClock::Advance(std::uint64_t elapsed_ms) {
  // Summed in 64 bits, since a long step would overflow the 32-bit time of day.
  std::uint64_t ms = std::uint64_t{utc_ms_of_day_} + elapsed_ms;
  std::uint64_t days = ms / kMsPerDay;
  utc_ms_of_day_ = static_cast<std::uint32_t>(ms % kMsPerDay);
  while (days > 0) {
    // Days after today in this year. From day 365 of 2004, a leap year, one is left, so moving on
    // 2 days uses up 1 + 1 and lands on day 1 of 2005.
    const auto left_in_year = static_cast<std::uint64_t>(DaysInYear(year_) - day_);
    if (days <= left_in_year) {
      day_ += static_cast<std::int32_t>(days);
      break;
    }
    days -= left_in_year + 1;
    ++year_;
    day_ = 1;
  }
}

std::int32_t SimClock::utc_hour() const {
  return static_cast<std::int32_t>(utc_ms_of_day_ / (60 * kMsPerMinute));
}

std::int32_t SimClock::utc_minute() const {
  return static_cast<std::int32_t>(utc_ms_of_day_ / kMsPerMinute % 60);
}

std::int32_t SimClock::utc_second() const { return static_cast<std::int32_t>(utc_ms_of_day_ / 1000 % 60); }

// Local time is UTC less the offset, which is why a negative offset lies east of
// Greenwich; the local clock wraps within the day and the date stays UTC's.
std::int32_t SimClock::LocalMinuteOfDay() const {
  const std::int32_t utc_minutes = static_cast<std::int32_t>(utc_ms_of_day_ / kMsPerMinute);
  // The remainder keeps its sign: 00:30 UTC with an offset of 60 gives -30, and adding 1440 makes
  // it 1410, which is 23:30.
  const std::int32_t local = (utc_minutes - utc_minus_local_minutes_) % kMinutesPerDay;
  return local < 0 ? local + kMinutesPerDay : local;
}

std::int32_t SimClock::local_hour() const { return LocalMinuteOfDay() / 60; }

std::int32_t SimClock::local_minute() const { return LocalMinuteOfDay() % 60; }

void SimClock::StoreInto(OffsetServer& server) const {
  server.StoreU8(kOffsetLocalHour, static_cast<std::uint8_t>(local_hour()));
  server.StoreU8(kOffsetLocalMinute, static_cast<std::uint8_t>(local_minute()));
  server.StoreU8(kOffsetUtcHour, static_cast<std::uint8_t>(utc_hour()));
  server.StoreU8(kOffsetUtcMinute, static_cast<std::uint8_t>(utc_minute()));
  server.StoreI16(kOffsetDayOfYear, static_cast<std::int16_t>(day_));
  server.StoreI16(kOffsetYear, static_cast<std::int16_t>(year_));
  server.StoreI16(kOffsetUtcMinusLocal, static_cast<std::int16_t>(utc_minus_local_minutes_));
}

}  // namespace gantrel::sim
