"""End-to-end tests of the kalvo command-line tool on the bundled data.

Run by ctest, one test class a ctest case:
    python3 kalvo_end_to_end.py TestClassName
with KALVO_TOOL naming the built binary and KALVO_VERSION the project's
version.
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.environ.get("KALVO_TOOL", "")
VERSION = os.environ.get("KALVO_VERSION", "")

FE56_MASS = 55.93493554


def run(*args, env=None):
    """Runs the tool; returns (exit status, stdout, stderr)."""
    environment = dict(os.environ)
    environment.pop("KALVO_SETTINGS", None)
    environment.update(env or {})
    done = subprocess.run([TOOL, *args], capture_output=True, text=True, env=environment, timeout=120)
    return done.returncode, done.stdout, done.stderr


def run_json(*args, env=None):
    status, out, err = run(*args, "--json", env=env)
    if status != 0:
        raise AssertionError(f"kalvo {' '.join(args)} --json: status {status}: {err}")
    return json.loads(out)


def by_formula(results):
    return {row["formula"]: row for row in results["interferences"]}


class TempFiles:
    """A folder for the files one test writes, removed after the test."""

    def __init__(self, test):
        self.folder = tempfile.TemporaryDirectory()
        test.addCleanup(self.folder.cleanup)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        return path


class TestIsotopeQueries(unittest.TestCase):
    def test_isotope_by_mass_number(self):
        for name in ("56Fe", "Fe56", "fe-56"):
            with self.subTest(name=name):
                iron = run_json("isotope", name)
                self.assertEqual(iron["isotope"], "56Fe")
                self.assertEqual(iron["mass"], FE56_MASS)
                self.assertEqual(iron["abundance_percent"], 91.754)
                self.assertEqual(iron["mass_number"], 56)

    def test_isotopes_of_an_element_in_file_order(self):
        chlorine = run_json("isotopes", "Cl")
        self.assertEqual([row["isotope"] for row in chlorine], ["35Cl", "37Cl"])
        self.assertEqual(chlorine[0]["mass"], 34.96885269)
        iron = run_json("isotopes", "fe")
        self.assertEqual([row["isotope"] for row in iron], ["54Fe", "56Fe", "57Fe", "58Fe"])
        self.assertAlmostEqual(sum(row["abundance_percent"] for row in iron), 100.0, places=2)

    def test_main_isotope(self):
        self.assertEqual(run_json("main", "Cl")["isotope"], "35Cl")
        self.assertEqual(run_json("main", "fe")["isotope"], "56Fe")

    def test_every_isotope_of_a_nominal_mass_ascending(self):
        forty = run_json("mass", "40")
        self.assertEqual([row["isotope"] for row in forty], ["40Ar", "40Ca", "40K"])
        masses = [row["mass"] for row in forty]
        self.assertEqual(masses, sorted(masses))
        self.assertEqual([row["isotope"] for row in run_json("mass", "39.7")], ["40Ar", "40Ca", "40K"])

    def test_an_empty_list_is_an_answer(self):
        self.assertEqual(run_json("mass", "5"), [])
        self.assertEqual(run_json("isotopes", "Tc"), [])
        status, out, _ = run("isotopes", "Tc")
        self.assertEqual(status, 0)
        self.assertIn("none in", out)

    def test_table_for_people_is_aligned(self):
        status, out, err = run("isotopes", "Fe")
        self.assertEqual((status, err), (0, ""))
        lines = out.splitlines()
        self.assertTrue(lines[0].startswith("Isotopes of Iron (Fe, atomic number 26)"))
        header, rows = lines[1], lines[2:]
        self.assertEqual(len(rows), 4)
        self.assertIn("56Fe", rows[1])
        self.assertIn("55.93493554", rows[1])
        # Right-aligned numbers: every line of the table ends at one column.
        self.assertEqual({len(line) for line in [header, *rows]}, {len(header)})
        self.assertFalse(any(line.endswith(" ") for line in lines))

    def test_csv_reads_back(self):
        status, out, _ = run("isotopes", "Cl", "--csv")
        self.assertEqual(status, 0)
        rows = list(csv.DictReader(io.StringIO(out)))
        self.assertEqual([row["isotope"] for row in rows], ["35Cl", "37Cl"])
        self.assertEqual(float(rows[1]["mass"]), 36.96590257)


class TestElements(unittest.TestCase):
    def test_element_by_symbol_number_or_name(self):
        for text in ("Fe", "FE", "26", "iron", "IRON"):
            with self.subTest(text=text):
                self.assertEqual(run_json("element", text), {"number": 26, "symbol": "Fe", "name": "Iron"})
        self.assertEqual(run_json("element", "H")["number"], 1)

    def test_periodic_table(self):
        table = run_json("table")
        self.assertEqual(len(table), 103)
        self.assertEqual(table[0], {"number": 1, "symbol": "H", "name": "Hydrogen"})
        self.assertEqual(table[-1]["symbol"], "Lr")
        self.assertEqual([row["number"] for row in table], list(range(1, 104)))


class TestInterferences(unittest.TestCase):
    def test_at_an_isotope(self):
        results = run_json("interferences", "56Fe")
        self.assertEqual(results["target"], "56Fe")
        self.assertEqual(results["target_mass"], FE56_MASS)
        self.assertEqual(results["components"], ["Ar", "O", "N", "H", "C"])
        found = by_formula(results)
        argon_oxide = found["Ar40O16"]
        self.assertAlmostEqual(argon_oxide["mass"], 55.9573, places=4)
        self.assertEqual(argon_oxide["isotope_count"], 2)
        self.assertEqual(argon_oxide["source"], "components")
        self.assertAlmostEqual(argon_oxide["abundance_percent"], 99.367, places=2)
        self.assertAlmostEqual(argon_oxide["delta_mass"], argon_oxide["mass"] - FE56_MASS, places=12)
        self.assertAlmostEqual(argon_oxide["delta_ppm"], 399.8, places=1)
        self.assertAlmostEqual(argon_oxide["resolving_power"], 2501, delta=1)
        # Doubly charged ions come from the bundled interference file.
        cadmium = found["112Cd++"]
        self.assertEqual((cadmium["source"], cadmium["isotope_count"]), ("file", 0))
        # On the neutral-mass scale of the targets: half the atom's mass.
        self.assertEqual(round(cadmium["resolving_power"]), 3401)
        masses = [row["mass"] for row in results["interferences"]]
        self.assertEqual(masses, sorted(masses))
        self.assertTrue(all(abs(m - FE56_MASS) <= 0.2 for m in masses))
        self.assertNotIn("resolved", argon_oxide)

    def test_resolution_says_what_is_separated(self):
        for resolution, resolved in (("3000", True), ("2000", False)):
            with self.subTest(resolution=resolution):
                found = by_formula(run_json("interferences", "56Fe", "--resolution", resolution))
                self.assertIs(found["Ar40O16"]["resolved"], resolved)
                self.assertIs(found["112Cd++"]["resolved"], False)  # needs about 3500

    def test_at_a_mass(self):
        results = run_json("interferences", "56.0")
        self.assertEqual(results["target_mass"], 56.0)
        argon_oxide = by_formula(results)["Ar40O16"]
        self.assertNotIn("resolving_power", argon_oxide)

    def test_threshold_and_components(self):
        high = run_json("interferences", "56Fe", "--threshold", "1")
        self.assertTrue(all(row["abundance_percent"] >= 1 for row in high["interferences"]))
        self.assertIn("Ar40O16", by_formula(high))
        # Formulas follow the order of --components.
        self.assertIn("O16Ar40", by_formula(run_json("interferences", "56Fe", "--components", "O,Ar")))
        # A component's own minimum: no 2H at 1 %.
        found = by_formula(run_json("interferences", "56Fe", "--components", "Ar,O,N,H:1,C"))
        self.assertIn("Ar40N15H1", found)
        self.assertNotIn("Ar40N14H2", found)
        self.assertIn("Ar40N14H2", by_formula(run_json("interferences", "56Fe")))

    def test_interference_file_option(self):
        files = TempFiles(self)
        path = files.write("mine.ils", "55.9400 50.0 Test++\r\n60.0 50.0 Far++\r\n")
        results = run_json("interferences", "56Fe", "--interference-file", path)
        found = by_formula(results)
        self.assertEqual(results["interference_file"], path)
        self.assertIn("Test++", found)
        self.assertNotIn("Far++", found)
        self.assertNotIn("112Cd++", found)

    def test_table_for_people(self):
        status, out, _ = run("interferences", "56Fe", "--resolution", "3000")
        self.assertEqual(status, 0)
        self.assertIn("Interferences within 0.2 u of 56Fe (55.93493554 u)", out)
        self.assertIn("resolution 3000: 3 of 5 resolved", out)
        row = next(line for line in out.splitlines() if line.startswith("Ar40O16"))
        self.assertEqual(row.split()[1:], ["55.957298", "99.37", "components", "2", "+0.022362", "+399.8", "2501", "yes"])
        # File entries leave the isotopes column empty; no line ends in blanks.
        self.assertFalse(any(line.endswith(" ") for line in out.splitlines()))

    def test_csv_reads_back(self):
        status, out, _ = run("interferences", "56Fe", "--csv")
        self.assertEqual(status, 0)
        rows = {row["formula"]: row for row in csv.DictReader(io.StringIO(out))}
        self.assertAlmostEqual(float(rows["Ar40O16"]["resolving_power"]), 2501, delta=1)


class TestSettings(unittest.TestCase):
    def setUp(self):
        self.files = TempFiles(self)
        self.ils = self.files.write("mine.ils", "55.9400 50.0 Test++\r\n")

    def settings(self, text):
        return self.files.write("kalvo.ini", text)

    def test_settings_file_names_components_and_interference_file(self):
        folder = os.path.dirname(self.ils)
        path = self.settings(f"[Setup]\nLibrpath={folder}\nIntfLibrname=mine.ils\n[interference]\n000=Ar\n001=O\n")
        for how in ("option", "environment"):
            with self.subTest(how=how):
                if how == "option":
                    results = run_json("interferences", "56Fe", "--settings", path)
                else:
                    results = run_json("interferences", "56Fe", env={"KALVO_SETTINGS": path})
                found = by_formula(results)
                self.assertEqual(results["components"], ["O", "Ar"])
                self.assertIn("O16Ar40", found)
                self.assertIn("Test++", found)
                self.assertNotIn("112Cd++", found)

    def test_command_line_goes_over_the_file(self):
        path = self.settings("[interference]\n000=Ar\n001=O\n002=N\n")
        results = run_json("interferences", "56Fe", "--settings", path, "--components", "Ar,O")
        self.assertEqual(results["components"], ["Ar", "O"])
        self.assertNotIn("Ar40N15H1", by_formula(results))
        # The file names no interference file: the bundled one stays.
        self.assertIn("112Cd++", by_formula(results))

    def test_lastmass_zero_turns_the_interference_file_off(self):
        path = self.settings("[CONTROL]\nLASTMASS=0\n")
        results = run_json("interferences", "56Fe", "--settings", path)
        self.assertIsNone(results["interference_file"])
        self.assertNotIn("112Cd++", by_formula(results))
        self.assertIn("Ar40O16", by_formula(results))

    def test_settings_file_names_the_elements_file(self):
        elements = self.files.write("few.els", "Fe 55.9 100.0 1.0\r\n")
        path = self.settings(f"[Setup]\nLibrpath={os.path.dirname(elements)}\nKalvorname=few.els\n")
        self.assertEqual([row["mass"] for row in run_json("isotopes", "Fe", "--settings", path)], [55.9])


class TestVersion(unittest.TestCase):
    def test_versions_and_data_sources(self):
        info = run_json("version")
        self.assertEqual(info["version"], VERSION)
        self.assertEqual(info["library_version"], "unreleased")
        self.assertIn("AME2020", info["masses"])
        self.assertIn("IUPAC", info["abundances"])
        status, out, _ = run("version")
        self.assertEqual(status, 0)
        self.assertIn("AME2020", out)
        self.assertEqual(run("--version")[1].strip(), f"kalvo {VERSION}")


class TestBadInput(unittest.TestCase):
    USAGE, DATA = 2, 1

    def test_each_kind_gets_one_line_and_its_status(self):
        files = TempFiles(self)
        malformed = files.write("bad.els", "not an elements file\r\n")
        cases = [
            (["isotopes", "Xx"], self.USAGE, "unknown element symbol: 'Xx'"),
            (["main", "Qq"], self.USAGE, "unknown element symbol: 'Qq'"),
            (["element", "unobtainium"], self.USAGE, "unknown element: 'unobtainium'"),
            (["element", "104"], self.USAGE, "no element has the atomic number '104'"),
            (["interferences", "56Xx"], self.USAGE, "unknown element symbol: 'Xx'"),
            (["mass", "abc"], self.USAGE, "mass is not a number: 'abc'"),
            (["mass", "nan"], self.USAGE, "mass is not a number: 'nan'"),
            (["mass", "300"], self.USAGE, "mass out of range: '300'"),
            (["isotope", "Fe"], self.USAGE, "not an isotope such as 56Fe: 'Fe'"),
            (["interferences", "iron"], self.USAGE, "neither a mass nor an isotope"),
            (["interferences", "-3"], self.USAGE, "target mass must be above 0 u"),
            (["interferences", "56Fe", "--threshold", "lots"], self.USAGE, "--threshold: not a number: 'lots'"),
            (["interferences", "56Fe", "--threshold", "-1"], self.USAGE, "--threshold: must be at least 0"),
            (["interferences", "56Fe", "--resolution", "0"], self.USAGE, "--resolution: must be above 0"),
            (["interferences", "56.0", "--resolution", "3000"], self.USAGE, "--resolution needs an isotope target"),
            (["interferences", "56Fe", "--components", "Ar,,O"], self.USAGE, "--components: empty entry"),
            (["interferences", "56Fe", "--components", "Ar,Zz"], self.USAGE, "unknown element symbol: 'Zz'"),
            (["interferences", "56Fe", "--components", "Ar:lots"], self.USAGE, "minimum abundance of Ar"),
            (["isotopes", "Fe", "--json", "--csv"], self.USAGE, "--json and --csv exclude each other"),
            (["frobnicate"], self.USAGE, "unknown subcommand 'frobnicate'"),
            ([], self.USAGE, "subcommand is required"),
            (["isotopes"], self.USAGE, "SYMBOL is required"),
            (["isotopes", "Fe", "--bogus"], self.USAGE, "--bogus"),
            (["isotope", "99Fe"], self.DATA, "no isotope 99Fe in"),
            (["main", "Tc"], self.DATA, "no isotope of Tc in"),
            (["isotopes", "Fe", "--elements", "/no/such/file.els"], self.DATA,
             "cannot open elements file: /no/such/file.els"),
            (["isotopes", "Fe", "--elements", files.folder.name], self.DATA, "elements file is a directory"),
            (["isotopes", "Fe", "--elements", malformed], self.DATA, "cannot read elements file"),
            (["isotopes", "Fe", "--elements", "/" + "x" * 300], self.DATA, "longer than 255 characters"),
            (["isotopes", "Fe", "--settings", "/no/such/kalvo.ini"], self.DATA, "cannot open settings file"),
            (["interferences", "56Fe", "--interference-file", "/no/such.ils"], self.DATA,
             "cannot open interference file: /no/such.ils"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                got, out, err = run(*args)
                self.assertEqual(got, status, err)
                self.assertEqual(out, "")
                self.assertEqual(len(err.splitlines()), 1, err)
                self.assertTrue(err.startswith("kalvo: "), err)
                self.assertIn(message, err)

    def test_settings_that_name_a_missing_interference_file(self):
        files = TempFiles(self)
        path = files.write("kalvo.ini", "[Setup]\nLibrpath=/no/such/folder\nIntfLibrname=x.ils\n")
        status, _, err = run("interferences", "56Fe", "--settings", path)
        self.assertEqual(status, self.DATA)
        self.assertIn("cannot open interference file: /no/such/folder/x.ils", err)


class TestHelp(unittest.TestCase):
    SUBCOMMANDS = ("isotopes", "isotope", "main", "mass", "element", "table", "interferences", "version")

    def test_every_subcommand_has_help(self):
        status, out, _ = run("--help")
        self.assertEqual(status, 0)
        for name in self.SUBCOMMANDS:
            self.assertIn(f"\n  {name} ", out)
        for name in self.SUBCOMMANDS:
            with self.subTest(name=name):
                status, out, err = run(name, "--help")
                self.assertEqual((status, err), (0, ""))
                self.assertIn(f"Usage: kalvo {name} ", out)
                self.assertIn("--json", out)
        self.assertIn("--resolution R", run("interferences", "--help")[1])


if __name__ == "__main__":
    if not TOOL:
        sys.exit("KALVO_TOOL names no binary")
    unittest.main(verbosity=2)
