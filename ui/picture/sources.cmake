# Files of ui/picture/ beside its portable core (ui/picture/core/): the picture box, its
# painting, animation playback and the stored pictures, for Windows only.
list(APPEND WIN32_SOURCES
  ui/picture/animation_player.cpp
  ui/picture/pic_box.cpp
  ui/picture/pic_box_paint.cpp
  ui/picture/picture.cpp
  ui/picture/picture_drawing.cpp
  ui/picture/prepared_pictures.cpp
)
