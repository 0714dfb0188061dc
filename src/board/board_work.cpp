// The board's work: one job for the board's rows and one for the airport list, each
// with its own readings and results in static room, handed between the simulator's
// thread and the worker by the job's state alone.
//
// A job is the simulator thread's while Idle or Done and the worker's while Working;
// a Queued job is the worker's to take, and the simulator's thread may take it back
// before the worker does. Each change of hands is one atomic store or exchange, so
// neither side ever waits for the other.
#include "board/board_work.h"

#include <atomic>
#include <cstring>

#include "board/board.h"
#include "board/board_rows.h"
#include "common/text.h"
#include "platform/platform.h"

namespace gantrel {
namespace {

enum JobState : std::uint32_t { JobIdle, JobQueued, JobWorking, JobDone };

struct JobControl {
  std::atomic<std::uint32_t> state{JobIdle};
  std::atomic<bool> cancel{false};
  bool completed;  // the worker's: the results are whole (written before Done)
  bool restart;    // the simulator thread's: a newer request waits for the worker to let go
  double range_m;
};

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

// The simulator thread takes the job back, dropping what it held; false while the
// worker has it, in which case the run is told to stop and the request waits for it.
bool Claim(JobControl* job) {
  std::uint32_t state = job->state.load(std::memory_order_acquire);
  if (state == JobIdle || state == JobDone) {
    job->state.store(JobIdle, std::memory_order_relaxed);
    return true;
  }
  if (state == JobQueued &&
      job->state.compare_exchange_strong(state, JobIdle, std::memory_order_acq_rel, std::memory_order_acquire)) {
    return true;
  }
  job->cancel.store(true, std::memory_order_relaxed);
  job->restart = true;
  return false;
}

void Queue(JobControl* job) {
  job->cancel.store(false, std::memory_order_relaxed);
  job->restart = false;
  job->completed = false;
  job->state.store(JobQueued, std::memory_order_release);
  PlatformPostWork(g_work.worker);
}

void SubmitRows() {
  RowsJob& job = g_work.rows;
  job.order = CurrentRowsOrder();
  job.control.range_m = g_board_state.range_m;
  ReadTraffic(&job.readings, job.control.range_m, ReadingForRows);
  Queue(&job.control);
}

void SubmitList() {
  ListJob& job = g_work.list;
  // As the list build at once: the active airport is carried over by its code.
  const AirportRecord* active = ActiveAirportEntry();
  job.carry = active != nullptr && g_board.active_airport != 0;
  if (job.carry) job.carried = *active;
  job.control.range_m = g_board_state.range_m;
  ReadTraffic(&job.readings, job.control.range_m, ReadingForList);
  Queue(&job.control);
}

// Takes the job if it is queued, runs it and hands it back Done. Every traffic file is
// closed before the job is Done.
template <typename Job, typename Build>
bool RunJob(Job* job, Build build) {
  std::uint32_t queued = JobQueued;
  if (!job->control.state.compare_exchange_strong(queued, JobWorking, std::memory_order_acq_rel,
                                                  std::memory_order_relaxed)) {
    return false;
  }
  {
    ScheduleFiles files;
    job->control.completed = build(job, &files);
  }
  job->control.state.store(JobDone, std::memory_order_release);
  return true;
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
    ran = rows || list;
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
  if (job.carry) g_board.active_airport = FindListEntry(g_board.airports, g_board.airport_count, job.carried.icao);
}

// A finished job goes on the board when it is still wanted, or is dropped; a request
// that waited for the worker is started now.
template <typename Job, typename Wanted, typename Publish, typename Submit>
void Collect(Job* job, Wanted wanted, Publish publish, Submit submit) {
  JobControl& control = job->control;
  if (control.state.load(std::memory_order_acquire) != JobDone) return;
  if (control.completed && !control.restart && wanted(*job)) publish(*job);
  control.state.store(JobIdle, std::memory_order_relaxed);
  if (control.restart) {
    control.restart = false;
    submit();
  }
}

}  // namespace

bool StartBoardWork() {
  if (!g_work.worker) g_work.worker = PlatformStartWorker(RunBoardWork, nullptr);
  return g_work.worker != nullptr;
}

void StopBoardWork() {
  if (!g_work.worker) return;
  g_work.rows.control.cancel.store(true, std::memory_order_relaxed);
  g_work.list.control.cancel.store(true, std::memory_order_relaxed);
  PlatformStopWorker(g_work.worker);
  g_work.worker = nullptr;
  // What was asked and not finished is forgotten with the worker.
  for (JobControl* control : {&g_work.rows.control, &g_work.list.control}) {
    control->state.store(JobIdle, std::memory_order_relaxed);
    control->restart = false;
  }
}

void AbandonBoardWork() {
  if (!g_work.worker) return;
  g_work.rows.control.cancel.store(true, std::memory_order_relaxed);
  g_work.list.control.cancel.store(true, std::memory_order_relaxed);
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
  if (Claim(&g_work.rows.control)) SubmitRows();
}

void RequestAirportList() {
  if (!g_work.worker) {
    BuildAirportList();
    return;
  }
  if (Claim(&g_work.list.control)) SubmitList();
}

void CollectBoardWork() {
  if (!g_work.worker) return;
  Collect(&g_work.rows, RowsStillWanted, PublishRows, [] {
    if (g_board_state.power) SubmitRows();
  });
  Collect(&g_work.list, ListStillWanted, PublishList, [] {
    if (g_board_state.power && g_board_state.view == ViewAirportSelect) SubmitList();
  });
}

bool BoardWorkIdle() {
  for (const JobControl* control : {&g_work.rows.control, &g_work.list.control}) {
    if (control->state.load(std::memory_order_acquire) != JobIdle || control->restart) return false;
  }
  return true;
}

}  // namespace gantrel
