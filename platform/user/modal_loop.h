// The loop every modal window runs (dialog boxes, property sheets): posted messages
// first; when none is waiting, the user acts (a test's handler or the script); when the
// user has nothing more to do, the window is cancelled as if Escape were pressed.
#pragma once

#include <functional>

#include "winuser.h"

namespace zk::user {

// Runs until ended() answers true. cancel() must end the loop: the modal window is
// closed as cancelled.
void RunModalLoop(HWND modal, const std::function<bool()>& ended, const std::function<void()>& cancel);

// Lets the user act once on the modal window: false when the user has nothing to do.
bool UserActs(HWND modal);

// Takes the next posted message for the window or any window (none: any).
bool TakePostedMessage(MSG& message, HWND window, bool remove);

}  // namespace zk::user
