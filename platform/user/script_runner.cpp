// Running a script: each time a modal window waits for the user, the test's handler acts
// or the script's next step runs against that window. A step that cannot run stops the
// script; the modal windows then cancel.
#include <functional>

#include "modal_loop.h"
#include "prsht.h"
#include "script.h"
#include "ui_record.h"
#include "window.h"
#include "zk/ui.h"

namespace zk::user {
namespace {

// The one running script and the test's handler; next indexes the step to run, and a non-empty
// error means the script has stopped.
struct Session {
  std::vector<Step> steps;
  size_t next = 0;
  bool loaded = false;
  std::string error;
  std::function<bool(HWND)> handler;
};

Session& TheSession() {
  static Session session;
  return session;
}

void Stop(const Step& step, const std::string& why) {
  Session& s = TheSession();
  // Only the first reason is kept and recorded; stopping again while stopped changes nothing.
  if (!s.error.empty()) return;
  s.error = "line " + std::to_string(step.line) + ": " + why;
  Record("script stopped: " + s.error);
}

// A visible control with that id inside the modal window (a sheet's current page too).
HWND FindControl(HWND modal, int id) {
  // Breadth-first over descendants, nearest levels first; a hidden window and everything under it
  // are skipped, so controls of a hidden sheet page are not found.
  std::vector<HWND> pending{modal};
  while (!pending.empty()) {
    const HWND next = pending.front();
    pending.erase(pending.begin());
    const Window* w = Find(next);
    if (!w) continue;
    for (HWND child : w->children) {
      const Window* c = Find(child);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      if (static_cast<int>(c->id) == id) return child;
      pending.push_back(child);
    }
  }
  return nullptr;
}

std::string Describe(const Step& step) {
  switch (step.kind) {
    case StepKind::Answer: return "an answer";
    case StepKind::Expect: return "'expect'";
    default: return "a step on control " + std::to_string(step.id);
  }
}

bool Act(const Step& step, HWND control) {
  switch (step.kind) {
    case StepKind::Select:
      return step.byText ? zk::ui::SelectText(control, step.text) : zk::ui::Select(control, step.index);
    case StepKind::Type: return zk::ui::Type(control, step.text);
    case StepKind::Click: return zk::ui::Click(control);
    case StepKind::Check: return zk::ui::SetCheck(control, true);
    case StepKind::Uncheck: return zk::ui::SetCheck(control, false);
    case StepKind::Key: return zk::ui::PressKey(control, step.key);
    case StepKind::Help: return zk::ui::Help(control);
    case StepKind::ContextMenu: return zk::ui::ContextMenu(control);
    default: return false;
  }
}

// Runs one step against the waiting modal window; each false return has first called Stop, so the
// script is stopped.
bool Run(const Step& step, HWND modal) {
  switch (step.kind) {
    case StepKind::Answer:
      // Answers are taken by TakeAnswer when a message box or common dialog asks; reaching here
      // means some other modal window is waiting.
      Stop(step, "an answer, but no message box or common dialog is open");
      return false;
    case StepKind::Expect: {
      const std::u16string& caption = Find(modal)->text;
      // The caption must match exactly, case included, since quoted text keeps its case.
      if (caption != step.text) Stop(step, "expected " + Quoted(step.text) + " but " + Quoted(caption) + " is open");
      return caption == step.text;
    }
    case StepKind::Press:
      if (!zk::ui::Press(modal, step.id))
        return Stop(step, "button " + std::to_string(step.id) + " cannot be pressed"), false;
      return true;
    case StepKind::Page:
      if (!SendMessageW(modal, PSM_SETCURSEL, static_cast<WPARAM>(step.index), 0))
        return Stop(step, "page " + std::to_string(step.index) + " cannot be shown"), false;
      return true;
    default: {
      const HWND control = FindControl(modal, step.id);
      if (!control) return Stop(step, "no visible control " + std::to_string(step.id)), false;
      if (!IsWindowEnabled(control)) return Stop(step, "control " + std::to_string(step.id) + " is disabled"), false;
      if (!Act(step, control)) return Stop(step, "the control does not take this step"), false;
      return true;
    }
  }
}

}  // namespace

void StopScript(const Step& step, const std::string& why) { Stop(step, why); }

bool UserActs(HWND modal) {
  Session& s = TheSession();
  if (s.handler) {
    // Copied because a handler that calls SetUserHandler would otherwise destroy the function
    // object it is running in.
    auto handler = s.handler;  // the handler may replace itself
    // A handler returning true takes this turn, and the script's next step waits for a later one.
    if (handler(modal)) return true;
  }
  // Steps are kept for a window that waits; a loop without one gets none.
  if (!s.loaded || !s.error.empty() || s.next >= s.steps.size() || !IsWindow(modal)) return false;
  // The index moves on before the step runs, so a failed step is not retried; the error set by
  // Stop blocks later steps anyway.
  const Step step = s.steps[s.next++];
  return Run(step, modal);
}

std::optional<Step> TakeAnswer(std::string_view what) {
  Session& s = TheSession();
  if (!s.loaded || !s.error.empty() || s.next >= s.steps.size()) return std::nullopt;
  const Step& step = s.steps[s.next];
  // A step of another kind is left in place and the script stops, so the dialog gets no answer and
  // this returns none.
  if (step.kind != StepKind::Answer) {
    Stop(step, std::string(what) + " is open, but the next step is " + Describe(step));
    return std::nullopt;
  }
  return s.steps[s.next++];
}

}  // namespace zk::user

using namespace zk::user;

// zk::ui::LoadScript
bool zk::ui::LoadScript(std::string_view text, std::string* error) {
  ParsedScript parsed = ParseScript(text);
  // A script that fails to parse leaves the running session as it was.
  if (!parsed.error.empty()) {
    if (error) *error = parsed.error;
    return false;
  }
  Session& s = TheSession();
  // The handler is kept across loads; only the steps, position and error are replaced.
  s.steps = std::move(parsed.steps);
  s.next = 0;
  s.loaded = true;
  s.error.clear();
  return true;
}

// zk::ui::ScriptFinished
bool zk::ui::ScriptFinished() {
  const Session& s = TheSession();
  // With no script loaded the step list is empty, so this is true unless an error stands.
  return s.error.empty() && s.next >= s.steps.size();
}

// zk::ui::ScriptError
std::string zk::ui::ScriptError() { return TheSession().error; }

// zk::ui::SetUserHandler
void zk::ui::SetUserHandler(std::function<bool(HWND)> handler) { TheSession().handler = std::move(handler); }

// zk::ui::Reset
void zk::ui::Reset() {
  for (HWND top : TopLevelWindows()) DestroyWindow(top);
  MSG dropped;
  // Windows are destroyed first so that any messages posted while they close are dropped by this
  // loop as well.
  while (TakePostedMessage(dropped, nullptr, true)) {
  }
  // A fresh Session clears the steps, error, loaded flag and handler.
  TheSession() = Session{};
  TakeRecord();
}
