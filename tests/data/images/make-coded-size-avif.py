#!/usr/bin/env python3
"""Makes AVIF files that declare one size (ispe) and code another: avif/rgb.avif (32 x 32,
a reduced still-picture sequence header) with its AV1 sequence header rewritten to a larger
frame, the OBU, mdat and iloc sizes mended. dav1d then allocates and decodes the larger
frame from the original 32 x 32 tile data. Writes avif/codes-WxH.avif for each size, or
into the folder given with --into."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def bits_of(data):
    return [(b >> (7 - i)) & 1 for b in data for i in range(8)]


def bytes_of(bits):
    bits = bits + [0] * (-len(bits) % 8)
    return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def number(bits, at, n):
    return int("".join(map(str, bits[at:at + n])), 2), at + n


def rewrite_sequence_header(payload, width, height):
    bits = bits_of(payload)
    while bits[-1] == 0:  # trailing bits: a one, then zeros to the byte's end
        bits.pop()
    bits.pop()
    at = 0
    _, at = number(bits, at, 3)  # seq_profile
    _, at = number(bits, at, 1)  # still_picture
    reduced, at = number(bits, at, 1)
    assert reduced == 1, "the fixture's source has a reduced still-picture header"
    _, at = number(bits, at, 5)  # seq_level_idx
    wbits, at = number(bits, at, 4)
    hbits, at = number(bits, at, 4)
    at += wbits + 1 + hbits + 1
    field = lambda v, n: [(v >> (n - 1 - i)) & 1 for i in range(n)]
    new_wbits, new_hbits = max(width - 1, 1).bit_length(), max(height - 1, 1).bit_length()
    head = bits[:10] + field(new_wbits - 1, 4) + field(new_hbits - 1, 4)
    head += field(width - 1, new_wbits) + field(height - 1, new_hbits)
    return bytes_of(head + bits[at:] + [1])


def make(width, height, into=os.path.join(HERE, "avif")):
    data = bytearray(open(os.path.join(HERE, "avif", "rgb.avif"), "rb").read())
    mdat = data.index(b"mdat") - 4
    iloc = data.index(b"iloc") - 4
    mdat_size = struct.unpack(">I", data[mdat:mdat + 4])[0]
    body = mdat + 8
    # OBUs: a temporal delimiter, then the sequence header (type 1, with a one-byte size).
    assert data[body:body + 2] == b"\x12\x00" and data[body + 2] == 0x0A
    old_size = data[body + 3]
    assert old_size < 0x80
    old = bytes(data[body + 4:body + 4 + old_size])
    new = rewrite_sequence_header(old, width, height)
    delta = len(new) - len(old)
    data[body + 3:body + 4 + old_size] = bytes([len(new)]) + new
    struct.pack_into(">I", data, mdat, mdat_size + delta)
    # iloc version 0, offset and length of 4 bytes, no base offset: one item, one extent.
    assert data[iloc + 8] == 0 and data[iloc + 12:iloc + 14] == b"\x44\x00"
    length_at = iloc + 8 + 4 + 2 + 2 + 2 + 2 + 2 + 4
    length = struct.unpack(">I", data[length_at:length_at + 4])[0]
    struct.pack_into(">I", data, length_at, length + delta)
    name = os.path.join(into, "codes-%dx%d.avif" % (width, height))
    open(name, "wb").write(bytes(data))
    return name


if __name__ == "__main__":
    args = sys.argv[1:]
    into = os.path.join(HERE, "avif")
    if args[:1] == ["--into"]:
        into, args = args[1], args[2:]
    for size in args or ["16384x16384", "2048x1536"]:
        w, h = map(int, size.split("x"))
        print(make(w, h, into))
