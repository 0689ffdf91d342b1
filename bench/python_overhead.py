"""What the Python package adds to a query: the same calls from C and from Python, in one run.

    python3 bench/python_overhead.py C-BENCHMARK LIBRARY DATA-DIR

C-BENCHMARK is the Google Benchmark program that asks the analysis library
the questions through its C interface (the answer's text handed out, as a
binding receives it); the Python side asks the package the same questions
on the same data and builds its dataclasses.  The table gives per call the
best time of each over rounds that take turns, and the difference: the
package's overhead.
"""
import json
import os
import subprocess
import sys
import timeit
from pathlib import Path

GOAL_US = 20.0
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
    return ({n: min(r[n] for r in c_rounds) for n in calls}, {n: min(r[n] for r in python_rounds) for n in calls})


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, library, data_dir = sys.argv[1:]
    os.environ["KALVO_LIBRARY"] = library
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "python"))
    import kalvo

    with kalvo.Elements.read(os.path.join(data_dir, "elements.els")) as data:
        calls = {
            "isotopes Fe": lambda: data.isotopes("Fe"),
            "isotope 56Fe": lambda: data.isotope("56Fe"),
            "interferences 56Fe": lambda: data.interferences("56Fe"),
        }
        c, python = measure(program, data_dir, calls)

    print(f"{sys.executable} (Python {sys.version.split()[0]}), {kalvo.library_path()}")
    print(f"{'call':<20} {'C (µs)':>9} {'Python (µs)':>12} {'overhead (µs)':>14}")
    for name in calls:
        overhead = python[name] - c[name]
        print(f"{name:<20} {c[name]:>9.2f} {python[name]:>12.2f} {overhead:>14.2f}")
    isotope_overheads = [python[n] - c[n] for n in calls if n.startswith("isotope")]
    verdict = "within" if max(isotope_overheads) <= GOAL_US else "above"
    print(f"isotope queries: at most {max(isotope_overheads):.2f} µs of overhead, {verdict} the goal of {GOAL_US:g} µs")


if __name__ == "__main__":
    main()
