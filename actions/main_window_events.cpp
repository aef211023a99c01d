/*
 * Fills the main window's event table, binding each event to its handler; only the creation answer
 * differs by greeting.
 */
#include "actions/main_window_events.h"

#include "actions/handlers.h"
#include "app/message_box.h"
#include "app/shell_texts.h"

namespace kestrune {

MainWindowEvents main_window_events(Greeting greeting) {
  MainWindowEvents events;
  if (greeting == Greeting::WelcomeBox) {
    events.created = [] {
      message_box(texts::kWelcome, 0);
      // Registered only after the welcome box's call returns.
      register_avatar_drop();
      register_picture_ways_out();
    };
  } else {
    events.created = [] {
      register_avatar_drop();
      register_picture_ways_out();
    };
  }
  events.generate_clicked = generate_overlay_texts;
  events.save_clicked = save_composed_picture;
  events.link_clicked = open_link_button;
  events.about_clicked = show_about;
  events.files_dropped = import_dropped_avatar;
  events.paste_keys = paste_keys_pressed;
  events.copy_keys = copy_picture_keys;
  events.destroyed = [] {
    // Running imports are called off first, then the copied picture is left on the clipboard for
    // after the program ends.
    stop_avatar_imports();
    keep_copied_picture();
  };
  return events;
}

}  // namespace kestrune
