// The board's work: one job for the board's rows and one for the airport list, each
// with its own readings and results in static room, and the browser display's job,
// handed between the simulator's thread and the worker by the job's state alone
// (board/board_jobs.h).
#include "board/board_work.h"

#include <atomic>
#include <cstring>

#include "board/board.h"
#include "board/board_jobs.h"
#include "board/board_rows.h"
#include "common/text.h"
#include "platform/platform.h"

namespace gantrel {
namespace {

struct RowsJob {
  JobControl control;
  RowsOrder order;
  TrafficReadings readings;
  std::uint32_t row_count;
  FlightRow rows[MAX_ROWS];
};

struct ListJob {
  JobControl control;
  bool carry;
  AirportRecord carried;
  TrafficReadings readings;
  std::int32_t airport_count;
  AirportRecord airports[MAX_ROWS];
};

struct BoardWork {
  PlatformWorker* worker;
  RowsJob rows;
  ListJob list;
  // The mode and airport of the rows on the board.
  bool shown_valid;
  RowsOrder shown;
};

BoardWork g_work;

void SubmitRows() {
  RowsJob& job = g_work.rows;
  job.order = CurrentRowsOrder();
  job.control.range_m = g_board_state.range_m;
  ReadTraffic(&job.readings, job.control.range_m, ReadingForRows, RowModeOf(job.order.mode));
  QueueJob(&job.control);
}

void SubmitList() {
  ListJob& job = g_work.list;
  // As the list build at once: the active airport is carried over by its code.
  const AirportRecord* active = ActiveAirportEntry();
  job.carry = active != nullptr && g_board.active_airport != 0;
  if (job.carry) job.carried = *active;
  job.control.range_m = g_board_state.range_m;
  ReadTraffic(&job.readings, job.control.range_m, ReadingForList, 0);
  QueueJob(&job.control);
}

// Every queued job in turn, until none is left: a job queued while another ran is
// taken up in the same run.
void RunBoardWork(void*) {
  for (bool ran = true; ran;) {
    const bool rows = RunJob(&g_work.rows, [](RowsJob* job, ScheduleFiles* files) {
      return BuildRows(job->readings, job->order, files, {job->rows, &job->row_count}, &job->control.cancel);
    });
    const bool list = RunJob(&g_work.list, [](ListJob* job, ScheduleFiles* files) {
      return BuildAirportTable(job->readings, job->carry ? &job->carried : nullptr, files,
                               {job->airports, &job->airport_count}, &job->control.cancel);
    });
    const bool web = RunWebBoardJob();
    ran = rows || list || web;
  }
}

bool ShownRowsAre(const RowsOrder& order) { return g_work.shown_valid && SameRowsOrder(g_work.shown, order); }

void NoteShownRows(const RowsOrder& order) {
  g_work.shown_valid = true;
  g_work.shown = order;
}

// The rows are for the board as it is set now: power, mode, active airport and range.
bool RowsStillWanted(const RowsJob& job) {
  return g_board_state.power && SameRowsOrder(job.order, CurrentRowsOrder()) &&
         job.control.range_m == g_board_state.range_m;
}

void PublishRows(const RowsJob& job) {
  std::memcpy(g_board.rows, job.rows, sizeof(FlightRow) * job.row_count);
  g_board.row_count = job.row_count;
  NoteShownRows(job.order);
  ClampPage();
}

// The list is for the selection view as it stands: power, range, and the active
// airport it carried over.
bool ListStillWanted(const ListJob& job) {
  if (!g_board_state.power || g_board_state.view != ViewAirportSelect ||
      job.control.range_m != g_board_state.range_m) {
    return false;
  }
  const AirportRecord* active = ActiveAirportEntry();
  const bool carried_now = active != nullptr && g_board.active_airport != 0;
  if (carried_now != job.carry) return false;
  return !job.carry || CompareAirportByIcao(active, &job.carried) == 0;
}

void PublishList(const ListJob& job) {
  const std::size_t entries = static_cast<std::size_t>(job.airport_count) + 1;
  std::memcpy(g_board.airports, job.airports, sizeof(AirportRecord) * entries);
  g_board.airport_count = job.airport_count;
  if (job.carry)
    g_board.active_airport = FindListEntry(g_board.airports, g_board.airport_count, job.carried.icao);
}

}  // namespace

bool ClaimJob(JobControl* job) {
  std::uint32_t state = job->state.load(std::memory_order_acquire);
  if (state == JobIdle || state == JobDone) {
    job->state.store(JobIdle, std::memory_order_relaxed);
    return true;
  }
  if (state == JobQueued && job->state.compare_exchange_strong(state, JobIdle, std::memory_order_acq_rel,
                                                               std::memory_order_acquire)) {
    return true;
  }
  job->cancel.store(true, std::memory_order_relaxed);
  job->restart = true;
  return false;
}

void QueueJob(JobControl* job) {
  job->cancel.store(false, std::memory_order_relaxed);
  job->restart = false;
  job->completed = false;
  job->state.store(JobQueued, std::memory_order_release);
  PlatformPostWork(g_work.worker);
}

void DropJob(JobControl* job) {
  job->cancel.store(true, std::memory_order_relaxed);
  job->state.store(JobIdle, std::memory_order_relaxed);
  job->restart = false;
}

bool JobIdleNow(const JobControl& job) {
  return job.state.load(std::memory_order_acquire) == JobIdle && !job.restart;
}

bool StartBoardWork() {
  if (!g_work.worker) g_work.worker = PlatformStartWorker(RunBoardWork, nullptr);
  return g_work.worker != nullptr;
}

namespace {

// Every job told to stop, before the worker goes; what was asked and not finished is
// forgotten with it.
void DropEveryJob() {
  DropJob(&g_work.rows.control);
  DropJob(&g_work.list.control);
  DropWebBoardWork();
}

}  // namespace

void StopBoardWork() {
  if (!g_work.worker) return;
  // Told to stop, a run ends at its next aircraft; after the worker is gone the jobs
  // are forgotten again, the one it was on included.
  DropEveryJob();
  PlatformStopWorker(g_work.worker);
  g_work.worker = nullptr;
  DropEveryJob();
}

void AbandonBoardWork() {
  if (!g_work.worker) return;
  DropEveryJob();
  PlatformAbandonWorker(g_work.worker);
  g_work.worker = nullptr;
}

void RequestRefresh() {
  if (!g_board_state.power) return;
  if (!g_work.worker) {
    Refresh();
    NoteShownRows(CurrentRowsOrder());
    return;
  }
  // Rows of another mode or airport are never shown under this one's title, not even
  // for the moment until the new rows come.
  const RowsOrder order = CurrentRowsOrder();
  if (!ShownRowsAre(order)) {
    g_board.row_count = 0;
    NoteShownRows(order);
  }
  if (ClaimJob(&g_work.rows.control)) SubmitRows();
}

void RequestAirportList() {
  if (!g_work.worker) {
    BuildAirportList();
    return;
  }
  if (ClaimJob(&g_work.list.control)) SubmitList();
}

void CollectBoardWork() {
  if (g_work.worker) {
    CollectJob(&g_work.rows, RowsStillWanted, PublishRows, [] {
      if (g_board_state.power) SubmitRows();
    });
    CollectJob(&g_work.list, ListStillWanted, PublishList, [] {
      if (g_board_state.power && g_board_state.view == ViewAirportSelect) SubmitList();
    });
  }
  // A display board's statuses are worked out a slice at a visit, whether or not a
  // worker built it.
  CollectWebBoardWork();
}

bool BoardWorkIdle() {
  return JobIdleNow(g_work.rows.control) && JobIdleNow(g_work.list.control) && WebBoardWorkIdle();
}

bool BoardWorkerRunning() { return g_work.worker != nullptr; }

}  // namespace gantrel
