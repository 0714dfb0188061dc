#!/usr/bin/env python3
"""Lists the release zip and checks it holds exactly what a user installs.

  release_zip_test.py ZIP FOLDER [--stripped NAME]... [--windows NAME]...
                      [--plain-text NAME GUIDE]... FILE...

The zip must hold FOLDER/<name> for each FILE, in that order and nothing else, with every
checksum right. Each member is the same bytes as its FILE, except a member named by
--stripped: that one is the FILE's Windows module without its debug sections and symbol
table, every other section the same at the same address (so that a crash address read
against FILE, which must keep its debug sections, is right for the shipped module).

A member named by --windows must be a 32-bit Windows file for the i386 that imports only
DLLs every Windows provides. A member named by --plain-text must be plain text that
Notepad of Windows 98 and XP reads: Windows-1252 without a byte order mark, every line
ending in CR LF, and the lines of GUIDE, its Markdown in UTF-8, one for one.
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


PE32_I386 = 0x14C
PE32_MAGIC = 0x10B
# DLLs of every Windows from XP on, the simulator's own systems.
WINDOWS_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "msvcrt.dll", "shell32.dll",
                "ole32.dll"}
# Bytes that Windows-1252 leaves undefined.
UNDEFINED_IN_1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D}


def rva_offset(data, sections_at, sections, rva):
    for i in range(sections):
        header = sections_at + 40 * i
        virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, header + 8)
        if address <= rva < address + max(virtual_size, raw_size):
            return rva - address + raw_at
    raise PeError(f"address 0x{rva:X} is in no section")


def windows_file(data):
    """The machine, the optional header's magic and the imported DLLs of a PE file."""
    if data[:2] != b"MZ":
        raise PeError("no MZ header")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    machine, sections = struct.unpack_from("<HH", data, pe + 4)
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    sections_at = optional + optional_size
    dlls = []
    if magic == PE32_MAGIC:
        import_rva = struct.unpack_from("<I", data, optional + 96 + 8)[0]
        if import_rva:
            at = rva_offset(data, sections_at, sections, import_rva)
            while True:
                name_rva = struct.unpack_from("<I", data, at + 12)[0]
                if name_rva == 0:
                    break
                start = rva_offset(data, sections_at, sections, name_rva)
                dlls.append(data[start:data.index(b"\0", start)].decode("ascii", "replace"))
                at += 20
    return machine, magic, dlls


def check_windows(member, data):
    """What is wrong with the member as a Windows file a user runs."""
    try:
        machine, magic, dlls = windows_file(data)
    except (PeError, struct.error, ValueError) as error:
        return [f"{member} is no Windows file: {error}"]
    failures = []
    if machine != PE32_I386 or magic != PE32_MAGIC:
        failures.append(f"{member} is not a 32-bit file for the i386 (machine 0x{machine:X}, magic 0x{magic:X})")
    if "kernel32.dll" not in [dll.lower() for dll in dlls]:
        failures.append(f"{member} imports {dlls}, not even kernel32.dll: its import table was not read")
    for dll in dlls:
        if dll.lower() not in WINDOWS_DLLS:
            failures.append(f"{member} imports {dll}, which Windows does not provide")
    print(f"{'':>10}  {member}: i386, imports {', '.join(dlls)}")
    return failures


def check_plain_text(member, data, guide):
    """What is wrong with the member as the Notepad text of the Markdown guide."""
    failures = []
    if data.startswith(b"\xEF\xBB\xBF"):
        failures.append(f"{member} starts with a UTF-8 byte order mark, which Notepad of Windows 98 shows")
    if not data.endswith(b"\r\n"):
        failures.append(f"{member} does not end its last line in CR LF")
    lines = data.split(b"\r\n")[:-1] if data.endswith(b"\r\n") else data.split(b"\r\n")
    for number, line in enumerate(lines, 1):
        if b"\n" in line or b"\r" in line:
            failures.append(f"{member}:{number}: has a line end that is not CR LF")
        undefined = [byte for byte in line if byte in UNDEFINED_IN_1252]
        if undefined:
            failures.append(f"{member}:{number}: has bytes {undefined} that Windows-1252 leaves undefined")
    with open(guide, encoding="utf-8") as source:
        guide_lines = source.read().split("\n")
    if guide_lines and guide_lines[-1] == "":
        guide_lines.pop()
    if len(lines) != len(guide_lines):
        failures.append(f"{member} has {len(lines)} lines, {guide} {len(guide_lines)}: make the release again")
    else:
        for number, (line, source_line) in enumerate(zip(lines, guide_lines), 1):
            # A line the code page holds as it is is the same; the others are folded
            # (tools/release/plain_text.h, whose tests show how).
            try:
                same = source_line.encode("cp1252")
            except UnicodeEncodeError:
                continue
            if line != same:
                failures.append(f"{member}:{number} is not line {number} of {guide}")
    print(f"{'':>10}  {member}: {len(lines)} lines ending in CR LF, from {guide}")
    return failures


def main():
    arguments = sys.argv[1:]
    archive, folder = arguments[0], arguments[1]
    stripped = set()
    windows = set()
    plain_texts = {}
    rest = arguments[2:]
    while rest and rest[0] in ("--stripped", "--windows", "--plain-text"):
        if rest[0] == "--stripped":
            stripped.add(rest[1])
        elif rest[0] == "--windows":
            windows.add(rest[1])
        else:
            plain_texts[rest[1]] = rest[2]
            rest = rest[1:]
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
            base = os.path.basename(name)
            if base in stripped:
                failures += check_stripped(name, shipped, original, file)
            elif shipped != original:
                failures.append(f"{name} is not the same as {file}; make the release again")
            if base in windows:
                failures += check_windows(name, shipped)
            if base in plain_texts:
                failures += check_plain_text(name, shipped, plain_texts[base])
        for name in sorted(stripped | windows | set(plain_texts)):
            if f"{folder}/{name}" not in names:
                failures.append(f"{name} is to be checked but is not in the zip")
    for failure in failures:
        print(f"release_zip_test: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
