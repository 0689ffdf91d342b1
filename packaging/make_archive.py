"""Writes a release archive from an installed tree, the same bytes every time.

    python3 make_archive.py tar|zip TREE TOP OUTPUT

Every file and folder of TREE goes into OUTPUT (a .tar.gz or a .zip) under
the folder TOP, in sorted order, with the time SOURCE_DATE_EPOCH (else 1 Jan
1980), owner root and mode 755 for folders and programs, 644 for the rest;
symbolic links stay links in a tar archive and are resolved in a zip.  So
two builds of one commit give archives of identical bytes.
"""
import gzip
import io
import os
import stat
import sys
import tarfile
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry holds


def epoch():
    return max(int(os.environ.get("SOURCE_DATE_EPOCH", ZIP_EPOCH)), ZIP_EPOCH)


def entries(tree):
    """(relative path, absolute path) of everything under tree, folders first, sorted."""
    found = []
    for folder, folders, files in os.walk(tree):
        folders.sort()
        for name in sorted(folders + files):
            path = os.path.join(folder, name)
            found.append((os.path.relpath(path, tree).replace(os.sep, "/"), path))
    return sorted(found)


def mode_of(path):
    st = os.stat(path)
    return 0o755 if stat.S_ISDIR(st.st_mode) or st.st_mode & 0o111 else 0o644


def write_tar(tree, top, output):
    when = epoch()
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as archive:
        def add(name, path):
            info = archive.gettarinfo(path, name)
            info.uid = info.gid = 0
            info.uname = info.gname = "root"
            info.mtime = when
            if not info.issym():
                info.mode = mode_of(path)
            if info.isfile():
                with open(path, "rb") as f:
                    archive.addfile(info, f)
            else:
                archive.addfile(info)
        add(top, tree)
        for name, path in entries(tree):
            add(f"{top}/{name}", path)
    with open(output, "wb") as f, gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=when, compresslevel=9) as z:
        z.write(raw.getvalue())


def write_zip(tree, top, output):
    stamp = time.gmtime(epoch())[:6]
    with zipfile.ZipFile(output, "w") as archive:
        for name, path in [("", tree)] + entries(tree):
            member = f"{top}/{name}" if name else top
            if os.path.isdir(path):
                info = zipfile.ZipInfo(member + "/", stamp)
                info.create_system = 3
                info.external_attr = (stat.S_IFDIR | 0o755) << 16 | 0x10
                archive.writestr(info, b"")
                continue
            info = zipfile.ZipInfo(member, stamp)
            info.create_system = 3
            info.external_attr = (stat.S_IFREG | mode_of(path)) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                archive.writestr(info, f.read(), compresslevel=9)


def main(argv):
    if len(argv) != 5 or argv[1] not in ("tar", "zip"):
        sys.exit(__doc__)
    kind, tree, top, output = argv[1:]
    (write_tar if kind == "tar" else write_zip)(tree, top, output)


if __name__ == "__main__":
    main(sys.argv)
