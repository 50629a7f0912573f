// DrawTextW: formatted text in a rectangle, on any context of the GDI client.
//
// Rules kept here, as on the platform:
//   a count of -1 takes the text up to its terminator; an empty text draws nothing and
//     answers 0;
//   "&x" shows x underlined (DT_HIDEPREFIX: not underlined), "&&" one ampersand;
//     DT_NOPREFIX shows the marks as they are;
//   lines end at LF (CR LF counts as one end) unless DT_SINGLELINE; DT_WORDBREAK breaks
//     lines at spaces to fit the width, never inside a word; DT_EXPANDTABS puts tab stops
//     every eight characters;
//   DT_END_ELLIPSIS (and the path and word forms, drawn alike) shortens a line that does
//     not fit to what fits followed by "..."; the caller's text is never changed;
//   DT_VCENTER and DT_BOTTOM place a single line; the answer is the text's height, or with
//     those two the offset from the rectangle's top to the text's bottom;
//   DT_CALCRECT draws nothing and sets the rectangle's right (widest line) and bottom;
//   the text is clipped to the rectangle unless DT_NOCLIP; colours and the background mode
//     are the context's.
#include <algorithm>
#include <string>
#include <vector>

#include "base/guard.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

constexpr int kTabCharacters = 8;
constexpr std::u16string_view kEllipsis = u"...";

struct Line {
  std::u16string text;
  int mnemonic = -1;  // the index of the underlined character
};

int WidthOf(HDC dc, std::u16string_view text) {
  SIZE size{};
  if (!text.empty()) GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Resolves the "&" marks of one line.
Line WithPrefixes(std::u16string_view text, UINT format) {
  Line line;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!(format & DT_NOPREFIX) && text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && line.mnemonic < 0) line.mnemonic = static_cast<int>(line.text.size());
    }
    line.text.push_back(text[i]);
  }
  if (format & DT_HIDEPREFIX) line.mnemonic = -1;
  return line;
}

std::u16string ExpandTabs(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (c != u'\t') {
      out.push_back(c);
      continue;
    }
    do out.push_back(u' ');
    while (out.size() % kTabCharacters != 0);
  }
  return out;
}

// Splits a paragraph at spaces into lines no wider than `width` where the words allow.
void BreakWords(HDC dc, const std::u16string& paragraph, int width, std::vector<std::u16string>& lines) {
  std::u16string current;
  size_t start = 0;
  while (start <= paragraph.size()) {
    size_t end = paragraph.find(u' ', start);
    if (end == std::u16string::npos) end = paragraph.size();
    const std::u16string word = paragraph.substr(start, end - start);
    const std::u16string joined = current.empty() ? word : current + u' ' + word;
    if (!current.empty() && WidthOf(dc, joined) > width) {
      lines.push_back(current);
      current = word;
    } else {
      current = joined;
    }
    start = end + 1;
  }
  lines.push_back(current);
}

std::vector<std::u16string> Paragraphs(std::u16string_view text, UINT format) {
  std::vector<std::u16string> out;
  if (format & DT_SINGLELINE) {
    out.emplace_back(text);
    return out;
  }
  size_t start = 0;
  while (true) {
    size_t end = text.find(u'\n', start);
    std::u16string_view part = text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
    if (!part.empty() && part.back() == u'\r') part.remove_suffix(1);
    out.emplace_back(part);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Shortens a line to fit `width` with an ellipsis.
void Shorten(HDC dc, Line& line, int width) {
  if (WidthOf(dc, line.text) <= width) return;
  while (!line.text.empty() && WidthOf(dc, line.text + std::u16string(kEllipsis)) > width) line.text.pop_back();
  line.text += kEllipsis;
  if (line.mnemonic >= static_cast<int>(line.text.size() - kEllipsis.size())) line.mnemonic = -1;
}

std::vector<Line> Layout(HDC dc, std::u16string_view text, const RECT& rect, UINT format) {
  const int width = rect.right - rect.left;
  std::vector<Line> lines;
  for (std::u16string paragraph : Paragraphs(text, format)) {
    if (format & DT_EXPANDTABS) paragraph = ExpandTabs(paragraph);
    std::vector<std::u16string> pieces;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      BreakWords(dc, paragraph, width, pieces);
    } else {
      pieces.push_back(paragraph);
    }
    for (const std::u16string& piece : pieces) {
      Line line = WithPrefixes(piece, format);
      if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) Shorten(dc, line, width);
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

void Underline(HDC dc, const Line& line, int x, int bottom) {
  const int from = x + WidthOf(dc, std::u16string_view(line.text).substr(0, static_cast<size_t>(line.mnemonic)));
  const int to = from + WidthOf(dc, std::u16string_view(line.text).substr(static_cast<size_t>(line.mnemonic), 1));
  const HBRUSH brush = CreateSolidBrush(GetTextColor(dc));
  const RECT bar{from, bottom - 1, to, bottom};
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
}

}  // namespace

// DrawTextW
int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  return zk::Guard(0, [&] {
    if (hdc == nullptr || rect == nullptr || (text == nullptr && count != 0) || count < -1)
      return zk::Fail(ERROR_INVALID_PARAMETER, 0);
    const std::u16string_view whole = count == -1 ? std::u16string_view(text) : std::u16string_view(text, static_cast<size_t>(count));
    if (whole.empty()) return 0;
    SIZE cell{};
    if (!GetTextExtentPoint32W(hdc, u"X", 1, &cell)) return 0;
    const std::vector<Line> lines = Layout(hdc, whole, *rect, format);
    const int height = static_cast<int>(lines.size()) * cell.cy;
    if (format & DT_CALCRECT) {
      int widest = 0;
      for (const Line& line : lines) widest = std::max(widest, WidthOf(hdc, line.text));
      rect->right = rect->left + widest;
      rect->bottom = rect->top + height;
      return height;
    }
    int top = rect->top;
    if (format & DT_SINGLELINE) {
      if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - cell.cy) / 2;
      else if (format & DT_BOTTOM) top = rect->bottom - cell.cy;
    }
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    int y = top;
    for (const Line& line : lines) {
      const int lineWidth = WidthOf(hdc, line.text);
      int x = rect->left;
      if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - lineWidth) / 2;
      else if (format & DT_RIGHT) x = rect->right - lineWidth;
      ExtTextOutW(hdc, x, y, options, rect, line.text.data(), static_cast<UINT>(line.text.size()), nullptr);
      if (line.mnemonic >= 0) Underline(hdc, line, x, y + cell.cy);
      y += cell.cy;
    }
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top + height - rect->top : height;
  });
}
