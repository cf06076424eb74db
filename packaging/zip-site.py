#!/usr/bin/python3
"""Packs the game's static site into a zip that any static web host or HTML5
game portal takes as it is: index.html at the top, every other file by its
path relative to it. The Windows build's folder is packed the same way,
zorukaminan.exe at the top (--top names the file that must be there).

    zip-site.py SITE_DIR OUT.zip
    zip-site.py --top zorukaminan.exe FOLDER OUT.zip

The same site gives the same bytes, whenever, wherever and by whomever it is
packed: the entries are sorted by path, each is stamped with the time in
SOURCE_DATE_EPOCH (which must be set: the commit's time, see
source-date-epoch.sh), every file is an ordinary file readable by all
(rw-r--r--), and nothing else of the file system (owner, other times, extra
fields) is stored.
"""

import os
import sys
import time
import zipfile
from pathlib import Path

# The oldest time a zip entry can hold (MS-DOS dates start in 1980).
ZIP_EPOCH = (1980, 1, 1, 0, 0, 0)
# rw-r--r--, a regular file, in the high half of external_attr (Unix).
REGULAR_FILE_MODE = 0o100644
UNIX = 3


def fail(message):
    print(f"zip-site: {message}", file=sys.stderr)
    sys.exit(1)


def stamp():
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not value.isdigit():
        fail(f"SOURCE_DATE_EPOCH is '{value}': set it to the commit's time in seconds")
    return max(ZIP_EPOCH, time.gmtime(int(value))[:6])


def site_files(site):
    files = []
    for path in site.rglob("*"):
        if path.is_symlink():
            fail(f"{path} is a symbolic link; the zip holds files only")
        if path.is_file():
            files.append(path.relative_to(site).as_posix())
    return sorted(files)


def main(argv):
    top = "index.html"
    if len(argv) == 5 and argv[1] == "--top":
        top = argv[2]
        argv = argv[:1] + argv[3:]
    if len(argv) != 3:
        fail("usage: zip-site.py [--top FILE] FOLDER OUT.zip")
    site, out = Path(argv[1]), Path(argv[2])
    if not (site / top).is_file():
        fail(f"{site} has no {top} at its top")
    date_time = stamp()
    with zipfile.ZipFile(out, "w") as archive:
        for name in site_files(site):
            entry = zipfile.ZipInfo(name, date_time)
            entry.create_system = UNIX
            entry.external_attr = REGULAR_FILE_MODE << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, (site / name).read_bytes(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv)
