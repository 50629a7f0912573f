// Scripts that act for the user: parsed steps, and the answers they give to message
// boxes and common dialogs. The format is described in docs/ui-script.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winuser.h"

namespace zk::user {

enum class StepKind { Select, Type, Click, Check, Uncheck, Key, Press, Page, Help, ContextMenu, Answer, Expect };
enum class AnswerKind { Button, File, Color, Font };

struct Step {
  StepKind kind = StepKind::Click;
  int line = 0;
  int id = 0;         // control or button id
  int index = -1;     // select, page: the index; answer button: the button id
  std::u16string text;  // select by text, type, expect, answer file or font face
  bool byText = false;
  UINT key = 0;
  AnswerKind answer = AnswerKind::Button;
  COLORREF color = 0;
  int pointSize = 0;
  bool bold = false;
  bool italic = false;
};

// The steps of a script, or the first error ("line N: ...").
struct ParsedScript {
  std::vector<Step> steps;
  std::string error;
};
ParsedScript ParseScript(std::string_view text);

// The next step when it answers a message box or common dialog ("what" names it for
// the error when the next step is something else); none when no script is running.
std::optional<Step> TakeAnswer(std::string_view what);

// Stops the running script because the step cannot be carried out.
void StopScript(const Step& step, const std::string& why);

}  // namespace zk::user
