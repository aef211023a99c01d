#!/usr/bin/env python3
"""Writes small hostile seeds for the fuzz targets into the folder given, the same bytes on
every run: one file of each kind that once broke the import budget or ran long, made small.

  FOLDER/files/  image files as dropped (PNG, AVIF, GIF, JPEG, WebP)
  FOLDER/dib/    bitmap data after the byte that keeps alpha (fuzz_bitmap_data's layout)
  FOLDER/drop/   offered formats and their bytes (fuzz_drop_data's layout)
  FOLDER/file-group/  a virtual-file list (fuzz_file_group's layout)
"""
import os
import struct
import sys
import zlib


def chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))


def png(width=4, height=4, ancillary=b""):
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
    rows = b"".join(b"\0" + bytes((x * 40 + y * 20) & 0xFF for x in range(width)) for y in range(height))
    return b"\x89PNG\r\n\x1a\n" + header + ancillary + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def png_text_before_data():
    """Compressed text that inflates to far more than the file (zTXt, iTXt), ahead of IDAT."""
    text = zlib.compress(b"\0" * 200000, 9)
    ancillary = b""
    for i in range(8):
        ancillary += chunk(b"zTXt", b"Comment%d\0\0" % i + text)
        ancillary += chunk(b"iTXt", b"Note%d\0\1\0\0\0" % i + text)
    return png(ancillary=ancillary)


def box(kind, payload):
    return struct.pack(">I4s", 8 + len(payload), kind) + payload


def full_box(kind, version, flags, payload):
    return box(kind, struct.pack(">I", version << 24 | flags) + payload)


def avif_grid(avif, rows=8, columns=8, declared=64):
    """rgb.avif's one tile named rows x columns times by a grid whose ispe says declared^2."""
    tile_properties = avif[184:251]  # ispe, pixi, av1C, colr of the 32 x 32 tile
    tile_offset, tile_length = struct.unpack(">II", avif[120:128])
    tile = avif[tile_offset:tile_offset + tile_length]
    grid = struct.pack(">BBBBHH", 0, 0, rows - 1, columns - 1, 32 * columns, 32 * rows)
    ftyp = avif[0:32]
    hdlr = avif[44:84]
    pitm = full_box(b"pitm", 0, 0, struct.pack(">H", 1))
    infe = (full_box(b"infe", 2, 0, struct.pack(">HH4s", 1, 0, b"grid") + b"\0") +
            full_box(b"infe", 2, 1, struct.pack(">HH4s", 2, 0, b"av01") + b"\0"))
    iinf = full_box(b"iinf", 0, 0, struct.pack(">H", 2) + infe)
    refs = [2] * (rows * columns)
    iref = full_box(b"iref", 0, 0, box(b"dimg", struct.pack(">HH", 1, len(refs)) + struct.pack(">%dH" % len(refs), *refs)))
    grid_ispe = full_box(b"ispe", 0, 0, struct.pack(">II", declared, declared))
    ipco = box(b"ipco", tile_properties + grid_ispe)  # properties 1-4 the tile's, 5 the grid's
    ipma = full_box(b"ipma", 0, 0, struct.pack(">I", 2) + struct.pack(">HB", 1, 1) + bytes([5]) +
                    struct.pack(">HB", 2, 4) + bytes([1, 2, 0x83, 4]))
    iprp = box(b"iprp", ipco + ipma)

    def meta_with(grid_at, tile_at):
        iloc = full_box(b"iloc", 0, 0, bytes([0x44, 0x00]) + struct.pack(">H", 2) +
                        struct.pack(">HHHII", 1, 0, 1, grid_at, len(grid)) +
                        struct.pack(">HHHII", 2, 0, 1, tile_at, len(tile)))
        return full_box(b"meta", 0, 0, hdlr + pitm + iloc + iinf + iref + iprp)

    data_at = len(ftyp) + len(meta_with(0, 0)) + 8
    return ftyp + meta_with(data_at, data_at + len(grid)) + box(b"mdat", grid + tile)


def noise(count, seed=12345):
    out = bytearray()
    for _ in range(count):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(seed >> 16 & 0xFF)
    return bytes(out)


def dibv5_noise(width=16, height=16):
    """A 32-bit DIBV5 with an alpha mask and noise for pixels."""
    header = struct.pack("<IiiHHIIiiII", 124, width, height, 1, 32, 3, width * height * 4, 2835, 2835, 0, 0)
    header += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += b"sRGB" + bytes(36) + bytes(12) + struct.pack("<IIII", 4, 0, 0, 0)
    return header + noise(width * height * 4)


def dib_1bit(width=64, height=64):
    """A 1-bit DIB: two colours, rows of alternating bits."""
    stride = (width + 31) // 32 * 4
    header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, stride * height, 2835, 2835, 2, 2)
    colours = struct.pack("<II", 0x00000000, 0x00FFFFFF)
    return header + colours + b"".join(bytes([0x55 if y % 2 else 0xAA]) * stride for y in range(height))


def lzw(pixels):
    """LZW data of minimum code size 2 that stays at 3-bit codes: a clear code every two pixels."""
    codes = []
    for i in range(0, len(pixels), 2):
        codes += [4] + list(pixels[i:i + 2])
    codes.append(5)
    value = sum(code << (3 * i) for i, code in enumerate(codes))
    data = value.to_bytes((3 * len(codes) + 7) // 8, "little")
    return b"\2" + b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255)) + b"\0"


def gif_image(left, top, width, height, pixels):
    return b"," + struct.pack("<HHHHB", left, top, width, height, 0) + lzw(pixels)


def gif(width, height, body):
    screen = b"GIF89a" + struct.pack("<HHBBB", width, height, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff"
    return screen + body


def gif_huge_frame():
    """Frames of 65000 x 65000 lying off a 4 x 4 screen, looping."""
    loop = b"!\xff\x0bNETSCAPE2.0\x03\x01\0\0\0"
    delay = b"!\xf9\x04\x00\x01\x00\x00\x00"
    return gif(4, 4, loop + (delay + gif_image(100, 100, 65000, 65000, bytes(64))) * 2 + b";")


def gif_one_frame_trailing_byte():
    """One frame, then one byte that is neither a block nor the trailer."""
    return gif(4, 4, gif_image(0, 0, 4, 4, bytes(i & 1 for i in range(16))) + b"\0")


def jpeg_segment(marker, payload):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


def jpeg_tables():
    quant = jpeg_segment(0xDB, b"\0" + b"\1" * 64)
    one_code = b"\1" + b"\0" * 15 + b"\0"  # one code of one bit, for symbol 0
    return quant, jpeg_segment(0xC4, b"\x00" + one_code + b"\x10" + one_code)


def jpeg_many_app1(count=300):
    """An 8 x 8 grey baseline JPEG behind many APP1 segments."""
    quant, huffman = jpeg_tables()
    app1 = b"".join(jpeg_segment(0xE1, b"Note\0" + bytes([i & 0xFF]) * 32) for i in range(count))
    frame = jpeg_segment(0xC0, struct.pack(">BHHB", 8, 8, 8, 1) + b"\1\x11\0")
    scan = jpeg_segment(0xDA, b"\1\1\0\0\x3f\0") + b"\x3f"  # DC 0, end of block
    return b"\xff\xd8" + app1 + quant + huffman + frame + scan + b"\xff\xd9"


def jpeg_repeated_scan(repeats=500):
    """An 8 x 8 progressive JPEG whose one DC scan comes again and again."""
    quant, huffman = jpeg_tables()
    frame = jpeg_segment(0xC2, struct.pack(">BHHB", 8, 8, 8, 1) + b"\1\x11\0")
    scan = jpeg_segment(0xDA, b"\1\1\0\0\0\0") + b"\x7f"  # DC difference 0
    return b"\xff\xd8" + quant + huffman + frame + scan * repeats + b"\xff\xd9"


def riff_chunk(kind, payload):
    return kind + struct.pack("<I", len(payload)) + payload + b"\0" * (len(payload) & 1)


def vp8l_1x1():
    """A lossless 1 x 1 picture: every prefix code a single symbol, so the pixel takes no bits."""
    bits = [0] * 32  # width - 1, height - 1, alpha used, version
    bits += [0, 0, 0]  # no transform, no colour cache, no meta prefix codes
    for symbol in (0x80, 0x40, 0x20, 0xFF, 0):  # green, red, blue, alpha, distance
        bits += [1, 0, 1] + [symbol >> i & 1 for i in range(8)]
    bits += [0] * (-len(bits) % 8)
    return b"\x2f" + bytes(sum(bits[i + j] << j for j in range(8)) for i in range(0, len(bits), 8))


def webp_many_frames(count=300):
    """An animation of many 1 x 1 frames, 10 ms each."""
    vp8x = riff_chunk(b"VP8X", struct.pack("<I", 0x02) + (0).to_bytes(3, "little") + (0).to_bytes(3, "little"))
    anim = riff_chunk(b"ANIM", struct.pack("<IH", 0xFFFFFFFF, 0))
    frame = riff_chunk(b"ANMF", bytes(6) + bytes(6) + (10).to_bytes(3, "little") + b"\0" +
                       riff_chunk(b"VP8L", vp8l_1x1()))
    body = b"WEBP" + vp8x + anim + frame * count
    return b"RIFF" + struct.pack("<I", len(body)) + body


def file_group(names, wide=True):
    """A FileGroupDescriptor: the second entry a folder, each with its size."""
    block = struct.pack("<I", len(names))
    for i, (name, size) in enumerate(names):
        record = struct.pack("<I", 0x44) + bytes(32) + struct.pack("<I", 0x10 if i == 1 else 0) + bytes(24)
        record += struct.pack("<II", 0, size)
        encoded = name.encode("utf-16-le" if wide else "ascii")
        block += record + encoded + bytes(260 * (2 if wide else 1) - len(encoded))
    return block


def drop(offered, descriptor=b"", png_bytes=b"", dibv5=b"", dib=b"", contents=()):
    """fuzz_drop_data's layout: the offered formats' bits, then each piece behind its length."""
    pieces = (descriptor, png_bytes, dibv5, dib) + tuple(contents)
    return bytes([offered]) + b"".join(struct.pack("<H", len(p)) + p for p in pieces)


VIRTUAL, PNG, DIBV5, DIB = 1, 2, 4, 8


def main(folder):
    here = os.path.dirname(os.path.abspath(__file__))
    avif = open(os.path.join(here, "..", "tests", "data", "images", "avif", "rgb.avif"), "rb").read()
    files = {
        "png-text-before-data.png": png_text_before_data(),
        "avif-grid-one-tile.avif": avif_grid(avif),
        "gif-huge-frame-off-screen.gif": gif_huge_frame(),
        "gif-one-frame-trailing-byte.gif": gif_one_frame_trailing_byte(),
        "jpeg-many-app1.jpg": jpeg_many_app1(),
        "jpeg-repeated-scan.jpg": jpeg_repeated_scan(),
        "webp-many-frames.webp": webp_many_frames(),
    }
    dibs = {"dibv5-noise": (1, dibv5_noise()), "dib-1bit": (0, dib_1bit())}
    picture = files["png-text-before-data.png"]
    descriptor = file_group([("notes.txt", 12), ("folder", 0), ("picture.png", len(picture))])
    drops = {
        "file-group": drop(VIRTUAL | PNG, descriptor, png_bytes=png(), contents=(b"not a picture", b"", picture)),
        "dibv5-noise": drop(DIBV5 | DIB, dibv5=dibv5_noise(), dib=dib_1bit()),
        "dib-1bit": drop(DIB, dib=dib_1bit()),
    }
    for name, data in files.items():
        drops["png-format-" + name] = drop(PNG, png_bytes=data)
    out = {os.path.join("files", k): v for k, v in files.items()}
    out.update({os.path.join("dib", k): bytes([alpha]) + v for k, (alpha, v) in dibs.items()})
    out.update({os.path.join("drop", k): v for k, v in drops.items()})
    out[os.path.join("file-group", "three-entries")] = descriptor
    for name, data in out.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
