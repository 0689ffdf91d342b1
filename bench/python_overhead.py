"""What the Python package adds to a query: the same calls from C and from Python, in one run.

    python3 bench/python_overhead.py C-BENCHMARK LIBRARY DATA-DIR

C-BENCHMARK is the Google Benchmark program that asks the analysis library
the questions through its C interface (the answer's text handed out, as a
binding receives it); the Python side asks the package the same questions
on the same data and builds its dataclasses.  The table gives per call the
median time of each and the difference, the package's overhead.
"""
import json
import os
import statistics
import subprocess
import sys
import timeit
from pathlib import Path

GOAL_US = 20.0
REPEATS = 7


def c_times(program, data_dir):
    """Median real time per call in µs, by benchmark name."""
    done = subprocess.run(
        [program, "--benchmark_format=json", "--benchmark_repetitions=%d" % REPEATS,
         "--benchmark_report_aggregates_only=true", data_dir],
        check=True, capture_output=True, text=True)
    times = {}
    for run in json.loads(done.stdout)["benchmarks"]:
        if run.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[run["time_unit"]]
            times[run["run_name"]] = run["real_time"] * scale
    return times


def python_time(call):
    """Median time per call in µs, over REPEATS timings of about 0.2 s each."""
    number, _ = timeit.Timer(call).autorange()
    runs = timeit.Timer(call).repeat(repeat=REPEATS, number=number)
    return statistics.median(runs) / number * 1e6


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, library, data_dir = sys.argv[1:]
    os.environ["KALVO_LIBRARY"] = library
    sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "python"))
    import kalvo

    c = c_times(program, data_dir)
    with kalvo.Elements.read(os.path.join(data_dir, "elements.els")) as data:
        calls = {
            "isotopes Fe": lambda: data.isotopes("Fe"),
            "isotope 56Fe": lambda: data.isotope("56Fe"),
            "interferences 56Fe": lambda: data.interferences("56Fe"),
        }
        python = {name: python_time(call) for name, call in calls.items()}

    print(f"Python {sys.version.split()[0]}, {kalvo.library_path()}")
    print(f"{'call':<20} {'C (µs)':>9} {'Python (µs)':>12} {'overhead (µs)':>14}")
    for name in calls:
        overhead = python[name] - c[name]
        print(f"{name:<20} {c[name]:>9.2f} {python[name]:>12.2f} {overhead:>14.2f}")
    isotope_overheads = [python[n] - c[n] for n in calls if n.startswith("isotope")]
    verdict = "within" if max(isotope_overheads) <= GOAL_US else "above"
    print(f"isotope queries: at most {max(isotope_overheads):.2f} µs of overhead, {verdict} the goal of {GOAL_US:g} µs")


if __name__ == "__main__":
    main()
