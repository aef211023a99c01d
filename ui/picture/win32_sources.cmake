# Windows side of ui/picture/ (the decoders themselves are portable: sources.cmake).
list(APPEND WIN32_SOURCES
  ui/picture/gif_player.cpp
  ui/picture/pic_box.cpp
  ui/picture/picture_drawing.cpp
)
