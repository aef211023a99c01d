// Dropping an image file on the main window makes it the avatar (图片框2). A drop that does
// not give a picture the box can show keeps the current avatar and says so.
//
// The reading and decoding run on an ImportJob's thread; the GUI thread only starts it, shows
// the busy-but-usable cursor, and adopts the result when the job posts that it is done. One
// import at a time: a newer drop calls the running one off quietly. Nothing of an import
// happens inside a message box's modal loop, nor while a drop handler reads its source (COM
// dispatches posted messages there): a drop or a finished import that arrives then waits
// until the last box has closed and the reading has ended, and is dropped if the main window
// has gone meanwhile. Nor while a drag is over the program: a finished import waits until the
// drag has left (or its drop has called the import off).
#include <memory>
#include <string>
#include <vector>

#include "actions/action_texts.h"
#include "actions/handlers.h"
#include "actions/import_job.h"
#include "actions/import_outcome.h"
#include "app/message_box.h"
#include "app/wide_text.h"
#include "ui/busy_cursor.h"
#include "ui/control_numbers.h"
#include "ui/control_properties.h"
#include "ui/exchange/drop_reading.h"
#include "ui/exchange/drop_target.h"
#include "ui/picture/pic_box.h"

namespace kestrune {

namespace {

constexpr UINT kImportFinished = WM_APP + 20;  // wParam: the import's number
constexpr UINT kResume = WM_APP + 21;          // the last message box has closed, or a drop's reading ended
constexpr UINT_PTR kDragTimer = 1;             // looks whether the drag over the program has ended
constexpr UINT kDragPollMs = 100;
constexpr char kNotifyClass[] = "Kestrune.AvatarImport";

// GUI thread only.
struct Imports {
  HWND notify = nullptr;  // a message-only window: the jobs post to it
  std::unique_ptr<ImportJob> running;
  WPARAM running_number = 0;
  uint32_t running_clipboard = 0;  // the clipboard contents it imports (0: not a paste)
  std::vector<std::unique_ptr<ImportJob>> called_off;  // their threads still ending
  bool result_waiting = false;  // the running import finished while a box was open
  bool drop_waiting = false;    // a drop arrived while a box was open
  DroppedItems waiting_drop;
};
Imports g_imports;

HWND main_window() { return window_handle(ids::kMainWindow, ids::kMainWindowSelf); }

// Whether work that opens a box must wait: a box is open, or a drop handler is inside its
// source's data.
bool held_back() { return message_box_open() || drop_data_being_read(); }

void end_called_off_jobs() {
  auto& jobs = g_imports.called_off;
  for (size_t i = 0; i < jobs.size();) {
    if (jobs[i]->done()) jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
}

void call_off_running_import() {
  if (!g_imports.running) return;
  g_imports.running->stop();
  g_imports.called_off.push_back(std::move(g_imports.running));
  g_imports.result_waiting = false;
  set_busy_cursor(main_window(), false);
}

ImportOutcome outcome_of(ImportResult result) {
  if (result.read != ImportOutcome::Shown) return result.read;
  PicBox* avatar = picture_box(ids::kMainWindow, ids::kPicBox2);
  if (!avatar) return ImportOutcome::NotAPicture;
  switch (avatar->replace_picture_if_decodable(result.decoded, std::move(result.picture))) {
    case PictureReplacement::Replaced: return ImportOutcome::Shown;
    case PictureReplacement::TooLarge: return ImportOutcome::PictureTooLarge;
    case PictureReplacement::Unreadable: return ImportOutcome::Unreadable;
    case PictureReplacement::NotAPicture: break;
  }
  return ImportOutcome::NotAPicture;
}

void say(ImportOutcome outcome) {
  if (outcome != ImportOutcome::Shown) {
    message_box(import_outcome_text(outcome), MB_ICONWARNING, texts::kHintTitle);
    return;
  }
  // Hiding and showing the picture area repaints all of it: background, new avatar, texts.
  set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{0});
  set_control_property(ids::kMainWindow, ids::kPicBox1, props::kVisible, -1, int32_t{1});
  message_box(texts::kImportDone, MB_ICONINFORMATION, texts::kHintTitle);
}

void adopt_finished_import() {
  std::unique_ptr<ImportJob> job = std::move(g_imports.running);
  g_imports.result_waiting = false;
  set_busy_cursor(main_window(), false);
  ImportResult result = job->take_result();
  job.reset();  // its thread has ended its work
  say(outcome_of(std::move(result)));
}

// What the import reads: the one file dropped, or the picture copied from other data.
ImportSource source_of(DroppedItems& dropped) {
  ImportSource source;
  switch (dropped.copied) {
    case DroppedItems::Copied::ImageFile: source.kind = ImportSource::Kind::ImageFile; break;
    case DroppedItems::Copied::Dib: source.kind = ImportSource::Kind::Dib; break;
    case DroppedItems::Copied::DibV5: source.kind = ImportSource::Kind::DibV5; break;
    default:
      // The file is opened by its UTF-16 path; the event's text alone is in code page 936.
      source.path = dropped.paths.empty() ? widen(dropped.text) : dropped.paths.front();
      return source;
  }
  source.bytes = std::move(dropped.bytes);
  return source;
}

void start_import(DroppedItems dropped) {
  call_off_running_import();
  end_called_off_jobs();
  switch (dropped.copied) {
    case DroppedItems::Copied::TooLarge: say(ImportOutcome::FileTooLarge); return;
    case DroppedItems::Copied::NotAPicture: say(ImportOutcome::NotAPicture); return;
    case DroppedItems::Copied::Unreadable: say(ImportOutcome::Unreadable); return;
    default: break;
  }
  // Several files arrive as one line each; a single file's name has no line break.
  if (dropped.paths.size() > 1 || dropped.text.find('\n') != std::string::npos) {
    say(ImportOutcome::SeveralFiles);
    return;
  }
  PicBox* avatar = picture_box(ids::kMainWindow, ids::kPicBox2);
  if (!avatar || !g_imports.notify) {
    say(ImportOutcome::NotAPicture);
    return;
  }
  const WPARAM number = ++g_imports.running_number;
  g_imports.running_clipboard = dropped.clipboard_contents;
  const HWND notify = g_imports.notify;
  g_imports.running = std::make_unique<ImportJob>(source_of(dropped), avatar->draw_target(), avatar->play_animation(),
                                                  [notify, number] { PostMessageA(notify, kImportFinished, number, 0); });
  set_busy_cursor(main_window(), true);
}

// Work held back while a message box was open, in the order it came: a newer drop wins over
// an import that finished meanwhile. The main window may have gone since.
void resume_after_boxes() {
  if (held_back()) return;
  const bool window_there = IsWindow(main_window()) != FALSE;
  if (g_imports.drop_waiting) {
    g_imports.drop_waiting = false;
    DroppedItems dropped = std::move(g_imports.waiting_drop);
    if (window_there) start_import(std::move(dropped));
    return;
  }
  if (g_imports.result_waiting && g_imports.running && window_there && drag_over_this_program()) {
    SetTimer(g_imports.notify, kDragTimer, kDragPollMs, nullptr);
    return;
  }
  if (g_imports.result_waiting && g_imports.running) {
    if (window_there) adopt_finished_import();
    else call_off_running_import();
  }
}

LRESULT CALLBACK notify_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kImportFinished:
      end_called_off_jobs();
      if (!g_imports.running || wp != g_imports.running_number) return 0;  // one called off
      if (held_back() || drag_over_this_program()) {
        g_imports.result_waiting = true;
        if (!held_back()) SetTimer(hwnd, kDragTimer, kDragPollMs, nullptr);  // waits for the drag alone
        return 0;
      }
      adopt_finished_import();
      return 0;
    case kResume:
      resume_after_boxes();
      return 0;
    case WM_TIMER:
      if (wp != kDragTimer || drag_over_this_program()) return 0;
      KillTimer(hwnd, kDragTimer);
      resume_after_boxes();
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// The hook runs inside message_box() as its last box closes, or inside a drop handler as its
// reading ends: the work itself waits for the message loop.
void after_holding_back() {
  if (g_imports.notify && (g_imports.drop_waiting || g_imports.result_waiting))
    PostMessageA(g_imports.notify, kResume, 0, 0);
}

void make_notify_window() {
  if (g_imports.notify) return;
  WNDCLASSA wc{};
  wc.lpfnWndProc = notify_proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kNotifyClass;
  RegisterClassA(&wc);  // fails harmlessly when registered already
  g_imports.notify = CreateWindowExA(0, kNotifyClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
  when_message_boxes_close(after_holding_back);
  when_drop_reading_ends(after_holding_back);
}

}  // namespace

void register_avatar_drop() {
  make_notify_window();
  HWND main = main_window();
  if (DropTarget* target = drop_target(ids::kMainWindow, ids::kDropObject1)) {
    // Pictures dragged out of browsers, zip folders and mail come as other data than files.
    target->object().take_picture_data = true;
    target->register_drop_window(main);
  }
  register_avatar_sources();
  set_control_property(ids::kMainWindow, ids::kDropObject1, props::kAcceptFiles, -1, int32_t{1});
}

void import_avatar(const std::string& dropped) {
  DroppedItems items;
  items.text = dropped;
  import_dropped_avatar(std::move(items));
}

void import_dropped_avatar(DroppedItems dropped) {
  if (held_back()) {  // the newest drop waits for the box to close
    g_imports.drop_waiting = true;
    g_imports.waiting_drop = std::move(dropped);
    return;
  }
  start_import(std::move(dropped));
}

bool avatar_import_pending() {
  return g_imports.running != nullptr || g_imports.drop_waiting;
}

bool avatar_import_of_clipboard(uint32_t contents) {
  if (contents == 0) return false;
  if (g_imports.drop_waiting) return g_imports.waiting_drop.clipboard_contents == contents;
  return g_imports.running && g_imports.running_clipboard == contents;
}

void stop_avatar_imports() {
  call_off_running_import();
  g_imports.drop_waiting = false;
  g_imports.waiting_drop = DroppedItems();
  // Every job is called off first, then all of them share one wait of half a second at
  // most: a decode gives up at its next row, tile or frame, and one that is still busy
  // then ends by itself.
  for (auto& job : g_imports.called_off) job->stop();
  const ULONGLONG deadline = GetTickCount64() + 500;
  for (auto& job : g_imports.called_off) job->wait_until(deadline);
  g_imports.called_off.clear();
  if (g_imports.notify) DestroyWindow(g_imports.notify);
  g_imports.notify = nullptr;
  when_message_boxes_close(nullptr);
  when_drop_reading_ends(nullptr);
}

}  // namespace kestrune
