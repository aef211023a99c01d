# Files of actions/: CORE_SOURCES build everywhere, WIN32_SOURCES only for Windows.
list(APPEND CORE_SOURCES
  actions/bitmap_data.cpp
  actions/bmp_file.cpp
  actions/import_outcome.cpp
  actions/join_texts.cpp
  actions/outgoing_forms.cpp
  actions/png_file.cpp
  actions/save_as_rules.cpp
)
list(APPEND WIN32_SOURCES
  actions/about.cpp
  actions/avatar_import.cpp
  actions/avatar_sources.cpp
  actions/context_menu.cpp
  actions/file_io.cpp
  actions/generate_texts.cpp
  actions/import_job.cpp
  actions/main_window_events.cpp
  actions/open_link.cpp
  actions/picture_out.cpp
  actions/save_as.cpp
  actions/save_picture.cpp
  actions/snapshot.cpp
)
