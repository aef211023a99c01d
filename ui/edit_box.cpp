#include "ui/edit_box.h"

#include <string>

#include "ui/control_numbers.h"
#include "ui/exchange/clipboard_text.h"
#include "ui/fonts.h"
#include "ui/keyboard_rules.h"
#include "ui/win32_handles.h"

namespace kestrune {

namespace {
// A single-line edit box is never lower than its font (measured on 吴) plus two edges.
int minimum_edit_height(HWND edit) {
  WindowDc dc(edit);
  SelectGuard font(dc.get(), default_gui_font());
  SIZE size{};
  GetTextExtentPoint32A(dc.get(), "\xCE\xE2" /* 吴 */, 2, &size);
  return size.cy + 2 * GetSystemMetrics(SM_CYEDGE);
}

// The clipboard's text as a single-line box pastes it: up to the first line break.
// Read through a session that waits for another program to close the clipboard; the
// system box gives up at once and the paste is silently lost.
void paste_text(HWND edit) {
  std::wstring text;
  if (!read_clipboard_text(edit, text)) return;
  const size_t line_end = text.find_first_of(L"\r\n");
  if (line_end != std::wstring::npos) text.resize(line_end);
  // The box's own limit still applies, and the paste can be undone.
  SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}
}  // namespace

bool EditBox::create(HWND parent, int child_id) {
  const DWORD style = WS_TABSTOP | WS_CLIPSIBLINGS | ES_LEFT | ES_AUTOHSCROLL;
  if (!create_window(WS_EX_CLIENTEDGE, "EDIT", row_.text, style, parent, child_id)) return false;
  subclass(/*unicode=*/true);
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(default_gui_font()), FALSE);
  // 0 asks for the system's largest limit of a single-line box.
  SendMessageA(hwnd_, EM_SETLIMITTEXT, static_cast<WPARAM>(row_.edit_limit), 0);
  const int min_height = minimum_edit_height(hwnd_);
  if (row_.height < min_height)
    SetWindowPos(hwnd_, nullptr, 0, 0, row_.width, min_height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

PropertyValue EditBox::get_property(int property) const {
  if (property != props::kText) return Control::get_property(property);
  const int length = GetWindowTextLengthA(hwnd_);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(hwnd_, text.data(), length + 1)));
  if (text.empty()) return {};
  return text;
}

LRESULT EditBox::handle_message(UINT msg, WPARAM wp, LPARAM lp) {
  // Typed characters only: pasted text is not filtered (the limit still applies). The
  // subclass is Unicode, so a Chinese character arrives whole and is refused as one.
  if (msg == WM_CHAR && row_.filter == InputFilter::Integer &&
      !integer_filter_accepts(static_cast<unsigned int>(wp)))
    return 0;
  if (msg == WM_PASTE) {
    paste_text(hwnd_);
    return 0;
  }
  return default_handling(msg, wp, lp);
}

}  // namespace kestrune
