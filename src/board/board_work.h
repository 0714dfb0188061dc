// The board's work off the simulator's tick. A refresh and a build of the airport list
// take their traffic readings on the simulator's thread, which is quick, and leave the
// rest (opening and reading the traffic files, the directory, the rows, the sort) to a
// worker thread of the module's own. What the worker finishes is put on the board on
// the simulator's thread at the next redraw, frame or timer tick, and only when it is
// still right for the board's settings then: work for a mode, range or airport that
// has changed meanwhile is dropped, and a newer request stops the work in progress and
// starts afresh. Nothing is kept from one piece of work to the next.
//
// Everything here is called on the simulator's thread and never waits for the worker,
// except StopBoardWork, which the module calls before it goes away. Without a worker
// (the system gave no thread) each request is done at once, as Refresh and
// BuildAirportList do.
#pragma once

namespace gantrel {

// Starts the worker, at the board gauge's start-up; false when the system gives none.
bool StartBoardWork();
// Drops the work in progress and waits for the worker to be gone: at the board gauge's
// shut-down and at Linkage's deinit routine, before the module's code can go away.
void StopBoardWork();
// The same when the module file goes without its deinit routine (see
// PlatformAbandonWorker).
void AbandonBoardWork();

// The board's rows afresh for the current mode, range and active airport. When the
// mode or the airport differ from those of the rows shown, the old rows go at once.
// Nothing while the power is off.
void RequestRefresh();
// The airport selection list afresh, for the selection view.
void RequestAirportList();
// Puts finished work on the board; at every redraw, frame and timer tick.
void CollectBoardWork();
// True when nothing asked of the board's work is unfinished or unpublished.
bool BoardWorkIdle();

}  // namespace gantrel
