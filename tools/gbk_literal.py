#!/usr/bin/env python3
"""Prints a UTF-8 text as a C++ string literal of its code page 936 (GBK) bytes.

The program keeps every text as GBK bytes; literals are written as escapes so the
sources stay plain ASCII and compile the same under MinGW and MSVC.
usage: tools/gbk_literal.py TEXT...
"""
import sys


def literal(text: str) -> str:
    out = []
    for b in text.encode("gbk"):
        if 0x20 <= b < 0x7F and chr(b) not in '"\\':
            out.append(chr(b))
        elif b == 0x0D:
            out.append("\\r")
        elif b == 0x0A:
            out.append("\\n")
        else:
            out.append("\\x%02X" % b)
    s = "".join(out)
    # A hex escape swallows following hex digits: split the literal there.
    fixed = []
    i = 0
    while i < len(s):
        fixed.append(s[i])
        if s.startswith("\\x", i) and i + 4 < len(s) + 0:
            fixed.extend(s[i + 1:i + 4])
            i += 4
            if i < len(s) and s[i] in "0123456789abcdefABCDEF":
                fixed.append('" "')
            continue
        i += 1
    return '"' + "".join(fixed) + '"'


if __name__ == "__main__":
    for t in sys.argv[1:]:
        print(f"{literal(t)}  // {t}")
