"""What the Python package adds to a query: the same calls from C and from Python, in one run.

    python3 bench/python_overhead.py C-BENCHMARK LIBRARY DATA-DIR

C-BENCHMARK is the Google Benchmark program that asks the analysis library
the questions through its C interface (the answer's text handed out, as a
binding receives it); the Python side asks the package the same questions
on the same data and builds its dataclasses.  The table gives per call the
best time of each over rounds that take turns, and the difference: the
package's overhead.  Row "interferences A 250" is workload A at mass
250: every element of the file a component, threshold 0.01 %, ions of up
to three atoms; the package reads its rows from the table's cells and makes
a target's rows when the first is reached ("..., every row" reaches them
all).  The isotope lookups are timed beside the periodictable package's
lookups of the same isotope, the reference of their goal, when the
interpreter has it (Debian: python3-periodictable, which the system's
python3 sees); without it, beside a plain dict's, and the table says so.
The benchmark target runs the interpreter CMake found first
(-DPython3_EXECUTABLE=... picks another).
"""
import json
import os
import subprocess
import sys
import timeit
from pathlib import Path

GOAL_US = 20.0
# An answer's rows within this many times the C call's time; an isotope
# lookup within this many times periodictable's.
ANSWER_GOAL_RATIO = 3.0
LOOKUP_GOAL_RATIO = 2.0
# Python calls timed against a C call of another name.
C_OF = {"interferences A 250, every row": "interferences A 250"}
ROUNDS = 9


def c_times(program, data_dir):
    """Real time per call in µs, by benchmark name, from one run of the C program."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.2", data_dir],
                          check=True, capture_output=True, text=True)
    times = {}
    for run in json.loads(done.stdout)["benchmarks"]:
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]
        times[run["run_name"]] = run["real_time"] * scale
    return times


def python_time(call):
    """Time per call in µs, over about 0.2 s of calls."""
    timer = timeit.Timer(call)
    number, _ = timer.autorange()
    return timer.timeit(number) / number * 1e6


def measure(program, data_dir, calls):
    """The best time of C and of Python, by call, over rounds that take
    turns: as timeit advises, the slower rounds measure the machine's other
    work, and taking turns lets a busy spell weigh on both alike."""
    c_rounds, python_rounds = [], []
    for _ in range(ROUNDS):
        c_rounds.append(c_times(program, data_dir))
        python_rounds.append({name: python_time(call) for name, call in calls.items()})
    return ({n: min(r[n] for r in c_rounds) for n in c_rounds[0]},
            {n: min(r[n] for r in python_rounds) for n in calls})


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, library, data_dir = sys.argv[1:]
    os.environ["KALVO_LIBRARY"] = library
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "python"))
    import kalvo

    with kalvo.Elements.read(os.path.join(data_dir, "elements.els")) as data:
        every = [e.symbol for e in kalvo.periodic_table() if data.isotopes(e.symbol)]

        def a_250():
            return data.interferences(250.0, components=every, atoms=3)

        calls = {
            "isotopes Fe": lambda: data.isotopes("Fe"),
            "isotope 56Fe": lambda: data.isotope("56Fe"),
            "interferences 56Fe": lambda: data.interferences("56Fe"),
            "interferences A 250": a_250,
            "interferences A 250, every row": lambda: [row.mass for row in a_250()],
        }
        c, python = measure(program, data_dir, calls)
        rows = len(a_250())

    print(f"{sys.executable} (Python {sys.version.split()[0]}), {kalvo.library_path()}")
    print(f"{'call':<32} {'C (µs)':>10} {'Python (µs)':>12} {'overhead (µs)':>14} {'ratio':>6}")
    for name in calls:
        of = c[C_OF.get(name, name)]
        print(f"{name:<32} {of:>10.2f} {python[name]:>12.2f} {python[name] - of:>14.2f} {python[name] / of:>6.2f}")
    isotope_overheads = [python[n] - c[n] for n in calls if n.startswith("isotope")]
    verdict = "within" if max(isotope_overheads) <= GOAL_US else "above"
    print(f"isotope queries: at most {max(isotope_overheads):.2f} µs of overhead, {verdict} the goal of {GOAL_US:g} µs")
    ratio = max(python[n] / c[C_OF.get(n, n)] for n in calls if n.startswith("interferences A"))
    verdict = "within" if ratio <= ANSWER_GOAL_RATIO else "above"
    print(f"A 250 ({rows} rows): at most {ratio:.2f} times the C call, {verdict} the goal of {ANSWER_GOAL_RATIO:g}")
    compare_lookups(kalvo, data_dir)


def compare_lookups(kalvo, data_dir):
    """The package's isotope lookups beside periodictable's, or a dict's."""
    try:
        import periodictable
    except ImportError:
        periodictable = None
    with kalvo.Elements.read(os.path.join(data_dir, "elements.els")) as data:
        ours = {"isotope('56Fe')": lambda: data.isotope("56Fe"), "isotopes('Fe')": lambda: data.isotopes("Fe")}
        if periodictable is not None:
            iron = periodictable.Fe
            print(f"reference: periodictable {getattr(periodictable, '__version__', '')}".rstrip())
            theirs = {"isotope('56Fe')": ("periodictable Fe[56]", lambda: iron[56]),
                      "isotopes('Fe')": ("periodictable, each of Fe", lambda: [iron[n] for n in iron.isotopes])}
        else:
            print(f"reference: a plain dict, not periodictable, which {sys.executable} lacks "
                  "(Debian: python3-periodictable); the goal is periodictable's")
            table = {"56Fe": data.isotope("56Fe"), "Fe": tuple(data.isotopes("Fe"))}
            theirs = {"isotope('56Fe')": ("dict['56Fe']", lambda: table["56Fe"]),
                      "isotopes('Fe')": ("list(dict['Fe'])", lambda: list(table["Fe"]))}
        print(f"{'lookup':<18} {'kalvo (ns)':>11}  {'reference':<28} {'(ns)':>8} {'ratio':>6}")
        worst = 0.0
        for name, call in ours.items():
            label, reference = theirs[name]
            mine = min(python_time(call) for _ in range(ROUNDS)) * 1e3
            other = min(python_time(reference) for _ in range(ROUNDS)) * 1e3
            worst = max(worst, mine / other)
            print(f"{name:<18} {mine:>11.0f}  {label:<28} {other:>8.0f} {mine / other:>6.2f}")
        if periodictable is None:
            print(f"isotope lookups: at most {worst:.2f} times a dict's (no verdict: the goal of "
                  f"{LOOKUP_GOAL_RATIO:g} is against periodictable's)")
        else:
            verdict = "within" if worst <= LOOKUP_GOAL_RATIO else "above"
            print(f"isotope lookups: at most {worst:.2f} times periodictable's, {verdict} the goal of "
                  f"{LOOKUP_GOAL_RATIO:g}")


if __name__ == "__main__":
    main()
