// The browser display's boards, built by the board's work as the panel's are: the
// traffic readings on the simulator's thread, at the widest range, the schedules, the
// airport, the departures and the arrivals by the board's own rules and the airport
// list on the worker, then on the simulator's thread the live status of each row, a
// slice of rows at a time, before the board is published whole. A board is built only
// when a browser asks for it, and at most once a refresh period for the same airport.
#include <atomic>
#include <cstring>

#include "board/board.h"
#include "board/board_jobs.h"
#include "board/board_rows.h"
#include "board/web_board.h"
#include "common/text.h"
#include "host/traffic_calls.h"

namespace gantrel {
namespace {

// The display shows the airport's whole traffic, whatever range the panel shows.
constexpr double kWebRangeM = kMaxRangeNm * kMetresPerNauticalMile;
// As the panel's board: a board of the same airport is built again at most this often.
constexpr std::uint64_t kWebBoardPeriodMs = 10000;
// And a build of any board starts at most this often, however many browsers ask for
// however many airports: each takes its readings on the simulator's tick, and a client
// on the network that asks for another airport at every request gets no more.
constexpr std::uint64_t kWebBuildSpacingMs = 1000;
// The live statuses worked out in one visit of the simulator's thread, some four
// traffic reads each: a board of a busy hub is whole within a few frames, and no frame
// waits for more than a small part of a refresh.
constexpr std::uint32_t kStatusesPerVisit = 100;
constexpr float kStepBack = 1.0f;
constexpr double kIfrThresholdM = 3048.0;
constexpr double kVfrThresholdM = 915.0;

// Rings around the user's aircraft, nearest first, in which the automatic airport is
// looked for: the airport that the aircraft low in the nearest ring fly from or to.
constexpr double kRingRangesNm[] = {2.0, 8.0, 32.0};
constexpr std::size_t kRingCount = sizeof kRingRangesNm / sizeof kRingRangesNm[0];

struct WebJob {
  JobControl control;
  bool automatic;
  char icao[kWebIcaoSize];
  TrafficReadings readings;
  // The aircraft in each ring, by id, for the automatic airport.
  std::uint32_t ring_counts[kRingCount];
  ObjectId rings[kRingCount][kAircraftCapacity];
  // What the worker makes.
  AirportRecord airport;
  std::uint32_t departure_count;
  FlightRow departures[MAX_ROWS];
  std::uint32_t arrival_count;
  FlightRow arrivals[MAX_ROWS];
  std::int32_t airport_count;
  AirportRecord airports[MAX_ROWS];
  // Worked out on the simulator's thread once the worker is done.
  char departure_statuses[MAX_ROWS][kStatusSize];
  char arrival_statuses[MAX_ROWS][kStatusSize];
};

// The request a board answers: an airport by its code, or the automatic one.
struct WebRequest {
  bool automatic;
  char icao[kWebIcaoSize];  // folded to lower case, NUL-padded
};

struct WebWork {
  WebJob job;
  WebRequest job_request;
  std::uint64_t job_ms = 0;
  // A request that came while the job ran for another.
  bool waiting = false;
  WebRequest waiting_request;
  std::uint64_t waiting_ms = 0;
  // The job done, its statuses being worked out before it is published.
  bool finishing = false;
  std::uint32_t statuses_done = 0;
  // When the last build started, for the spacing of builds.
  bool started = false;
  std::uint64_t started_ms = 0;
  // The board published, and what it answers.
  WebBoard board;
  bool published = false;
  WebRequest published_request;
  std::uint64_t published_ms = 0;
};

WebWork g_web;

WebRequest RequestOf(const char* icao) {
  WebRequest request{};
  request.automatic = true;
  for (std::size_t i = 0; i < kWebIcaoSize && icao[i] != '\0'; ++i) {
    request.icao[i] = static_cast<char>(FoldToLower(icao[i]));
    request.automatic = false;
  }
  return request;
}

bool SameRequest(const WebRequest& a, const WebRequest& b) {
  return a.automatic == b.automatic && std::memcmp(a.icao, b.icao, sizeof a.icao) == 0;
}

// The request and the traffic readings of a board, on the simulator's thread.
void FillWebJob(const WebRequest& request, std::uint64_t now_ms) {
  WebJob& job = g_web.job;
  job.automatic = request.automatic;
  std::memcpy(job.icao, request.icao, sizeof job.icao);
  // Without an airport of its own, the display shows the airport the panel shows.
  if (request.automatic) {
    const AirportRecord* active = ActiveAirportEntry();
    if (active && g_board.active_airport != 0) {
      job.automatic = false;
      CopyCode(job.icao, sizeof job.icao, active->icao, sizeof active->icao);
    }
  }
  job.control.range_m = kWebRangeM;
  ReadTraffic(&job.readings, kWebRangeM, ReadingForRows | ReadingForList,
              RowModeOf(ModeDepartures) | RowModeOf(ModeArrivals));
  for (std::size_t ring = 0; ring < kRingCount; ++ring) {
    job.ring_counts[ring] = job.automatic
                                ? GetTrafficObjectsInRadius(kRingRangesNm[ring] * kMetresPerNauticalMile,
                                                            kAircraftCapacity, job.rings[ring])
                                : 0;
  }
  job.control.cancel.store(false, std::memory_order_relaxed);
  g_web.job_request = request;
  g_web.job_ms = now_ms;
}

// The automatic airport: in the nearest ring that has aircraft low enough to be at an
// airport, the airport most of them fly from (in the first half of their leg) or to
// (in the second); the first named wins a tie. False when no ring has any.
bool FindNearestAirport(WebJob* job, ScheduleFiles* files, char* icao) {
  const TrafficReadings& readings = job->readings;
  char path[kSchedulePathSize];
  const std::size_t folder_length = SimFolderLength();
  for (std::size_t ring = 0; ring < kRingCount; ++ring) {
    std::uint32_t codes[kAircraftCapacity];
    std::uint32_t votes[kAircraftCapacity];
    std::uint32_t distinct = 0;
    for (std::uint32_t r = 0; r < job->ring_counts[ring] && r < kAircraftCapacity; ++r) {
      if (job->control.cancel.load(std::memory_order_relaxed)) return false;
      const AircraftReading* aircraft = nullptr;
      for (std::uint32_t i = 0; i < readings.count && !aircraft; ++i) {
        if (readings.aircraft[i].id == job->rings[ring][r] && (readings.aircraft[i].uses & ReadingForRows))
          aircraft = &readings.aircraft[i];
      }
      if (!aircraft) continue;
      const std::size_t path_length = BuildSchedulePath(path, sizeof path, folder_length, aircraft->traffic_file);
      if (path_length == 0) continue;
      const ScheduleLeg leg =
          ReadScheduleLeg(files, path, path_length, readings.now, aircraft->traffic_index,
                          RequestedFlightNumber(aircraft->engine, aircraft->flight_number_text), kStepBack);
      const double threshold_m = leg.is_vfr != 0 ? kVfrThresholdM : kIfrThresholdM;
      if (!(aircraft->height_m < threshold_m)) continue;
      const char* airport =
          PastHalfway(leg.arrival_time, leg.departure_time, readings.now) == 1 ? leg.destination : leg.origin;
      if (airport[0] == '-') continue;  // a schedule that could not be read names none
      std::uint32_t code = 0;
      for (std::size_t i = 0; i < kWebIcaoSize && airport[i] != '\0'; ++i)
        code |= static_cast<std::uint32_t>(FoldToLower(airport[i])) << (8 * i);
      std::uint32_t at = 0;
      while (at < distinct && codes[at] != code) ++at;
      if (at == distinct) {
        codes[distinct] = code;
        votes[distinct++] = 0;
      }
      ++votes[at];
    }
    if (distinct == 0) continue;
    std::uint32_t best = 0;
    for (std::uint32_t at = 1; at < distinct; ++at) {
      if (votes[at] > votes[best]) best = at;
    }
    for (std::size_t i = 0; i < kWebIcaoSize; ++i)
      icao[i] = static_cast<char>((codes[best] >> (8 * i)) & 0xFF);
    return true;
  }
  return false;
}

bool BuildWebBoard(WebJob* job, ScheduleFiles* files) {
  const std::atomic<bool>* cancel = &job->control.cancel;
  if (!BuildAirportTable(job->readings, nullptr, files, {job->airports, &job->airport_count}, cancel))
    return false;
  char icao[kWebIcaoSize] = {};
  std::memcpy(icao, job->icao, sizeof icao);
  job->departure_count = 0;
  job->arrival_count = 0;
  if (job->automatic && !FindNearestAirport(job, files, icao)) {
    if (cancel->load(std::memory_order_relaxed)) return false;
    std::memset(&job->airport, 0, sizeof job->airport);
    return true;
  }
  AirportRecordFor(g_board.directory, &job->airport, icao);
  RowsOrder order{ModeDepartures, false, {}};
  std::memcpy(order.airport_icao, icao, sizeof order.airport_icao);
  if (!BuildRows(job->readings, order, files, {job->departures, &job->departure_count}, cancel)) return false;
  order.mode = ModeArrivals;
  return BuildRows(job->readings, order, files, {job->arrivals, &job->arrival_count}, cancel);
}

// A slice of the live statuses of the job's rows, departures first; once all are
// there the board is published whole and the job is free again.
void FinishSome() {
  WebJob& job = g_web.job;
  const std::uint32_t total = job.departure_count + job.arrival_count;
  const std::uint32_t end =
      total - g_web.statuses_done > kStatusesPerVisit ? g_web.statuses_done + kStatusesPerVisit : total;
  for (; g_web.statuses_done < end; ++g_web.statuses_done) {
    const std::uint32_t i = g_web.statuses_done;
    if (i < job.departure_count) {
      DepartureStatusOfRow(job.departure_statuses[i], kStatusSize, &job.departures[i]);
    } else {
      const std::uint32_t a = i - job.departure_count;
      ArrivalStatusOfRow(job.arrival_statuses[a], kStatusSize, &job.arrivals[a]);
    }
  }
  if (g_web.statuses_done < total) return;

  WebBoard& board = g_web.board;
  board.serial += 1;
  board.valid = true;
  board.airport = job.airport;
  static_assert(sizeof board.clock_text >= kClockLineSize);
  FormatClockLine(board.clock_text, sizeof board.clock_text);
  board.departure_count = job.departure_count;
  for (std::uint32_t i = 0; i < job.departure_count; ++i) {
    board.departures[i].row = job.departures[i];
    std::memcpy(board.departures[i].status, job.departure_statuses[i], kStatusSize);
  }
  board.arrival_count = job.arrival_count;
  for (std::uint32_t i = 0; i < job.arrival_count; ++i) {
    board.arrivals[i].row = job.arrivals[i];
    std::memcpy(board.arrivals[i].status, job.arrival_statuses[i], kStatusSize);
  }
  board.airport_count = job.airport_count;
  std::memcpy(board.airports, job.airports,
              sizeof(AirportRecord) * (static_cast<std::size_t>(job.airport_count) + 1));
  g_web.published = true;
  g_web.published_request = g_web.job_request;
  g_web.published_ms = g_web.job_ms;
  g_web.finishing = false;
  job.control.state.store(JobIdle, std::memory_order_relaxed);
}

bool Fresh(const WebRequest& request, std::uint64_t now_ms) {
  return g_web.published && SameRequest(g_web.published_request, request) &&
         now_ms < g_web.published_ms + kWebBoardPeriodMs;
}

}  // namespace

void RequestWebBoard(const char* icao, std::uint64_t now_ms) {
  const WebRequest request = RequestOf(icao);
  if (Fresh(request, now_ms)) return;
  const bool busy = g_web.job.control.state.load(std::memory_order_acquire) != JobIdle;
  if (busy || (g_web.started && now_ms < g_web.started_ms + kWebBuildSpacingMs)) {
    // One board at a time, and not too often: the one asked for now follows.
    if (!busy || !SameRequest(g_web.job_request, request)) {
      g_web.waiting = true;
      g_web.waiting_request = request;
      g_web.waiting_ms = now_ms;
    }
    return;
  }
  g_web.started = true;
  g_web.started_ms = now_ms;
  FillWebJob(request, now_ms);
  if (BoardWorkerRunning()) {
    QueueJob(&g_web.job.control);
    return;
  }
  // Without a worker the board is built at once, as the panel's refresh then is.
  {
    ScheduleFiles files;
    g_web.job.control.completed = BuildWebBoard(&g_web.job, &files);
  }
  g_web.job.control.state.store(JobDone, std::memory_order_release);
  CollectWebBoardWork();
}

const WebBoard* CurrentWebBoard(const char* icao) {
  if (!g_web.published || !SameRequest(g_web.published_request, RequestOf(icao))) return nullptr;
  return &g_web.board;
}

bool RunWebBoardJob() { return RunJob(&g_web.job, BuildWebBoard); }

void CollectWebBoardWork() {
  WebJob& job = g_web.job;
  if (!g_web.finishing) {
    if (job.control.state.load(std::memory_order_acquire) != JobDone) return;
    if (!job.control.completed) {
      job.control.state.store(JobIdle, std::memory_order_relaxed);
    } else {
      g_web.finishing = true;
      g_web.statuses_done = 0;
    }
  }
  if (g_web.finishing) FinishSome();
  if (!g_web.finishing && g_web.waiting && job.control.state.load(std::memory_order_relaxed) == JobIdle) {
    g_web.waiting = false;
    const WebRequest waiting = g_web.waiting_request;
    RequestWebBoard(waiting.icao, g_web.waiting_ms);
  }
}

// With the worker the board held goes too: a display started again builds afresh.
void DropWebBoardWork() {
  DropJob(&g_web.job.control);
  g_web.waiting = false;
  g_web.finishing = false;
  g_web.published = false;
  g_web.started = false;
}

bool WebBoardWorkIdle() { return JobIdleNow(g_web.job.control) && !g_web.finishing && !g_web.waiting; }

}  // namespace gantrel
