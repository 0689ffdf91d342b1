#!/usr/bin/env python3
"""Checks every include line under src/ against the table of src/README.md.

The table gives each folder of the source tree and the folders it may
include; a file may always include its own folder's headers, the standard
library and the public headers in include/.  Run with the tree's root:

    check_include_rules.py ROOT

It prints each include the table does not allow, with its file and line,
and fails if there is one, if the table's arrows run round (dependencies
run one way), or if the table cannot be read.
"""

import pathlib
import re
import sys

CORE = ["common/", "platform/", "symbols/", "elements/", "settings/", "interference/", "exports/"]


def read_table(readme):
    """The table's rows in order: (folder, the cell of what it may include)."""
    rows = []
    for line in readme.read_text(encoding="utf-8").splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3:
            continue
        folder = re.fullmatch(r"`([a-z_/]+/)`", cells[0])
        if folder:
            rows.append((folder.group(1), cells[2]))
    return rows


def allowed_folders(rows):
    """Each folder's set of the folders it may include, the cell's words read."""
    allowed = {}
    seen = []
    for folder, cell in rows:
        words = cell
        excluded = set(re.findall(r"but `([a-z_/]+/)`", words))
        words = re.sub(r"but `[a-z_/]+/`", "", words)
        folders = set(re.findall(r"`([a-z_/]+/)`", words))
        if "every folder above" in words:
            folders.update(seen)
        if "the core folders" in words:
            folders.update(f for f in CORE if f != "exports/")
        if "its rooms" in words:
            folders.update(f for f, _ in rows if f.startswith(folder) and f != folder)
        folders -= excluded
        unknown = {f for f in folders if f not in {r for r, _ in rows}}
        if unknown:
            raise SystemExit(f"src/README.md: {folder} may include folders the table lacks: {sorted(unknown)}")
        allowed[folder] = folders | {folder}
        seen.append(folder)
    return allowed


def cycle_of(allowed):
    """A list of folders that include each other round, or None."""
    state = {}

    def visit(folder, path):
        state[folder] = "open"
        for other in sorted(allowed[folder] - {folder}):
            if state.get(other) == "open":
                return path[path.index(other):] + [other] if other in path else [folder, other]
            if other not in state:
                found = visit(other, path + [other])
                if found:
                    return found
        state[folder] = "done"
        return None

    for folder in allowed:
        if folder not in state:
            found = visit(folder, [folder])
            if found:
                return found
    return None


def folder_of(path, folders):
    """The longest folder of the table that holds a path relative to src/."""
    matches = [f for f in folders if path.startswith(f)]
    return max(matches, key=len) if matches else None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    rows = read_table(src / "README.md")
    if not rows:
        raise SystemExit("src/README.md: no table of folders found")
    allowed = allowed_folders(rows)
    folders = list(allowed)
    faults = []
    cycle = cycle_of(allowed)
    if cycle:
        faults.append("src/README.md: the folders may include each other round: " + " -> ".join(cycle))
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    for source in sorted(src.rglob("*")):
        if source.suffix not in {".cpp", ".hpp", ".h", ".inc", ".in"} or not source.is_file():
            continue
        relative = source.relative_to(src).as_posix()
        own = folder_of(relative, folders)
        if own is None:
            faults.append(f"src/{relative}: in no folder of src/README.md's table")
            continue
        for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            match = include.match(line)
            if not match:
                continue
            name = match.group(1)
            if (root / "include" / name).is_file() or "/" not in name:
                continue  # a public header, or one beside the file
            target = folder_of(name, folders)
            if target is None:
                faults.append(f"src/{relative}:{number}: includes {name}, in no folder of the table")
            elif target not in allowed[own]:
                faults.append(f"src/{relative}:{number}: {own} may not include {target} ({name})")
    for fault in faults:
        print(fault)
    print(f"{len(faults)} include(s) the table of src/README.md does not allow")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
