# Files of ui/picture/core/: the portable picture core (recognition, decoders, limits, the
# byte reader, display modes, shrinking, PNG compositing, animation sources). No file here
# includes <windows.h>; it builds everywhere.
list(APPEND CORE_SOURCES
  ui/picture/core/animation_source.cpp
  ui/picture/core/area_resample.cpp
  ui/picture/core/av1_obus.cpp
  ui/picture/core/avif_coded_size.cpp
  ui/picture/core/avif_decoder.cpp
  ui/picture/core/avif_items.cpp
  ui/picture/core/bmp_decoder.cpp
  ui/picture/core/decode_cancel.cpp
  ui/picture/core/display_mode.cpp
  ui/picture/core/draw_target.cpp
  ui/picture/core/gif_animation.cpp
  ui/picture/core/gif_decoder.cpp
  ui/picture/core/icon_directory.cpp
  ui/picture/core/image_limits.cpp
  ui/picture/core/jpeg_decoder.cpp
  ui/picture/core/orientation.cpp
  ui/picture/core/pcx_decoder.cpp
  ui/picture/core/picture_decoder.cpp
  ui/picture/core/png_chunks.cpp
  ui/picture/core/png_composite.cpp
  ui/picture/core/png_decoder.cpp
  ui/picture/core/recognize.cpp
  ui/picture/core/still_preparation.cpp
  ui/picture/core/webp_animation.cpp
  ui/picture/core/webp_decoder.cpp
  ui/picture/core/webp_library.cpp
)
