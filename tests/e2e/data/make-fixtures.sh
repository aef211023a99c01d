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

# Pictures as phones and browsers give them (Debian's webp and libheif-examples): a JPEG
# stored sideways (left half orange, right half violet) with Exif orientation 6, which
# shows it upright as orange over violet; a lossy WebP; a WebP whose bottom half is fully
# transparent; an animated WebP of two frames; an AVIF.
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
convert -size 48x16 xc:'#ff8000' xc:'#8000ff' -append +repage -rotate -90 -quality 95 \
  -sampling-factor 1x1 -strip "$tmp/sideways.jpg"
python3 - "$tmp/sideways.jpg" halves-turned.jpg <<'PY'
import struct, sys
jpeg = open(sys.argv[1], 'rb').read()
assert jpeg[:2] == b'\xff\xd8'
# TIFF, little-endian: IFD0 at 8 with one entry, Orientation (0x0112), SHORT, 1, value 6.
tiff = b'II*\x00' + struct.pack('<I', 8) + struct.pack('<H', 1) + struct.pack('<HHIHH', 0x0112, 3, 1, 6, 0) + struct.pack('<I', 0)
app1 = b'Exif\x00\x00' + tiff
open(sys.argv[2], 'wb').write(jpeg[:2] + b'\xff\xe1' + struct.pack('>H', len(app1) + 2) + app1 + jpeg[2:])
PY
# Halves of whole 16-row macroblocks, so the chroma of one does not reach into the other.
convert -size 48x16 xc:'#ff0080' xc:'#00ff80' -append +repage PNG24:"$tmp/lossy.png"
cwebp -quiet -q 100 "$tmp/lossy.png" -o halves.webp
convert -size 40x15 xc:'#2040ff' xc:'#00000000' -append +repage PNG32:"$tmp/alpha.png"
cwebp -quiet -lossless "$tmp/alpha.png" -o halves-alpha.webp
convert -size 36x12 xc:'#c0c000' xc:'#0040c0' -append +repage PNG24:"$tmp/frame1.png"
convert -size 36x12 xc:'#c000c0' xc:'#00c040' -append +repage PNG24:"$tmp/frame2.png"
img2webp -loop 0 -lossless -d 200 "$tmp/frame1.png" "$tmp/frame2.png" -o halves-anim.webp
convert -size 48x16 xc:'#40c0ff' xc:'#a02000' -append +repage -depth 8 PNG24:"$tmp/avif.png"
heif-enc -q 95 -p chroma=444 "$tmp/avif.png" -o halves.avif >/dev/null
