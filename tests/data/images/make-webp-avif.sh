#!/usr/bin/env bash
# Rebuilds the WebP and AVIF fixtures (see README.md) and the references that libwebp's and
# libheif's own tools decode from them. Needs Debian's webp, libheif-examples, imagemagick
# and apt-get source access (for webp-pixbuf-loader and kimageformats' test pictures).
set -euo pipefail
cd "$(dirname "$0")"
SRC=${KESTRUNE_CACHE:-/var/cache/kestrune}/src
WEBPSRC=$(ls -d "$SRC"/libwebp-*/ | tail -n 1)
HEIFSRC=$(ls -d "$SRC"/libheif-*/ | tail -n 1)
JPEGIMG=$(ls -d "$SRC"/libjpeg-turbo-*/ | tail -n 1)testimages
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && apt-get source -q webp-pixbuf-loader kimageformats >/dev/null)
PIXBUF=$(ls -d "$tmp"/webp-pixbuf-loader-*/)tests/data
KIMG=$(ls -d "$tmp"/kimageformats-*/)autotests/read/avif
rm -rf webp avif
mkdir -p webp avif

# WebP: libwebp's own test picture with its reference decode, the gdk-pixbuf loader's
# (lossy, lossy with alpha, animated with a loop count), and lossless, alpha and animated
# pictures made here from the other fixtures.
cp "$WEBPSRC/examples/test.webp" webp/lossy.webp
cp "$PIXBUF/t1.webp" webp/lossy-alpha-tiny.webp
cp "$PIXBUF/t3.webp" webp/anim-loop3.webp
convert "$JPEGIMG/testorig.jpg" -resize 96x72 "$tmp/photo.png"
cwebp -quiet -lossless "$tmp/photo.png" -o webp/lossless.webp
cwebp -quiet -q 80 -alpha_q 100 png/basn6a08.png -o webp/alpha-lossy.webp
cwebp -quiet -lossless png/basn6a08.png -o webp/alpha-lossless.webp
# A GIF animation (as gif/anim.gif, but every frame inside the screen, which gif2webp
# needs, and no disposal 2, which this program's GIF playback treats as 3 while WebP clears
# to transparent) and the same as a lossless WebP animation: the same frames, offsets,
# transparency, disposal and delays, so the two must play alike.
convert -loop 0 -delay 7 -dispose none -size 48x32 xc:navy \
  -dispose previous -delay 0 -page +4+3 '(' -size 16x12 gradient:red-yellow ')' \
  -dispose none -delay 12 -page +20+10 '(' -size 25x20 xc:none -fill lime -draw 'circle 12,10 12,2' ')' \
  -dispose none -delay 3 -page +0+0 '(' -size 10x30 gradient:white-blue ')' \
  -dispose previous -page +26+2 '(' -size 20x20 plasma:fractal -colors 40 ')' \
  -dispose none -page +8+8 '(' -size 12x12 xc:none -fill orange -draw 'rectangle 2,2 9,9' ')' \
  webp/anim-source.gif
gif2webp -quiet webp/anim-source.gif -o webp/anim-from-gif.webp
# A mixed animation: lossy and lossless frames, one not blended, at offsets.
convert -size 40x30 xc:'#2050a0' "$tmp/f0.png"
convert -size 40x30 xc:none -fill '#e0c020c0' -draw 'circle 20,15 20,4' "$tmp/f1.png"
convert -size 40x30 gradient:red-blue "$tmp/f2.png"
img2webp -loop 2 -d 80 -lossless "$tmp/f0.png" -lossy -q 90 "$tmp/f1.png" -d 30 -lossless "$tmp/f2.png" \
  -o webp/anim-mixed.webp
for f in webp/*.webp; do
  case "$f" in webp/anim-* | webp/cut-*) continue ;; esac
  dwebp -quiet "$f" -pam -o "${f%.webp}.pam"
done
# Cut files: each a third of its bytes.
for f in lossy lossless anim-loop3; do
  head -c $(( $(stat -c %s "webp/$f.webp") / 3 )) "webp/$f.webp" > "webp/cut-$f.webp"
done

# AVIF: kimageformats' test pictures (8-bit with and without alpha, grey, turned and
# mirrored), libheif's example, and 10- and 12-bit pictures made here with libheif's
# encoder (4:2:2 for 10 bits: Debian's libaom fails on other 10-bit layouts); the references are
# libheif's own decodes (heif-convert, dav1d), 16-bit PNGs for more than 8 bits.
for f in bw bwa rgb rgba unrotated rotated090 rotated180_left-to-right rotated270_top-to-bottom; do
  cp "$KIMG/$f.avif" avif/
done
cp "$HEIFSRC/examples/example.avif" avif/example.avif
convert "$JPEGIMG/testorig.jpg" -resize 64x48 -depth 16 "$tmp/photo16.png"
heif-enc -q 90 -b 10 -p chroma=422 "$tmp/photo16.png" -o avif/photo-10bit-422.avif >/dev/null
heif-enc -q 90 -b 12 -p chroma=420 "$tmp/photo16.png" -o avif/photo-12bit-420.avif >/dev/null
heif-enc -q 90 -b 12 -p chroma=444 png/basn6a16.png -o avif/alpha-12bit-444.avif >/dev/null
for f in avif/*.avif; do
  [ "$f" = avif/example.avif ] && continue  # a photograph: its reference would weigh 1 MB
  heif-convert -d dav1d "$f" "${f%.avif}.png" >/dev/null
done
head -c $(( $(stat -c %s avif/example.avif) / 2 )) avif/example.avif > avif/cut-example.avif
