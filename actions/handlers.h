// The handlers of the user's actions, bound to the main window's events at start-up.
#pragma once
#include <cstdint>
#include <string>

#include "ui/exchange/dropped_items.h"
#include "ui/property_value.h"

namespace kestrune {

void generate_overlay_texts();                     // 按钮1 "生成！"
void save_composed_picture();                      // 按钮2 "保存图片"
void save_picture_as();                            // "另存为…": the save dialog, then the file
void save_picture_as(const ByteSet& snapshot);     // the same for a picture captured earlier
void register_picture_ways_out();                  // the picture area's menu and drag
void copy_picture_keys();                          // Ctrl+C, Ctrl+Insert: the picture to the clipboard
void keep_copied_picture();                        // the program ends: the clipboard keeps the copy
void open_link_button();                           // 按钮3
void show_about();                                 // 按钮4 "关于程序"
void register_avatar_drop();                       // after the welcome box
void import_avatar(const std::string& dropped);    // files dropped, by the event's text: starts the import
void import_dropped_avatar(DroppedItems dropped);  // 拖放对象1, files dropped (UTF-16 paths) or picture data copied
void register_avatar_sources();                    // the avatar's double-click and menu
bool paste_keys_pressed(bool focus_in_entry_box, bool repeated);  // Ctrl+V, Shift+Insert: true when the avatar took it
void paste_avatar();                               // the clipboard's picture becomes the avatar
void choose_avatar_file();                         // the open-file dialog, then the import
bool avatar_import_pending();                      // an import runs or a drop waits for a box
bool avatar_import_of_clipboard(uint32_t contents); // that import is of these clipboard contents (a paste)
void stop_avatar_imports();                        // the main window is going: calls them off

}  // namespace kestrune
