// Long work (decoding a large picture) run on a thread of its own while the UI thread keeps painting and serving its
// timers and messages, as a modal wait does: input to the windows that were open when the wait began is dropped.
// What must not run in the middle of the caller's own step (opening another document, ending the program) is put off
// with RunWhenUiThreadIsFree. When the work takes longer than a moment a progress window names it and offers Cancel.
//
// A wait can be given up: by Cancel, by GiveUpUiThreadWaits (the program is ending), by the application's event loop
// being told to end, or by a close of a window that was open when the wait began (the window then closes once the
// caller's step is over). The caller then goes on at once and the work runs on alone, its result unused: a file on a
// share that stopped answering may never return. UI thread only.
#pragma once

#include "types/VistrelExport.h"

#include <functional>
#include <string>

// How long the work runs before its progress window shows.
constexpr int kProgressAfterMs = 400;

enum class WorkOutcome
{
    Done,
    GivenUp,
};

// Runs `work` on another thread and returns once it has returned (Done) or the wait was given up (GivenUp). `work`
// must not touch widgets or throw, and since a given-up work goes on after this returns, it must own everything it
// touches (copies, shared pointers), never the caller's locals. `label`: the text of the progress window (from the
// text service). Called off the UI thread, or without an application, it runs `work` in place (Done).
VISTREL_EXPORT WorkOutcome RunOffUiThread(std::function<void()> work, const std::string& label,
                                          int progressAfterMs = kProgressAfterMs);

// Gives up every wait of RunOffUiThread in progress; each returns GivenUp once control comes back to it.
VISTREL_EXPORT void GiveUpUiThreadWaits();
// While on, every wait of RunOffUiThread begun is given up at once, its work never started: the program is ending
// before its main loop ran, and a read the start-up would begin next (another file to open) must not hold it either.
VISTREL_EXPORT void GiveUpEveryUiThreadWait(bool on);
// How many given-up works have not returned yet. Any thread. The program ends without waiting for them.
VISTREL_EXPORT int GivenUpWorkStillRunning();
// Work given up elsewhere (a read its window did not wait for when it closed) counts among GivenUpWorkStillRunning
// from GivenUpWorkLeftRunning until its GivenUpWorkReturned, so the program ends without it too. Any thread.
VISTREL_EXPORT void GivenUpWorkLeftRunning();
VISTREL_EXPORT void GivenUpWorkReturned();

// Whether the UI thread is waiting in RunOffUiThread (serving its timers and messages meanwhile).
VISTREL_EXPORT bool UiThreadIsWaitingForWork();
// Runs `task` now; while the UI thread waits in RunOffUiThread, from the event loop once that wait and the step that
// began it are over, in the order put off. UI thread only.
VISTREL_EXPORT void RunWhenUiThreadIsFree(std::function<void()> task);
