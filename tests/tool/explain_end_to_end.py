"""End-to-end tests of `kalvo explain` on real laser-ablation runs.

The runs and reference values are in tests/analysis/data/ablation-runs (from the
public lasertram repository; public domain / CC0, see its README). With
BCR-2G as the standard and 29Si as the internal standard, BHVO-2G's other
11 elements must come within a factor of 1.25 of their preferred values
(GeoReM, Jochum et al.); the plain reduction of Longerich et al. (J. Anal.
At. Spectrom. 11 (1996) 899) reaches 0.93 to 1.18.

Run by ctest: python3 explain_end_to_end.py, with KALVO_TOOL naming the
built binary; KALVO_TOOL_RUNNER, when set, is the command that runs it.
"""
import csv
import io
import json
import os
import shlex
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

TOOL = os.environ.get("KALVO_TOOL", "")
RUNNER = shlex.split(os.environ.get("KALVO_TOOL_RUNNER", ""))
SPECTRA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "analysis", "data", "ablation-runs")
SAMPLE = os.path.join(SPECTRA, "la-icp-ms-BHVO-2G.csv")
STANDARD = os.path.join(SPECTRA, "la-icp-ms-BCR-2G.csv")
VALUES = os.path.join(SPECTRA, "reference-values.csv")
CALIBRATION = ["--standard", STANDARD, "--standard-values", VALUES, "--standard-material", "BCR-2G",
               "--internal-standard", "29Si=230460ug/g"]


def run(*args):
    environment = dict(os.environ)
    environment.pop("KALVO_SETTINGS", None)
    done = subprocess.run([*RUNNER, TOOL, *args], capture_output=True, text=True, env=environment, timeout=120)
    return done.returncode, done.stdout.replace("\r\n", "\n"), done.stderr


def reference(material):
    with open(VALUES, newline="") as file:
        return {row["element"]: float(row["value_ug_per_g"]) for row in csv.DictReader(file) if row["material"] == material}


class TestExplain(unittest.TestCase):
    def test_the_acceptance_command_puts_11_elements_within_125_percent(self):
        values = reference("BHVO-2G")
        status, out, err = run("explain", SAMPLE, *CALIBRATION)
        self.assertEqual(status, 0, err)
        rows = {}
        for line in out.splitlines():
            fields = line.split()
            if len(fields) >= 3 and fields[0] in values and fields[2] == "ug/g":
                rows.setdefault(fields[0], float(fields[1]))
        self.assertEqual(len(rows), 12, out)
        for symbol, value in rows.items():
            if symbol == "Si":
                continue
            with self.subTest(element=symbol):
                ratio = value / values[symbol]
                self.assertLessEqual(max(ratio, 1.0 / ratio), 1.25, f"{symbol}: {value} against {values[symbol]}")
        self.assertIn("(found from the data)", out)
        self.assertIn("57Fe carries 40Ca16O1H", out)

    def test_given_windows_json_and_csv(self):
        values = reference("BHVO-2G")
        status, out, err = run("explain", SAMPLE, *CALIBRATION, "--blank-time", "0:14,132:155", "--signal-time",
                               "20:125", "--json")
        self.assertEqual(status, 0, err)
        answer = json.loads(out)
        self.assertFalse(answer["found_windows"])
        self.assertEqual(answer["signal_time"], [20, 125])
        ratios = {e["symbol"]: e["value"] / values[e["symbol"]] for e in answer["elements"] if e["symbol"] != "Si"}
        self.assertEqual(len(ratios), 11)
        self.assertTrue(all(0.8 < r < 1.25 for r in ratios.values()), ratios)
        status, out, err = run("explain", SAMPLE, *CALIBRATION, "--csv")
        self.assertEqual(status, 0, err)
        table = list(csv.DictReader(io.StringIO(out)))
        self.assertEqual({r["item"] for r in table if r["kind"] == "element"}, set(ratios) | {"Si"})
        self.assertEqual(len([r for r in table if r["kind"] == "mass"]), 12)

    def test_the_picture(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "explained.svg")
            status, out, err = run("explain", SAMPLE, *CALIBRATION, "--plot", path)
            self.assertEqual(status, 0, err)
            tree = ElementTree.parse(path)
            rects = [e for e in tree.iter() if e.tag.endswith("rect") and e.get("class") == "measured"]
            self.assertEqual(len(rects), 12)

    def test_a_warning_of_the_reading_is_told_and_the_answer_given(self):
        # A table of several samples is explained by its first row, and says so.
        with tempfile.TemporaryDirectory() as folder:
            table = os.path.join(folder, "samples.csv")
            with open(table, "w") as file:
                file.write("Sample,7Li,24Mg\nA,1000,2000\nB,1100,2100\n")
            status, out, err = run("explain", table)
            self.assertEqual(status, 0, err)
            self.assertIn("kalvo: warning: " + table + ": 2 samples; the first (A) is explained", err)
            self.assertIn("Li", out)

    def test_bad_input(self):
        with tempfile.TemporaryDirectory() as folder:
            bad = os.path.join(folder, "bad.csv")
            with open(bad, "w") as file:
                file.write("Time,7Li\n0.1,12\n0.2,x\n")
            empty = os.path.join(folder, "empty.csv")
            open(empty, "w").close()
            cases = [
                ([bad], 1, "bad.csv, line 3: 'x' is not a number"),
                ([empty], 1, "is empty"),
                ([os.path.join(folder, "none.csv")], 1, "no such file"),
                ([SAMPLE, "--standard", STANDARD], 2, "go together"),
                ([SAMPLE, "--signal-time", "9:3"], 2, "signal time"),
            ]
            for arguments, expected, message in cases:
                with self.subTest(arguments=arguments):
                    status, out, err = run("explain", *arguments)
                    self.assertEqual(status, expected, err)
                    self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
