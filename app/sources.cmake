# Files of app/: CORE_SOURCES build everywhere, WIN32_SOURCES only for Windows.
list(APPEND CORE_SOURCES
  app/fatal_error_text.cpp
  app/message_box_rules.cpp
  app/run_directory_rule.cpp
)
list(APPEND WIN32_SOURCES
  app/application.cpp
  app/fatal_error.cpp
  app/gdiplus_start.cpp
  app/message_box.cpp
  app/run_directory.cpp
  app/startup_steps.cpp
  app/wide_text.cpp
)
