// What the headless window system offers tests, tools and the prompts of the driver
// beyond the platform's interfaces: acting as the user, scripts that answer dialogs,
// the record of what was shown, and looking at windows. Driver code never includes this
// header.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../windef.h"

#ifndef ZKAPI
#define ZKAPI __attribute__((visibility("default")))
#endif

namespace zk::ui {

// The user's actions on a control, with the messages and notifications real input
// produces. Each answers false (and does nothing) when the control is missing, hidden,
// disabled or of a kind the action does not fit.
ZKAPI bool Select(HWND control, int index);  // combo box, list box, list view item; trackbar or scroll bar position
ZKAPI bool SelectText(HWND control, std::u16string_view itemText);  // by the item's text
ZKAPI bool Type(HWND control, std::u16string_view text);  // replaces an edit's text keystroke by keystroke
ZKAPI bool Click(HWND control);
ZKAPI bool SetCheck(HWND control, bool checked);  // clicks when the state differs
ZKAPI bool PressKey(HWND control, UINT virtualKey);  // arrows, Home, End, Page Up/Down, space
ZKAPI bool Help(HWND control);         // F1 on the control: WM_HELP
ZKAPI bool ContextMenu(HWND control);  // right click: WM_CONTEXTMENU
ZKAPI bool Press(HWND dialog, int buttonId);  // a dialog's button (IDOK, IDCANCEL, ...)

// A script (the format is described in docs/ui-script.md) drives every modal window that
// waits for the user; a script that fails stops, and the open windows are cancelled.
// LoadScript answers false with the line and reason when the text is not a script.
ZKAPI bool LoadScript(std::string_view text, std::string* error);
ZKAPI bool ScriptFinished();     // every step ran
ZKAPI std::string ScriptError(); // why the script stopped, or empty

// A test's own hands: called whenever a modal window waits; answers whether it acted.
// It runs before the script's steps. An empty function removes it.
ZKAPI void SetUserHandler(std::function<bool(HWND modal)> handler);

// What the user was shown and answered (message boxes, beeps, common dialogs, help,
// shell calls, cancelled dialogs), one line each, oldest first; taking clears it.
ZKAPI std::vector<std::string> TakeRecord();

// Destroys every window and drops the script, the handler and the record.
ZKAPI void Reset();

// One control as a person sees it.
struct ControlInfo {
  int id = 0;
  std::string kind;  // "dialog", "button", "checkbox", "radio", "group", "static", "edit", "combobox", ...
  std::u16string text;
  bool visible = false;
  bool enabled = false;
  int state = 0;       // check state, selected index, position (-1: none)
  std::vector<std::u16string> items;  // list items
  int depth = 0;       // 0 for the window itself, 1 for its children, ...
};
// The window and its descendants, depth first.
ZKAPI std::vector<ControlInfo> ControlTree(HWND window);

// Paints the window and its controls into a PNG file; false when it cannot be written.
ZKAPI bool SavePng(HWND window, const std::string& hostPath);

}  // namespace zk::ui
