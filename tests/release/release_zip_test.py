#!/usr/bin/env python3
"""Lists the release zip and checks it holds exactly what a user installs.

  release_zip_test.py ZIP FOLDER [--stripped NAME]... [--windows NAME]...
                      [--plain-text NAME GUIDE]... [--crlf NAME SOURCE]...
                      [--names-only-members NAME]... FILE...

The zip must hold FOLDER/<name> for each FILE, in that order and nothing else, with every
checksum right. Each member is the same bytes as its FILE, except a member named by
--stripped: that one is the FILE's Windows module without its debug sections and symbol
table, every other section the same at the same address (so that a crash address read
against FILE, which must keep its debug sections, is right for the shipped module).

A member named by --windows must be a 32-bit Windows file for the i386 that imports only
DLLs every Windows provides. A member named by --plain-text must be plain text that
Notepad of Windows 98 and XP reads, laid out from GUIDE, its Markdown in UTF-8:
Windows-1252 without a byte order mark, every line ending in CR LF and at most 78
columns wide, none of the Markdown's marks left (headings' #, tables' |, code fences,
code spans' backticks, links' and pictures' brackets), and every word of the guide's
own text there. A member named by --crlf must be SOURCE with every line ending in CR LF
and nothing else changed. A member named by --names-only-members names no file that the
zip does not hold: no path of Gantrel's sources, no Markdown file, and of Gantrel's own
files only the zip's members.
"""

import os
import re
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
                "ole32.dll", "ws2_32.dll"}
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


TEXT_COLUMNS = 78
# Marks of the Markdown a plain text must not keep.
MARKDOWN_LINES = [(re.compile(r"^\s*#"), "a heading's #"), (re.compile(r"^\s*\|"), "a table's |"),
                  (re.compile(r"```"), "a code fence"), (re.compile(r"`"), "a code span's backtick"),
                  (re.compile(r"\]\("), "a link's brackets")]


def guide_words(guide_text):
    """The words of the guide's own text: its lines without the Markdown's marks, code
    and pictures, each word without the punctuation that may stand beside a mark."""
    words = []
    in_code = False
    for line in guide_text.split("\n"):
        if line.strip().startswith("```"):
            in_code = not in_code
            continue
        if in_code or re.fullmatch(r"\s*\|[-:| ]*\|\s*", line):
            continue
        line = re.sub(r"!\[[^\]]*\]\([^)]*\)", " ", line)
        line = re.sub(r"\]\([^)]*\)", " ", line)
        for word in re.findall(r"[A-Za-z\u00C0-\u00FF]{3,}", line):
            words.append(word)
    return words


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
        if len(line) > TEXT_COLUMNS:
            failures.append(f"{member}:{number}: is {len(line)} columns wide, more than {TEXT_COLUMNS}")
        text = line.decode("cp1252", "replace")
        for pattern, mark in MARKDOWN_LINES:
            if pattern.search(text):
                failures.append(f"{member}:{number}: keeps {mark} of the Markdown: {text.strip()}")
    with open(guide, encoding="utf-8") as source:
        words = guide_words(source.read())
    shown = set(re.findall(r"[A-Za-z\u00C0-\u00FF]{3,}", data.decode("cp1252", "replace")))
    lost = sorted({word for word in words if word not in shown})
    if lost:
        failures.append(f"{member} lacks words of {guide}: {lost[:10]}")
    print(f"{'':>10}  {member}: {len(lines)} lines of at most {TEXT_COLUMNS} columns ending in CR LF, "
          f"laid out from {guide}")
    return failures


def check_crlf(member, data, source):
    """What is wrong with the member as the source with its lines ending in CR LF."""
    with open(source, "rb") as stream:
        original = stream.read()
    lines = original.replace(b"\r\n", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    expected = b"".join(line + b"\r\n" for line in lines)
    print(f"{'':>10}  {member}: {len(lines)} lines of {source} ending in CR LF")
    return [] if data == expected else [f"{member} is not {source} with its lines ending in CR LF"]


# Paths of Gantrel's sources, and the names of Gantrel's own files.
SOURCE_PATH = re.compile(r"(?<![\w/.:-])(?:docs|data|tools|src|tests|sim|cmake|bench|fuzz)/[\w./-]+")
MARKDOWN_NAME = re.compile(r"(?<![\w-])[\w.-]+\.md\b")
OWN_NAME = re.compile(r"(?<![\w.-])(?:Gantrel|gantrel|INSTALL|NOTICE|LICENSE|panel|airports|airlines)"
                      r"[\w.-]*\.(?:gau|dat|exe|csv|txt|png|zip|md)\b")


def check_names(member, data, names):
    """What is wrong with the member as a text that names only the zip's files."""
    failures = []
    text = data.decode("cp1252", "replace")
    for number, line in enumerate(text.split("\r\n"), 1):
        for path in SOURCE_PATH.findall(line) + MARKDOWN_NAME.findall(line):
            failures.append(f"{member}:{number}: names {path}, which the zip does not hold")
        for name in OWN_NAME.findall(line):
            if name not in names:
                failures.append(f"{member}:{number}: names {name}, which the zip does not hold")
    return failures


def main():
    arguments = sys.argv[1:]
    archive, folder = arguments[0], arguments[1]
    stripped = set()
    windows = set()
    plain_texts = {}
    crlf_texts = {}
    names_only_members = set()
    rest = arguments[2:]
    while rest and rest[0] in ("--stripped", "--windows", "--plain-text", "--crlf", "--names-only-members"):
        if rest[0] == "--stripped":
            stripped.add(rest[1])
        elif rest[0] == "--windows":
            windows.add(rest[1])
        elif rest[0] == "--names-only-members":
            names_only_members.add(rest[1])
        else:
            (plain_texts if rest[0] == "--plain-text" else crlf_texts)[rest[1]] = rest[2]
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
            if base in crlf_texts:
                failures += check_crlf(name, shipped, crlf_texts[base])
            if base in windows:
                failures += check_windows(name, shipped)
            if base in plain_texts:
                failures += check_plain_text(name, shipped, plain_texts[base])
            if base in names_only_members:
                failures += check_names(name, shipped, {os.path.basename(member) for member in names} |
                                        {os.path.basename(archive)})
        for name in sorted(stripped | windows | set(plain_texts) | set(crlf_texts) | names_only_members):
            if f"{folder}/{name}" not in names:
                failures.append(f"{name} is to be checked but is not in the zip")
    for failure in failures:
        print(f"release_zip_test: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
