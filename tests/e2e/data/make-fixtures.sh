#!/usr/bin/env bash
# Makes the small pictures that the drop tests use (needs ImageMagick). Each is split into a
# top and a bottom half of plain colours, so a captured avatar shows whether the picture was
# decoded the right way up; the sizes differ from the 54x56 avatar box, so it is stretched.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 40x15 xc:'#ff0000' xc:'#0000ff' -append +repage PNG24:halves.png
# JPEG blocks of 16 rows: each half is whole blocks, so the colours stay plain.
convert -size 48x16 xc:'#ffff00' xc:'#000000' -append +repage -quality 95 -sampling-factor 1x1 halves.jpg
convert -size 30x20 xc:'#00ff00' xc:'#ffffff' -append +repage BMP3:halves.bmp
convert -delay 20 -size 36x12 \( xc:'#00ffff' xc:'#ff0000' -append \) \
  \( xc:'#ff00ff' xc:'#00ff00' -append \) +repage -loop 0 halves.gif
printf 'Not a picture: the avatar must stay as it was.\r\n' > notes.txt
