// Sent and posted messages, the message loop functions and the modal loop.
#include <deque>

#include "base/guard.h"
#include "modal_loop.h"
#include "window.h"

namespace zk::user {
namespace {

std::deque<MSG>& Queue() {
  static std::deque<MSG> queue;
  return queue;
}

bool ForWindow(const MSG& m, HWND window) { return !window || m.hwnd == window || IsChild(window, m.hwnd); }

}  // namespace

bool TakePostedMessage(MSG& message, HWND window, bool remove) {
  auto& queue = Queue();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!ForWindow(*it, window) && it->message != WM_QUIT) continue;
    message = *it;
    if (remove) queue.erase(it);
    return true;
  }
  return false;
}

void RunModalLoop(HWND modal, const std::function<bool()>& ended, const std::function<void()>& cancel) {
  while (!ended()) {
    MSG message;
    if (TakePostedMessage(message, nullptr, true)) {
      if (message.message == WM_QUIT) {
        // The quit message ends the modal loop and stays for the outer loop.
        Queue().push_front(message);
        cancel();
        continue;
      }
      if (!IsDialogMessageW(modal, &message)) DispatchMessageW(&message);
      continue;
    }
    if (!UserActs(modal)) cancel();
  }
}

}  // namespace zk::user

using namespace zk::user;

// SendMessageW
// Calls the window's procedure at once (one thread owns every window).
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return zk::Guard<LRESULT>(0, [&]() -> LRESULT {
    const Window* w = FindOrFail(window);
    if (!w) return 0;
    return CallWindowProcW(w->proc, window, message, wParam, lParam);
  });
}

// PostMessageW
// A message without a window goes to the thread.
BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (window && !FindOrFail(window)) return FALSE;
    Queue().push_back(MSG{window, message, wParam, lParam, 0, {0, 0}, 0});
    return TRUE;
  });
}

// PostQuitMessage
void WINAPI PostQuitMessage(int exitCode) {
  zk::Guard<int>(0, [&] {
    Queue().push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, 0, {0, 0}, 0});
    return 0;
  });
}

// PeekMessageW
// Filters by window only; the message range filter is not modelled.
BOOL WINAPI PeekMessageW(LPMSG message, HWND window, UINT, UINT, UINT remove) {
  return zk::Guard<BOOL>(FALSE, [&]() -> BOOL {
    if (!message) return zk::Fail<BOOL>(ERROR_INVALID_PARAMETER, FALSE);
    return TakePostedMessage(*message, window, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
  });
}

// GetMessageW
// With nothing posted, the user acts on the active window; when the user has nothing
// more to do, the answer is WM_QUIT (0), so that a headless loop ends.
BOOL WINAPI GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  return zk::Guard<BOOL>(-1, [&]() -> BOOL {
    if (!message) return zk::Fail<BOOL>(ERROR_INVALID_PARAMETER, -1);
    while (!PeekMessageW(message, window, filterMin, filterMax, PM_REMOVE)) {
      if (!UserActs(GetActiveWindow())) {
        *message = MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}, 0};
        return FALSE;
      }
    }
    return message->message == WM_QUIT ? FALSE : TRUE;
  });
}

// TranslateMessage
// Keys arrive already as characters here.
BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

// DispatchMessageW
LRESULT WINAPI DispatchMessageW(const MSG* message) {
  return zk::Guard<LRESULT>(0, [&]() -> LRESULT {
    if (!message || !message->hwnd) return 0;
    return SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
  });
}
