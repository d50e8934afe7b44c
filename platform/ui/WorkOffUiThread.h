// Long work (decoding a large picture) run on a thread of its own while the UI thread keeps painting and serving its
// timers and messages, as a modal wait does: user input waits until the work is done. What must not run in the
// middle of the caller's own step (opening another document, ending the program) is put off with
// RunWhenUiThreadIsFree. When the work takes longer than a moment a progress window (busy, without a cancel button)
// names it, so the user sees the program working. UI thread only.
#pragma once

#include "types/VistrelExport.h"

#include <functional>
#include <string>

// How long the work runs before its progress window shows.
constexpr int kProgressAfterMs = 400;

// Runs `work` on another thread and returns once it has returned; `work` must not touch widgets or throw.
// `label`: the text of the progress window (from the text service). Called off the UI thread, or without an
// application, it runs `work` in place.
VISTREL_EXPORT void RunOffUiThread(const std::function<void()>& work, const std::string& label,
                                   int progressAfterMs = kProgressAfterMs);

// Whether the UI thread is waiting in RunOffUiThread (serving its timers and messages meanwhile).
VISTREL_EXPORT bool UiThreadIsWaitingForWork();
// Runs `task` now; while the UI thread waits in RunOffUiThread, from the event loop once that wait and the step that
// began it are over, in the order put off. UI thread only.
VISTREL_EXPORT void RunWhenUiThreadIsFree(std::function<void()> task);
