#!/usr/bin/env bash
# Rebuilds the picture fixtures from the unpacked Debian sources of libpng, libjpeg-turbo
# and giflib (see README.md). Needs ImageMagick's convert and python3.
set -euo pipefail
cd "$(dirname "$0")"
SRC=${KESTRUNE_CACHE:-/var/cache/kestrune}/src
PNGSUITE=$SRC/libpng/contrib/pngsuite
JPEGIMG=$SRC/libjpeg-turbo/testimages
GIFPIC=$SRC/giflib/pic
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p png jpeg gif bmp pcx icon crashers

# PNG: the part of PngSuite that libpng ships, a few of libpng's own test pictures and
# its malformed ones (contrib/testpngs/crashers).
for f in basn0g01 basn0g02 basn0g04 basn0g08 basn0g16 basn2c08 basn2c16 basn3p01 basn3p02 \
         basn3p04 basn3p08 basn4a08 basn4a16 basn6a08 basn6a16 ibasn0g08 ibasn3p08 ibasn6a08 \
         ftbbn3p08 ftbrn2c08 ftp1n3p08 iftbwn0g16; do
  cp "$PNGSUITE/$f.png" png/
done
cp "$PNGSUITE"/interlaced/ibasn0g01.png "$PNGSUITE"/interlaced/ibasn3p04.png png/
for f in rgb-alpha-8 rgb-alpha-16-linear palette-4-tRNS gray-alpha-8-1.8 rgb-16-1.8; do
  cp "$SRC/libpng/contrib/testpngs/$f.png" png/
done
mkdir -p png/malformed
for f in badadler badcrc huge_IDAT bad_iCCP huge_iCCP_chunk; do
  cp "$SRC/libpng/contrib/testpngs/crashers/$f.png" png/malformed/
done

# JPEG: libjpeg-turbo's test pictures (baseline, progressive, arithmetic, 12-bit), and a
# grey and an Adobe CMYK picture made from the baseline one.
cp "$JPEGIMG"/testorig.jpg "$JPEGIMG"/testimgint.jpg "$JPEGIMG"/testimgari.jpg \
   "$JPEGIMG"/testorig12.jpg jpeg/
convert "$JPEGIMG/testorig.jpg" -resize 64x48 -colorspace gray -quality 90 jpeg/grey.jpg
convert "$JPEGIMG/testorig.jpg" -resize 64x48 -colorspace CMYK -quality 95 jpeg/cmyk.jpg
convert "$JPEGIMG/testorig.jpg" -resize 64x48 -quality 100 jpeg/cmyk-source.png

# GIF: giflib's pictures, and two made animations with offsets, clipping, local colour
# tables, transparency, disposal 2 and 3 and delay 0 (one of them interlaced).
cp "$GIFPIC"/treescap.gif "$GIFPIC"/treescap-interlaced.gif "$GIFPIC"/gifgrid.gif \
   "$GIFPIC"/x-trans.gif "$GIFPIC"/porsche.gif "$GIFPIC"/fire.gif "$GIFPIC"/welcome2.gif gif/
anim=(-loop 0 -delay 7 -dispose none -size 48x32 xc:navy
  -dispose previous -delay 0 -page +4+3 '(' -size 16x12 gradient:red-yellow ')'
  -dispose background -delay 12 -page +30+20 '(' -size 25x20 xc:none -fill lime -draw 'circle 12,10 12,2' ')'
  -dispose none -delay 3 -page +0+0 '(' -size 10x30 gradient:white-blue ')'
  -dispose previous -page +40+2 '(' -size 20x20 plasma:fractal -colors 40 ')'
  -dispose none -page +8+8 '(' -size 12x12 xc:none -fill orange -draw 'rectangle 2,2 9,9' ')')
convert "${anim[@]}" gif/anim.gif
convert "${anim[@]}" -interlace GIF gif/anim-interlaced.gif

# BMP: every supported depth, RLE and bit fields (unsupported), V5 headers with a
# colour table, and top-down copies made by flipping the rows and negating the height.
convert "$JPEGIMG/testorig.jpg" -resize '37x26!' "$tmp/src.png"
cp "$tmp/src.png" bmp/source.png
convert "$tmp/src.png" -colors 2 -type palette -compress none bmp3:bmp/bpp1.bmp
convert "$tmp/src.png" -colors 16 -type palette -compress none bmp3:bmp/bpp4.bmp
convert "$tmp/src.png" -colors 200 -type palette -compress none bmp3:bmp/bpp8.bmp
convert "$tmp/src.png" -colors 200 -type palette bmp3:bmp/rle8.bmp
convert "$tmp/src.png" -type truecolor bmp3:bmp/bpp24.bmp
convert "$tmp/src.png" -alpha set -define bmp3:alpha=true bmp3:bmp/bpp32.bmp
convert "$tmp/src.png" -alpha set bmp:bmp/v5-bitfields32.bmp
convert "$tmp/src.png" -define bmp:subtype=RGB565 bmp:bmp/v5-bitfields16.bmp
convert "$tmp/src.png" -colors 100 -type palette -compress none bmp:bmp/v5-bpp8.bmp
convert "$tmp/src.png" -colors 12 -type palette -compress none bmp:bmp/v5-bpp4.bmp
python3 - bmp/bpp24.bmp bmp/topdown24.bmp bmp/bpp8.bmp bmp/topdown8.bmp <<'PY'
import struct, sys
args = sys.argv[1:]
for src, dst in zip(args[::2], args[1::2]):
    d = bytearray(open(src, 'rb').read())
    off, = struct.unpack_from('<I', d, 10)
    w, h = struct.unpack_from('<ii', d, 18)
    bpp, = struct.unpack_from('<H', d, 28)
    stride = (w * bpp + 31) // 32 * 4
    rows = [d[off + i * stride: off + (i + 1) * stride] for i in range(h)]
    struct.pack_into('<i', d, 22, -h)
    d[off:off + h * stride] = b''.join(reversed(rows))
    open(dst, 'wb').write(d)
PY

# PCX: 256 colours from convert; convert writes no 1-bit PCX, so the monochrome one is
# RLE-coded here from a PBM (version 3, as the recogniser wants), with a run that would
# cross the end of a line cut there.
convert "$tmp/src.png" -colors 200 -type palette pcx:pcx/colour256.pcx
convert "$tmp/src.png" -type truecolor pcx:pcx/planes3.pcx
convert "$tmp/src.png" -monochrome "$tmp/mono.pbm"
convert "$tmp/mono.pbm" pcx/mono-source.png
python3 - "$tmp/mono.pbm" pcx/mono.pcx <<'PY'
import struct, sys
src, dst = sys.argv[1:]
data = open(src, 'rb').read()
parts = data.split(maxsplit=3)              # P4, width, height, bits
w, h, bits = int(parts[1]), int(parts[2]), parts[3]
bpl = (w + 7) // 8
bpl += bpl & 1                              # PCX lines are an even number of bytes
out = bytearray()
for y in range(h):
    line = bytes(b ^ 0xFF for b in bits[y * ((w + 7) // 8):(y + 1) * ((w + 7) // 8)])
    line += b'\xff' * (bpl - len(line))     # PBM 1 is black; PCX 1 is white
    i = 0
    while i < len(line):
        n = 1
        while i + n < len(line) and line[i + n] == line[i] and n < 63:
            n += 1
        if n > 1 or line[i] >= 0xC0:
            out += bytes([0xC0 + n, line[i]])
        else:
            out.append(line[i])
        i += n
header = bytearray(128)
header[0:4] = bytes([0x0A, 3, 1, 1])
struct.pack_into('<hhhh', header, 4, 0, 0, w - 1, h - 1)
header[65] = 1
struct.pack_into('<H', header, 66, bpl)
open(dst, 'wb').write(header + out)
PY

# Icons: three images with the 32 x 32, 16-colour one in the middle; only true-colour
# images; and a PNG image as the last entry.
convert "$tmp/src.png" -resize '32x32!' -colors 16 -type palette \
  -define icon:auto-resize=48,32,16 icon/mixed.ico
convert "$tmp/src.png" -define icon:auto-resize=32,16,24 icon/truecolour.ico
convert -size 256x256 gradient:navy-gold -define icon:auto-resize=16,256 icon/png-last.ico

# Reference pixels for PCX from ImageMagick's own PCX reader.
convert pcx/colour256.pcx png:pcx/colour256.png

# WebP and AVIF, with the references their libraries decode.
"$(dirname "$0")/make-webp-avif.sh"
