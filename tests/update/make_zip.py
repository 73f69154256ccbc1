#!/usr/bin/env python3
"""make_zip.py OUT ENTRY... [-- OUT ENTRY...] writes ZIP archives, each with
its entries in the order given.

An entry is NAME=MODE:SOURCE: MODE is the octal Unix mode recorded for it,
file type included (0: the archive records no Unix mode at all); SOURCE is a
file whose bytes it holds, or "-" for none. A name ending in "/" is a folder.
For a symbolic link (type 12) SOURCE is the link's target text.
"""
import sys
import zipfile


def write(out, specs):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        for spec in specs:
            name, rest = spec.split("=", 1)
            mode, source = rest.split(":", 1)
            mode = int(mode, 8)
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_DEFLATED
            # An archive made on MS-DOS carries no Unix mode.
            info.create_system = 3 if mode else 0
            info.external_attr = mode << 16
            if mode >> 12 == 0o12:
                data = source.encode()
            elif source == "-":
                data = b""
            else:
                with open(source, "rb") as f:
                    data = f.read()
            archive.writestr(info, data)


groups = [[]]
for word in sys.argv[1:]:
    if word == "--":
        groups.append([])
    else:
        groups[-1].append(word)
for group in groups:
    write(group[0], group[1:])
