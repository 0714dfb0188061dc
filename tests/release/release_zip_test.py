#!/usr/bin/env python3
"""Lists the release zip and checks it holds exactly what a user installs, byte for byte.

  release_zip_test.py ZIP FOLDER FILE...

The zip must hold FOLDER/<name> for each FILE, in that order and nothing else, each
the same bytes as FILE, with every checksum right.
"""

import os
import sys
import zipfile


def main():
    archive, folder, files = sys.argv[1], sys.argv[2], sys.argv[3:]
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
                if release.read(name) != source.read():
                    failures.append(f"{name} is not the same as {file}; make the release again")
    for failure in failures:
        print(f"release_zip_test: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
