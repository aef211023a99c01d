# Files of ui/: CORE_SOURCES build everywhere, WIN32_SOURCES only for Windows.
list(APPEND CORE_SOURCES
  ui/font_record.cpp
  ui/keyboard_rules.cpp
  ui/layout_table.cpp
  ui/memory_policy.cpp
)
list(APPEND WIN32_SOURCES
  ui/busy_cursor.cpp
  ui/button.cpp
  ui/control.cpp
  ui/control_factory.cpp
  ui/control_properties.cpp
  ui/edit_box.cpp
  ui/fonts.cpp
  ui/label.cpp
  ui/main_window.cpp
)
