# Files of ui/exchange/: the ways pictures and files come in and go out (the drop target,
# the data objects, the clipboard, the order of the offered formats, the drag source).
# CORE_SOURCES build everywhere, WIN32_SOURCES only for Windows.
list(APPEND CORE_SOURCES
  ui/exchange/drop_files_block.cpp
  ui/exchange/drop_reading.cpp
  ui/exchange/drop_rules.cpp
  ui/exchange/offered_pictures.cpp
  ui/exchange/outgoing_picture.cpp
  ui/exchange/piece_copy.cpp
)
list(APPEND WIN32_SOURCES
  ui/exchange/clipboard_picture.cpp
  ui/exchange/clipboard_session.cpp
  ui/exchange/clipboard_text.cpp
  ui/exchange/drag_out.cpp
  ui/exchange/drop_target.cpp
  ui/exchange/drop_target_object.cpp
  ui/exchange/picture_data_copy.cpp
  ui/exchange/picture_data_object.cpp
  ui/exchange/received_medium.cpp
)
