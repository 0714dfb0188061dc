// The hand-over of one piece of the board's work between the simulator's thread and the
// worker (board/board_work.h), shared by the board's own jobs and the browser display's.
//
// A job is the simulator thread's while Idle or Done and the worker's while Working; a
// Queued job is the worker's to take, and the simulator's thread may take it back
// before the worker does. Each change of hands is one atomic store or exchange, so
// neither side ever waits for the other.
#pragma once

#include <atomic>
#include <cstdint>

#include "schedule/schedule_files.h"

namespace gantrel {

enum JobState : std::uint32_t { JobIdle, JobQueued, JobWorking, JobDone };

struct JobControl {
  std::atomic<std::uint32_t> state{JobIdle};
  std::atomic<bool> cancel{false};
  bool completed;  // the worker's: the results are whole (written before Done)
  bool restart;    // the simulator thread's: a newer request waits for the worker to let go
  double range_m;
};

// The simulator thread takes the job back, dropping what it held; false while the
// worker has it, in which case the run is told to stop and the request waits for it.
bool ClaimJob(JobControl* job);
// Hands the job, its request filled in, to the worker.
void QueueJob(JobControl* job);
// Tells the run of a job to stop and forgets the job, when the worker is stopped.
void DropJob(JobControl* job);
bool JobIdleNow(const JobControl& job);
// Whether the board's worker runs; without it each request is done at once.
bool BoardWorkerRunning();

// On the worker: takes the job if it is queued, runs build(job, files) and hands the
// job back Done, every traffic file of the run closed. False when it was not queued.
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

// On the simulator's thread: a finished job is published when it is still wanted, or
// dropped; a request that waited for the worker is started then.
template <typename Job, typename Wanted, typename Publish, typename Submit>
void CollectJob(Job* job, Wanted wanted, Publish publish, Submit submit) {
  JobControl& control = job->control;
  if (control.state.load(std::memory_order_acquire) != JobDone) return;
  if (control.completed && !control.restart && wanted(*job)) publish(*job);
  control.state.store(JobIdle, std::memory_order_relaxed);
  if (control.restart) {
    control.restart = false;
    submit();
  }
}

// The browser display's job (board/web_board_work.cpp): run on the worker, collected
// with the board's work, forgotten with the worker, with the board it published.
bool RunWebBoardJob();
void CollectWebBoardWork();
void DropWebBoardWork();
bool WebBoardWorkIdle();

}  // namespace gantrel
