// The airport selection list: every airport that the traffic in range flies from or
// to, ordered by city with "All flights" first; the title of the active airport; and
// what picking a line of the list does.
#include <algorithm>
#include <cstring>

#include "board/aircraft_schedule.h"
#include "board/board.h"
#include "board/board_rows.h"
#include "board/board_work.h"
#include "common/text.h"

namespace gantrel {
namespace {

constexpr std::size_t kListCapacity = MAX_ROWS;  // the "All flights" entry included
constexpr std::int32_t kMostAirports = static_cast<std::int32_t>(kListCapacity) - 1;
constexpr std::size_t kIcaoWidth = 4;
constexpr std::size_t kIataWidth = 3;
constexpr float kStepBack = 1.0f;

bool IsAllFlightsCity(const AirportRecord& entry) {
  return EqualsFolded(entry.city, kAllFlightsCity, sizeof entry.city);
}

void CopyEntry(AirportRecord* out, const AirportRecord& record) {
  CopyCode(out->icao, sizeof out->icao, record.icao, sizeof record.icao);
  CopyCode(out->iata, sizeof out->iata, record.iata, sizeof record.iata);
  CopyText(out->city, sizeof out->city, record.city, sizeof record.city);
  CopyText(out->airport_name, sizeof out->airport_name, record.airport_name, sizeof record.airport_name);
  CopyText(out->extra_text, sizeof out->extra_text, record.extra_text, sizeof record.extra_text);
}

// The airports found so far sit in entries 1 .. count in the order they came, and their
// codes, folded to lower case, in a hash table, so that a code met again (most codes of
// a busy airport's traffic are) costs neither a search of the directory nor a copy. The
// first record seen for a code stays; later ones of the same code, in whatever case,
// are not added.
class ListBuilder {
 public:
  ListBuilder(AirportRecord* airports, const Directory& directory)
      : airports_(airports), directory_(directory) {}

  void Add(const AirportRecord& record) {
    std::size_t slot = 0;
    if (!FreeSlotFor(KeyOf(record.icao), &slot)) return;
    Append(slot, record);
  }

  void AddCode(const char* icao) {
    std::size_t slot = 0;
    if (!FreeSlotFor(KeyOf(icao), &slot)) return;
    AirportRecordFor(directory_, &Entry(count_), icao);
    Append(slot, Entry(count_));
  }

  std::int32_t count() const { return count_; }

 private:
  // Twice the list's capacity, a power of two: a search meets few taken slots before
  // its own.
  static constexpr std::size_t kSlots = 1024;
  static_assert(kSlots >= 2 * kListCapacity && (kSlots & (kSlots - 1)) == 0);

  // The code as CompareAirportByIcao sees it: four characters folded to lower case,
  // zeros from the first NUL on.
  static std::uint32_t KeyOf(const char* icao) {
    std::uint32_t key = 0;
    for (std::size_t i = 0; i < kIcaoWidth && icao[i] != '\0'; ++i)
      key |= static_cast<std::uint32_t>(FoldToLower(icao[i])) << (8 * i);
    return key;
  }

  // The free slot for a code not listed yet; false when the code is listed, or the list
  // has stopped growing because only the room for the "All flights" entry is left.
  bool FreeSlotFor(std::uint32_t key, std::size_t* slot) {
    constexpr std::uint32_t kGoldenRatio = 2654435761u;
    std::size_t at = static_cast<std::size_t>((key * kGoldenRatio) >> 22) & (kSlots - 1);
    for (; used_[at]; at = (at + 1) & (kSlots - 1)) {
      if (keys_[at] == key) return false;
    }
    if (count_ >= kMostAirports) return false;
    *slot = at;
    keys_[at] = key;
    return true;
  }

  void Append(std::size_t slot, const AirportRecord& record) {
    used_[slot] = true;
    AirportRecord* place = &Entry(count_);
    if (place != &record) CopyEntry(place, record);
    ++count_;
  }

  AirportRecord& Entry(std::int32_t index) { return airports_[1 + index]; }

  AirportRecord* airports_;
  const Directory& directory_;
  std::int32_t count_ = 0;
  std::uint32_t keys_[kSlots] = {};
  bool used_[kSlots] = {};
};

// An entry as the sort of the list sees it: the FoldedKey of its city.
struct CityKey {
  std::uint64_t city;
  std::uint16_t entry;
};

// CompareListEntries(a, b) < 0 for two entries that do not claim the first place.
inline bool CityBefore(const CityKey& a, const CityKey& b, const AirportRecord* entries) {
  if (a.city != b.city) return a.city < b.city;
  const AirportRecord& left = entries[a.entry];
  const AirportRecord& right = entries[b.entry];
  if (!FoldedKeyEnded(a.city)) {
    const int by_city = CompareFolded(left.city + kFoldedKeyLength, right.city + kFoldedKeyLength,
                                      sizeof left.city - kFoldedKeyLength);
    if (by_city != 0) return by_city < 0;
  }
  return CompareAirportByIcao(&left, &right) < 0;
}

// Entries 1 .. count in list order. An airport of the directory that calls its city
// "All flights" claims the first place as the entry of all flights does, against every
// other entry, its own kind included: such airports go before all others, the higher
// ICAO code first, which is where an insertion sort by the list order of the entries
// in ICAO order would leave them. Among all other entries city and ICAO code order
// them completely, as the codes are unique, so any sort gives the same list; the sort
// runs on indexes and the records move once.
void SortListEntries(AirportRecord* airports, std::int32_t count) {
  AirportRecord* entries = &airports[1];
  std::uint16_t order[kListCapacity];
  std::int32_t claimed = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    if (IsAllFlightsCity(entries[i])) order[claimed++] = static_cast<std::uint16_t>(i);
  }
  std::sort(order, order + claimed, [entries](std::uint16_t a, std::uint16_t b) {
    return CompareAirportByIcao(&entries[a], &entries[b]) > 0;
  });
  std::int32_t placed = claimed;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!IsAllFlightsCity(entries[i])) order[placed++] = static_cast<std::uint16_t>(i);
  }
  // None of these claims the first place, so CompareListEntries orders them by city,
  // then code: the sort compares keys of the cities' first characters instead, and the
  // records only where those do not tell.
  CityKey keys[kListCapacity];
  const std::int32_t others = count - claimed;
  for (std::int32_t i = 0; i < others; ++i) {
    const std::uint16_t index = order[claimed + i];
    keys[i] = {FoldedKey(entries[index].city), index};
  }
  std::sort(keys, keys + others,
            [entries](const CityKey& a, const CityKey& b) { return CityBefore(a, b, entries); });
  for (std::int32_t i = 0; i < others; ++i) order[claimed + i] = keys[i].entry;
  // Entry i takes the record at order[i], following each cycle of the permutation.
  bool done[kListCapacity] = {};
  for (std::int32_t start = 0; start < count; ++start) {
    if (done[start]) continue;
    const AirportRecord first = entries[start];
    std::int32_t at = start;
    while (order[at] != start) {
      entries[at] = entries[order[at]];
      done[at] = true;
      at = order[at];
    }
    entries[at] = first;
    done[at] = true;
  }
}

}  // namespace

std::int32_t FindListEntry(const AirportRecord* airports, std::int32_t airport_count, const char* icao) {
  AirportRecord key{};
  CopyCode(key.icao, sizeof key.icao, icao, kIcaoWidth);
  for (std::int32_t index = 1; index <= airport_count; ++index) {
    if (CompareAirportByIcao(&airports[index], &key) == 0) return index;
  }
  return kAllFlights;
}

void WriteAllFlightsEntry(AirportRecord* entry) {
  std::memset(entry, 0, sizeof *entry);
  CopyCode(entry->icao, sizeof entry->icao, "----", kIcaoWidth);
  CopyCode(entry->iata, sizeof entry->iata, "---", kIataWidth);
  CopyText(entry->city, sizeof entry->city, kAllFlightsCity, sizeof kAllFlightsCity);
  CopyText(entry->airport_name, sizeof entry->airport_name, "-------", sizeof "-------");
}

int CompareListEntries(const void* a, const void* b) {
  const auto& left = *static_cast<const AirportRecord*>(a);
  const auto& right = *static_cast<const AirportRecord*>(b);
  if (IsAllFlightsCity(left)) return -1;
  if (IsAllFlightsCity(right)) return 1;
  const int by_city = CompareFolded(left.city, right.city, sizeof left.city);
  if (by_city == 0) return CompareAirportByIcao(a, b);
  return by_city;
}

const AirportRecord* ActiveAirportEntry() {
  const std::int32_t active = g_board.active_airport;
  if (active < 0 || active > g_board.airport_count || active >= static_cast<std::int32_t>(kListCapacity))
    return nullptr;
  return &g_board.airports[active];
}

bool BuildAirportTable(const TrafficReadings& readings, const AirportRecord* carried, ScheduleFiles* files,
                       AirportTable table, const std::atomic<bool>* cancel) {
  ListBuilder list(table.airports, g_board.directory);
  if (carried) list.Add(*carried);
  char path[kSchedulePathSize];
  const std::size_t folder_length = SimFolderLength();
  for (std::uint32_t i = 0; i < readings.count; ++i) {
    if (cancel && cancel->load(std::memory_order_relaxed)) return false;
    const AircraftReading& aircraft = readings.aircraft[i];
    if (!(aircraft.uses & ReadingForList)) continue;
    const std::size_t path_length = BuildSchedulePath(path, sizeof path, folder_length, aircraft.traffic_file);
    if (path_length == 0) continue;
    const ScheduleLeg leg =
        ReadScheduleLeg(files, path, path_length, readings.now, aircraft.traffic_index,
                        RequestedFlightNumber(aircraft.engine, aircraft.flight_number_text), kStepBack);
    list.AddCode(leg.origin);
    list.AddCode(leg.destination);
  }
  WriteAllFlightsEntry(&table.airports[0]);
  SortListEntries(table.airports, list.count());
  *table.airport_count = list.count();
  return true;
}

void BuildAirportList() {
  // The active airport is carried over by its code, and stays in the list even when
  // no aircraft in range names it now, so that a rebuild never turns the board to
  // another airport.
  AirportRecord carried{};
  const AirportRecord* active = ActiveAirportEntry();
  const bool carry = active != nullptr && g_board.active_airport != 0;
  if (carry) carried = *active;

  TrafficReadings* readings = ReadingsAtOnce();
  ReadTraffic(readings, g_board_state.range_m, ReadingForList, 0);
  ScheduleFiles files;  // as in the refresh: each file opened once, all closed at the end
  BuildAirportTable(*readings, carry ? &carried : nullptr, &files, {g_board.airports, &g_board.airport_count},
                    nullptr);
  if (carry) g_board.active_airport = FindListEntry(g_board.airports, g_board.airport_count, carried.icao);
}

void ActiveAirportTitle(char* out, std::size_t out_size) {
  const AirportRecord* entry = ActiveAirportEntry();
  if (!entry) {
    FormatText(out, out_size, "%s", kAllFlightsCity);
    return;
  }
  // A record made for a code missing from the directory has "-" for its IATA code;
  // its ICAO code names it instead. The code goes into the title's format by its width,
  // which saves formatting it on its own on every redraw.
  const bool by_icao = entry->iata[0] == '-' && entry->iata[1] == '\0';
  const char* code = by_icao ? entry->icao : entry->iata;
  const int code_width = static_cast<int>(by_icao ? kIcaoWidth : kIataWidth);
  char city[sizeof entry->city + 1];
  char name[sizeof entry->airport_name + 1];
  CopyText(city, sizeof city, entry->city, sizeof entry->city);
  CopyText(name, sizeof name, entry->airport_name, sizeof entry->airport_name);
  const std::size_t city_length = std::strlen(city);
  const std::size_t name_length = std::strlen(name);
  if (city_length <= 1 || name_length <= 1) {
    FormatText(out, out_size, "%.*s", code_width, code);
  } else if (EqualsFolded(name, city, city_length)) {
    // An airport named after its city ("Frankfurt Main") needs the city only once.
    FormatText(out, out_size, "%.*s %-38.38s", code_width, code, name);
  } else {
    FormatText(out, out_size, "%.*s %.18s, %.18s", code_width, code, city, name);
  }
}

void PickAirportListEntry(std::uint32_t line, std::uint32_t page) {
  const std::int64_t index = (std::int64_t{page} - 1) * LINES_PER_PAGE + line;
  if (g_board.airport_count > 0 && index >= 0 && index < std::int64_t{g_board.airport_count} + 1) {
    g_board.active_airport = static_cast<std::int32_t>(index);
    g_board_state.page = 1;
    g_board_state.view = ViewBoard;
  }
  if (index == 0) g_board.active_airport = kAllFlights;
  RequestRefresh();
}

}  // namespace gantrel
