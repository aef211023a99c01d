# Files of ui/overlay/: CORE_SOURCES build everywhere, WIN32_SOURCES only for Windows.
list(APPEND CORE_SOURCES
  ui/overlay/label_settings.cpp
)
list(APPEND WIN32_SOURCES
  ui/overlay/repaint_beneath.cpp
  ui/overlay/trans_label.cpp
)
