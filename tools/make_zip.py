#!/usr/bin/env python3
"""Writes a zip archive whose bytes depend only on the files put in it and one given time: the
files of FOLDER (no subfolders) under the top folder TOP, in name order, each stamped with the
time EPOCH (seconds since 1970, taken as UTC), with plain MS-DOS attributes and no extra fields,
deflated at level 9. So the same files and time give the same archive on any machine, whatever
its time zone, umask or the files' own times.

Usage: make_zip.py ZIP TOP FOLDER EPOCH"""
import os
import sys
import time
import zipfile

ZIP_EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC: a zip time cannot be earlier
ARCHIVE_ATTRIBUTE = 0x20  # FILE_ATTRIBUTE_ARCHIVE, what Windows' own zip folders write


def main(argv):
    if len(argv) != 5:
        sys.exit(__doc__)
    zip_path, top, folder, epoch = argv[1], argv[2], argv[3], int(argv[4])
    stamp = time.gmtime(max(epoch, ZIP_EARLIEST))[:6]

    names = sorted(os.listdir(folder))
    for name in names:
        if not os.path.isfile(os.path.join(folder, name)):
            sys.exit(f"make_zip.py: {name} in {folder} is not a file")

    partial = zip_path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in names:
            entry = zipfile.ZipInfo(f"{top}/{name}", date_time=stamp)
            entry.create_system = 0  # MS-DOS: the attributes below are Windows' own
            entry.external_attr = ARCHIVE_ATTRIBUTE
            entry.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(folder, name), "rb") as f:
                archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(partial, zip_path)


if __name__ == "__main__":
    main(sys.argv)
