# Files of ui/picture/: CORE_SOURCES build everywhere, WIN32_SOURCES only for Windows.
list(APPEND CORE_SOURCES
  ui/picture/area_resample.cpp
  ui/picture/bmp_decoder.cpp
  ui/picture/display_mode.cpp
  ui/picture/draw_target.cpp
  ui/picture/gif_animation.cpp
  ui/picture/gif_decoder.cpp
  ui/picture/icon_directory.cpp
  ui/picture/image_limits.cpp
  ui/picture/jpeg_decoder.cpp
  ui/picture/pcx_decoder.cpp
  ui/picture/picture_decoder.cpp
  ui/picture/png_composite.cpp
  ui/picture/png_decoder.cpp
  ui/picture/recognize.cpp
)
list(APPEND WIN32_SOURCES
  ui/picture/gif_player.cpp
  ui/picture/pic_box.cpp
  ui/picture/pic_box_paint.cpp
  ui/picture/picture.cpp
  ui/picture/picture_drawing.cpp
  ui/picture/prepared_pictures.cpp
)
