"""The first isotope lookup of a fresh process: kalvo's beside periodictable's.

    python3 python/bench/first_lookup.py [--runs N] [--breakdown]

Each measurement is a process of its own (python3 -c), timed from before
the import to after the first lookup's mass is in hand:

    kalvo:          import kalvo; kalvo.Elements.read().isotope("56Fe").mass
    periodictable:  import periodictable; periodictable.Fe[56].mass

The two take turns, so that a busy spell of the machine weighs on both
alike; the table gives each one's median and best over the runs, of the
process's processor time (which the other work of a shared machine
disturbs far less) and of the clock's, and the ratios of kalvo's to
periodictable's.  The interpreter's own start is the same for both and is
left out.  Compiled modules are written to a folder of this run
(PYTHONDONTWRITEBYTECODE is dropped) and one untimed run of each comes
first, as an installed package has its modules compiled.

periodictable is only the reference: Debian's python3-periodictable,
which the system's /usr/bin/python3 sees.  The library is the one
KALVO_LIBRARY names, else the build tree's (build/default); the package
is this tree's, or the one in the folder --package names.  --breakdown adds, for kalvo, the import, the reading of
the elements file and the lookup apart, and the modules that take longest
to import (-X importtime, best of the runs).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
# Each prints its processor time (the process's own, which other work on
# a shared machine disturbs far less than the clock's), then its clock time.
KALVO = ("import time; p = time.process_time(); t = time.perf_counter(); import kalvo; "
         "a = time.process_time(); d = kalvo.Elements.read(); b = time.process_time(); d.isotope('56Fe').mass; "
         "c = time.process_time(); w = time.perf_counter(); print(c - p, w - t, a - p, b - a, c - b)")
REFERENCE = ("import time; p = time.process_time(); t = time.perf_counter(); import periodictable; "
             "periodictable.Fe[56].mass; c = time.process_time(); w = time.perf_counter(); print(c - p, w - t)")


def environment(cache, package):
    env = dict(os.environ)
    env.pop("PYTHONDONTWRITEBYTECODE", None)
    env["PYTHONPYCACHEPREFIX"] = cache
    env["PYTHONPATH"] = package
    if "KALVO_LIBRARY" not in env:
        env["KALVO_LIBRARY"] = str(ROOT / "build" / "default" / "src" / "analysis" / "libkalvo_analysis.so")
    return env


def run(python, code, env, *flags):
    start = time.perf_counter()
    done = subprocess.run([python, *flags, "-c", code], env=env, check=True, capture_output=True, text=True)
    wall = time.perf_counter() - start
    return [float(x) for x in done.stdout.split()], wall, done.stderr


def importtime(stderr):
    # "import time: self | cumulative | name" lines, cumulative µs by module.
    found = {}
    for line in stderr.splitlines():
        if line.startswith("import time:") and "|" in line and "cumulative" not in line:
            _, cumulative, name = line[len("import time:"):].split("|")
            found[name.rstrip()] = int(cumulative)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--python", default="/usr/bin/python3" if os.path.exists("/usr/bin/python3")
                        else sys.executable)
    parser.add_argument("--breakdown", action="store_true")
    parser.add_argument("--package", default=str(ROOT / "python"),
                        help="the folder that holds the package kalvo (another version's, to compare)")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as cache:
        env = environment(cache, options.package)
        reference = True
        try:
            run(options.python, REFERENCE, env)
        except subprocess.CalledProcessError:
            reference = False
            print(f"{options.python} lacks periodictable (Debian: python3-periodictable): kalvo alone")
        run(options.python, KALVO, env)
        ours, theirs, parts, modules = [], [], [], {}
        for _ in range(options.runs):
            times, _, _ = run(options.python, KALVO, env)
            ours.append(times[:2])
            parts.append(times[2:])
            if reference:
                times, _, _ = run(options.python, REFERENCE, env)
                theirs.append(times[:2])
            if options.breakdown:
                _, _, stderr = run(options.python, KALVO, env, "-X", "importtime")
                for name, us in importtime(stderr).items():
                    modules[name] = min(modules.get(name, us), us)
    print(f"{options.python}, {options.runs} runs each, ms from before the import to the mass in hand")
    print(f"{'first lookup':<16} {'processor median':>17} {'best':>8} {'clock median':>13} {'best':>8}")

    def row(name, measured):
        print(f"{name:<16} {statistics.median(t for t, _ in measured) * 1e3:>17.1f} "
              f"{min(t for t, _ in measured) * 1e3:>8.1f} {statistics.median(w for _, w in measured) * 1e3:>13.1f} "
              f"{min(w for _, w in measured) * 1e3:>8.1f}")

    row("kalvo", ours)
    if reference:
        row("periodictable", theirs)
        for what, at in (("processor", 0), ("clock", 1)):
            median = statistics.median(t[at] for t in ours) / statistics.median(t[at] for t in theirs)
            best = min(t[at] for t in ours) / min(t[at] for t in theirs)
            print(f"ratio kalvo / periodictable, {what} time: {median:.2f} (medians), {best:.2f} (bests)")
    if options.breakdown:
        for label, values in zip(("import kalvo", "Elements.read()", "isotope('56Fe')"), zip(*parts)):
            print(f"  {label:<18} processor median {statistics.median(values) * 1e3:7.2f} ms")
        print("  slowest imports (cumulative, best of the runs):")
        for name, us in sorted(modules.items(), key=lambda item: -item[1])[:15]:
            print(f"    {us / 1e3:7.2f} ms  {name.strip()}")


if __name__ == "__main__":
    main()
