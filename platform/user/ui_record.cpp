/*
 * Keeps one process-wide list of record lines: Record appends to it, and TakeRecord swaps it out,
 * handing back everything so far and leaving it empty. Quoted turns text into UTF-8 and wraps it
 * in double quotes for those lines.
 */
#include "ui_record.h"

#include <vector>

#include "zk/platform.h"
#include "zk/ui.h"

namespace zk::user {
namespace {

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void Record(std::string line) { Lines().push_back(std::move(line)); }

std::string Utf8(std::u16string_view text) { return zk::Utf16ToUtf8(text); }

std::string Quoted(std::u16string_view text) { return "\"" + Utf8(text) + "\""; }

}  // namespace zk::user

// zk::ui::TakeRecord
std::vector<std::string> zk::ui::TakeRecord() {
  std::vector<std::string> taken;
  taken.swap(zk::user::Lines());
  return taken;
}
