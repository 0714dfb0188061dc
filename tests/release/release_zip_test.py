#!/usr/bin/env python3
"""Lists the release zip and checks it holds exactly what a user installs.

  release_zip_test.py ZIP FOLDER [--stripped NAME]... FILE...

The zip must hold FOLDER/<name> for each FILE, in that order and nothing else, with every
checksum right. Each member is the same bytes as its FILE, except a member named by
--stripped: that one is the FILE's Windows module without its debug sections and symbol
table, every other section the same at the same address (so that a crash address read
against FILE, which must keep its debug sections, is right for the shipped module).
"""

import os
import struct
import sys
import zipfile


class PeError(Exception):
    pass


def pe_layout(data):
    """The parts of a PE file the checks compare: its entry point and image base, its
    sections (name, address, size, bytes) in order, and how many COFF symbols it has (a
    stripped file may still point at an empty string table)."""
    if data[:2] != b"MZ":
        raise PeError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    coff = pe + 4
    sections, symbols_at, symbols, optional_size = struct.unpack_from("<xxHxxxxIIH", data, coff)
    optional = coff + 20
    entry, = struct.unpack_from("<I", data, optional + 16)
    image_base, = struct.unpack_from("<I", data, optional + 28)
    strings = symbols_at + 18 * symbols if symbols_at else None
    layout = []
    for i in range(sections):
        header = optional + optional_size + 40 * i
        raw_name = data[header:header + 8].rstrip(b"\0").decode("ascii", "replace")
        name = raw_name
        if raw_name.startswith("/") and strings is not None:
            # A long name lives in the string table behind the symbols.
            start = strings + int(raw_name[1:])
            name = data[start:data.index(b"\0", start)].decode("ascii", "replace")
        virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, header + 8)
        content = data[raw_at:raw_at + min(virtual_size, raw_size)] if raw_at else b""
        layout.append((name, address, virtual_size, content))
    return {"entry": entry, "image_base": image_base, "sections": layout,
            "symbols": symbols}


def is_debug(name):
    return name.startswith(".debug") or name.startswith("/")


def check_stripped(member, shipped, built, file):
    """What is wrong with the shipped module as the stripped form of the built one."""
    failures = []
    try:
        ours, theirs = pe_layout(shipped), pe_layout(built)
    except (PeError, struct.error, ValueError) as error:
        return [f"{member} or {file} is no Windows module: {error}"]
    kept = [section for section in theirs["sections"] if not is_debug(section[0])]
    debug = [section[0] for section in theirs["sections"] if is_debug(section[0])]
    if not debug or not theirs["symbols"]:
        failures.append(f"{file} has lost its debug sections or symbols; they are kept in the build")
    left = [section[0] for section in ours["sections"] if is_debug(section[0])]
    if left:
        failures.append(f"{member} still has the debug sections {left}")
    if ours["symbols"]:
        failures.append(f"{member} still has a symbol table")
    if [s[:3] for s in ours["sections"]] != [s[:3] for s in kept]:
        failures.append(f"{member} has the sections {[s[:2] for s in ours['sections']]}, "
                        f"not those of {file} without its debug sections {[s[:2] for s in kept]}")
    else:
        for (name, _, _, content), (_, _, _, original) in zip(ours["sections"], kept):
            if content != original:
                failures.append(f"{member}: section {name} is not the same as in {file}")
    if (ours["entry"], ours["image_base"]) != (theirs["entry"], theirs["image_base"]):
        failures.append(f"{member} does not start where {file} does")
    print(f"{'':>10}  {member}: {len(built) - len(shipped)} bytes of debug sections and symbols "
          f"({', '.join(debug)}) left in {file}")
    return failures


def main():
    arguments = sys.argv[1:]
    archive, folder = arguments[0], arguments[1]
    stripped = set()
    rest = arguments[2:]
    while rest and rest[0] == "--stripped":
        stripped.add(rest[1])
        rest = rest[2:]
    files = rest
    if not os.path.isfile(archive):
        print(f"release_zip_test: {archive} is missing; build the target release "
              f"(cmake --build --preset native --target release; ./run test does)", file=sys.stderr)
        return 1
    with zipfile.ZipFile(archive) as release:
        members = release.infolist()
        for member in members:
            print(f"{member.file_size:>10}  {member.filename}")
        failures = []
        names = [member.filename for member in members]
        expected = [f"{folder}/{os.path.basename(file)}" for file in files]
        if names != expected:
            failures.append(f"the zip holds {names}, not {expected}")
        damaged = release.testzip()
        if damaged is not None:
            failures.append(f"{damaged} does not match its checksum")
        for name, file in zip(expected, files):
            if name not in names:
                continue
            with open(file, "rb") as source:
                original = source.read()
            shipped = release.read(name)
            if os.path.basename(name) in stripped:
                failures += check_stripped(name, shipped, original, file)
            elif shipped != original:
                failures.append(f"{name} is not the same as {file}; make the release again")
    for failure in failures:
        print(f"release_zip_test: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
