"""End-to-end tests of the kalvo command-line tool on the bundled data.

Run by ctest, one test class a ctest case:
    python3 kalvo_end_to_end.py TestClassName
with KALVO_TOOL naming the built binary and KALVO_VERSION the project's
version.  KALVO_TOOL_RUNNER, when set, is the command that runs it (Wine,
for kalvo.exe).
"""
import csv
import io
import json
import os
import re
import shlex
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

TOOL = os.environ.get("KALVO_TOOL", "")
RUNNER = shlex.split(os.environ.get("KALVO_TOOL_RUNNER", ""))
VERSION = os.environ.get("KALVO_VERSION", "")
DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data")

FE56_MASS = 55.93493554


def run(*args, env=None):
    """Runs the tool; returns (exit status, stdout, stderr)."""
    environment = dict(os.environ)
    environment.pop("KALVO_SETTINGS", None)
    environment.update(env or {})
    done = subprocess.run([*RUNNER, TOOL, *args], capture_output=True, text=True, env=environment, timeout=300)
    return done.returncode, done.stdout, done.stderr


def run_json(*args, env=None):
    status, out, err = run(*args, "--json", env=env)
    if status != 0:
        raise AssertionError(f"kalvo {' '.join(args)} --json: status {status}: {err}")
    return json.loads(out)


def run_csv(*args):
    status, out, err = run(*args, "--csv")
    if status != 0:
        raise AssertionError(f"kalvo {' '.join(args)} --csv: status {status}: {err}")
    return list(csv.DictReader(io.StringIO(out)))


def rows(answer, target=0):
    return answer["targets"][target]["interferences"]


def by_formula(answer, target=0):
    return {row["formula"]: row for row in rows(answer, target)}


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


def bundled_records():
    with open(os.path.join(DATA, "elements.els"), encoding="ascii") as f:
        return [line.rstrip("\r\n") for line in f if line.strip()]


class TestIsobars(unittest.TestCase):
    """1. Every isotope in the window, whatever the components."""

    def test_isobars_are_always_there(self):
        cases = [("87Sr", "87Rb"), ("87Rb", "87Sr"), ("58Fe", "58Ni"), ("58Ni", "58Fe"),
                 ("40Ar", "40K"), ("40Ar", "40Ca"), ("40K", "40Ar"), ("204Pb", "204Hg")]
        for target, isobar in cases:
            for components in (None, "O"):
                with self.subTest(target=target, components=components):
                    extra = ["--components", components] if components else []
                    found = by_formula(run_json("interferences", target, *extra))
                    self.assertIn(isobar, found)
                    self.assertEqual(found[isobar]["class"], "isobar")
                    self.assertNotIn(target, found)

    def test_an_isobar_that_is_also_a_component_is_listed_once(self):
        formulas = [row["formula"] for row in rows(run_json("interferences", "40Ar", "--components", "K,Ca"))]
        self.assertEqual(formulas.count("40K"), 1)
        self.assertEqual(formulas.count("40Ca"), 1)

    def test_the_table_shows_them(self):
        status, out, _ = run("interferences", "87Sr")
        self.assertEqual(status, 0)
        self.assertRegex(out, r"(?m)^87Rb +86\.909181 +86\.908632 +27\.83 +isobar ")


class TestNotation(unittest.TestCase):
    """2. One spelling of each ion, whatever the order of the components."""

    def test_one_spelling_whatever_the_order(self):
        cases = [("56Fe", None, "40Ar16O"), ("56Fe", None, "40Ar14N2H"), ("56Fe", None, "112Cd++"),
                 ("78Se", None, "38Ar40Ar"), ("56Fe", "O,Ar", "40Ar16O"), ("56Fe", "Fe,H", "54Fe1H1H"),
                 ("63Cu", "O,P", "31P16O16O"), ("75As", "Cl,Ar", "35Cl40Ar")]
        for target, components, formula in cases:
            with self.subTest(formula=formula):
                extra = ["--components", components] if components else []
                self.assertIn(formula, by_formula(run_json("interferences", target, *extra)))
        for target, orders in [("63Cu", ["P,O", "O,P"]), ("75As", ["Ar,Cl,H", "H,Cl,Ar", "Cl,Ar,H"])]:
            with self.subTest(target=target):
                spelled = {tuple((r["formula"], r["mass"], r["mz"], r["class"])
                                 for r in run_csv("interferences", target, "--components", order))
                           for order in orders}
                self.assertEqual(len(spelled), 1, spelled)

    def test_json_gives_the_library_text_and_the_isotopes(self):
        oxide = by_formula(run_json("interferences", "56Fe"))["40Ar16O"]
        self.assertEqual(oxide["isotopes"], [{"symbol": "Ar", "mass_number": 40},
                                             {"symbol": "O", "mass_number": 16}])
        self.assertEqual(sorted(re.findall(r"[A-Z][a-z]?\d+", oxide["library_formula"])), ["Ar40", "O16"])

    def test_a_utf8_terminal_sees_raised_mass_numbers(self):
        import pty
        if RUNNER:
            self.skipTest("the runner's console is not a terminal of this system")
        main, child = pty.openpty()
        environment = dict(os.environ, LC_ALL="C.UTF-8")
        environment.pop("KALVO_SETTINGS", None)
        done = subprocess.run([TOOL, "interferences", "56Fe"], stdout=child, stderr=subprocess.PIPE,
                              env=environment, timeout=300)
        os.close(child)
        out = b""
        while True:
            try:
                piece = os.read(main, 65536)
            except OSError:
                break
            if not piece:
                break
            out += piece
        os.close(main)
        self.assertEqual(done.returncode, 0, done.stderr)
        text = out.decode("utf-8")
        self.assertIn("\u2074\u2070Ar\u00b9\u2076O ", text)          # 40Ar16O raised
        self.assertIn("\u00b9\u00b9\u00b2Cd\u207a\u207a", text)     # 112Cd++
        # Raised or not, the columns line up: the mass column starts where its title does.
        lines = text.replace("\r", "").splitlines()
        header = next(line for line in lines if line.startswith("formula"))
        row = next(line for line in lines if "Ar" in line and "O " in line)
        self.assertEqual(row.index(" 55."), header.index("mass (u)") - 1 + len("mass (u)") - len("55.957298"))
        # A pipe gets ASCII.
        self.assertIn("40Ar16O ", run("interferences", "56Fe")[1])


class TestRows(unittest.TestCase):
    """Rows the layer adds: file entries whatever the components, ++ ions of every isotope, m/z."""

    def test_file_entries_come_whatever_the_components(self):
        titanium = by_formula(run_json("interferences", "23Na", "--components", "Ti"))["46Ti++"]
        self.assertEqual((titanium["source"], titanium["class"]), ("file", "doubly charged"))

    def test_a_doubly_charged_ion_the_file_lacks(self):
        rows_ = by_formula(run_json("interferences", "78Se", "--threshold", "0.05"))
        self.assertEqual((rows_["156Dy++"]["source"], rows_["156Dy++"]["charge"]), ("elements", 2))

    def test_mz_beside_the_neutral_mass(self):
        iron = by_formula(run_json("interferences", "56.0"))["56Fe"]
        self.assertAlmostEqual(iron["mz"], 55.934387, places=6)
        _, out, _ = run("interferences", "56.0")
        self.assertRegex(out, r"(?m)^56Fe +55\.934936 +55\.934387 ")
        csv_row = next(r for r in run_csv("interferences", "56.0") if r["formula"] == "56Fe")
        self.assertAlmostEqual(float(csv_row["mz"]), 55.934387, places=6)
        # Another constants file, another m/z; one that cannot serve is refused.
        files = TempFiles(self)
        constants = files.write("c.ini", "[Constants]\nElectronMass=0.001\n")
        moved = by_formula(run_json("--constants", constants, "interferences", "56.0"))["56Fe"]
        self.assertAlmostEqual(moved["mz"], FE56_MASS - 0.001, places=9)
        status, out, err = run("interferences", "56.0", "--constants", files.write("bad.ini", "[Constants]\n"))
        self.assertEqual((status, out), (1, ""))
        self.assertIn("ElectronMass", err)


class TestIonsThatForm(unittest.TestCase):
    """The ions that form at the defaults, every combination on request, in every output."""

    INVENTED = ("14N14N14N14N", "12C14N14N16O", "12C12C16O16O")

    def test_the_defaults_and_every_combination(self):
        _, out, _ = run("interferences", "56Fe")
        self.assertIn("listed: the ions that form", out)
        formulas = [line.split()[0] for line in out.splitlines()]
        for ion in ("40Ar16O", "40Ar15N1H", "112Cd++", "40Ar16O1H"):
            self.assertIn(ion, formulas)
        for ion in self.INVENTED:
            self.assertNotIn(ion, formulas)
        self.assertNotIn("template", out.splitlines()[4])

        status, out, _ = run("interferences", "56Fe", "--every-combination")
        self.assertEqual(status, 0)
        self.assertIn("listed: every combination", out)
        header = out.splitlines()[4].split()
        self.assertEqual(header[header.index("class") + 1], "template")
        lines = {line.split()[0]: line for line in out.splitlines()[5:]}
        for ion in self.INVENTED:
            self.assertRegex(lines[ion], r" plasma +none ")
        self.assertRegex(lines["40Ar16O"], r" plasma +plasma species ")

        every = {r["formula"]: r for r in run_csv("interferences", "56Fe", "--every-combination")}
        self.assertEqual((every["14N14N14N14N"]["template"], every["40Ar16O"]["template"]), ("", "plasma species"))
        document = run_json("interferences", "56Fe", "--every-combination")
        self.assertEqual((document["listed"], document["templates_file"]), ("every combination", "bundled"))
        self.assertIsNone(by_formula(document)["12C12C16O16O"]["template"])
        defaults = run_json("interferences", "56Fe")
        self.assertEqual(defaults["listed"], "ions that form")
        self.assertEqual([r["formula"] for r in rows(defaults)],
                         [r["formula"] for r in rows(document) if r["template"] is not None])

    def test_a_templates_file_of_ones_own_and_a_bad_one(self):
        files = TempFiles(self)
        with open(os.path.join(DATA, "ion-templates.csv"), encoding="utf-8") as f:
            bundled = f.read()
        own = files.write("own.csv", "".join(line for line in bundled.splitlines(True)
                                             if not line.startswith("oxide,")))
        with_calcium = ("interferences", "56Fe", "--components", "Ar,O,N,H,C,Ca")
        self.assertIn("40Ca16O", by_formula(run_json(*with_calcium)))
        answer = run_json(*with_calcium, "--templates", own)
        self.assertNotIn("40Ca16O", by_formula(answer))
        self.assertEqual(answer["templates_file"], own)
        bad = files.write("bad.csv", "template,class,plasma_atoms,sample_atoms,example\n"
                                      "x,oxides,O,1,48Ca16O at 64Zn\n")
        status, out, err = run("interferences", "56Fe", "--templates", bad)
        self.assertEqual((status, out), (1, ""))
        self.assertIn("'oxides' is no class of ion", err)


class TestClasses(unittest.TestCase):
    """3. A class for each row, in the table, JSON, CSV and the help."""

    CASES = [("87Sr", "Ar", "87Rb", "isobar"), ("56Fe", "Ar,O", "112Cd++", "doubly charged"),
             ("56Fe", "Ar,O", "40Ar16O", "plasma"), ("80Se", "Ar", "40Ar40Ar", "plasma"),
             ("75As", "Ar,Cl", "35Cl40Ar", "argide"),
             ("57Fe", "Ca,O,H", "40Ca16O1H", "hydroxide"), ("64Zn", "Ca,O", "48Ca16O", "oxide"),
             ("63Cu", "P,O", "31P16O16O", "dioxide"),
             ("56Fe", "Fe,H", "54Fe1H1H", "hydride"), ("58Ni", "Na,Cl", "23Na35Cl", "chloride"),
             ("80Se", "Ca", "40Ca40Ca", "other polyatomic")]

    def test_every_output_carries_the_class(self):
        for target, components, formula, klass in self.CASES:
            with self.subTest(formula=formula):
                self.assertEqual(by_formula(run_json("interferences", target, "--components", components))
                                 [formula]["class"], klass)
                csv_rows = {row["formula"]: row for row in run_csv("interferences", target,
                                                                   "--components", components)}
                self.assertEqual(csv_rows[formula]["class"], klass)
                _, out, _ = run("interferences", target, "--components", components)
                self.assertRegex(out, rf"(?m)^{re.escape(formula)} .* {klass} ")

    def test_the_class_table_and_the_help_define_every_class(self):
        classes = run_json("classes")["classes"]
        self.assertEqual([c["name"] for c in classes][:3], ["doubly charged", "doubly charged polyatomic", "isobar"])
        self.assertEqual(classes[-1]["name"], "other polyatomic")
        _, table, _ = run("classes")
        _, help_text, _ = run("interferences", "--help")
        for known in classes:
            self.assertRegex(table, rf"(?m)^{re.escape(known['name'])} +{re.escape(known['definition'])} ")
            self.assertRegex(help_text, rf"(?m)^  {re.escape(known['name'])} +{re.escape(known['definition'])}: ")
        self.assertEqual([r["name"] for r in run_csv("classes")], [c["name"] for c in classes])


class TestSettings(unittest.TestCase):
    """4 and 12. Components in the order of their keys; settings problems said."""

    def test_components_in_key_order(self):
        files = TempFiles(self)
        settings = files.write("s.ini", "[interference]\n001=O,0.1\n000=Ar\n002=Cl\n")
        for args in (["--settings", settings, "interferences", "75As"],
                     ["interferences", "75As", "--settings", settings]):
            status, out, err = run(*args)
            self.assertEqual(status, 0, err)
            self.assertIn("components: Ar, O:0.1, Cl;", out)
            self.assertIn("35Cl40Ar", out)
        status, out, _ = run("interferences", "75As", env={"KALVO_SETTINGS": settings})
        self.assertIn("components: Ar, O:0.1, Cl;", out)
        self.assertIn("components: Ar, O;", run("interferences", "75As", "--settings", settings,
                                                "--components", "Ar,O")[1])

    def test_a_long_list_of_entries_names_each_element_once(self):
        files = TempFiles(self)
        symbols = ["Ar", "O", "N", "H", "C"]
        entries = "".join(f"{i:03d}={symbols[i % 5]}\n" for i in range(20000))
        settings = files.write("long.ini", "[interference]\n" + entries)
        status, out, err = run("interferences", "56Fe", "--settings", settings, "--json")
        self.assertEqual(status, 0, err)
        self.assertEqual([c["symbol"] for c in json.loads(out)["components"]], symbols)
        self.assertEqual(len([w for w in err.splitlines() if "more than once" in w]), 5, err)

    def test_settings_problems_are_one_warning_each(self):
        files = TempFiles(self)
        cases = [
            ("[interference]\n000=Ar\n001=Qq\n", "names no element", ":3:"),
            ("[interference]\n000=Ar\n001=O,abc\n", "not a number", ":3:"),
            ("[interference]\n000=Ar\n001=O,150\n", "0 to 100", ":3:"),
            ("[interference]\n000=Ar\n001=O\n002=N\n003=ar\n", "more than once", ":5:"),
            (f"[Setup]\nLibrpath={DATA}\n", "no IntfLibrname", ":2:"),
        ]
        for text, message, line in cases:
            with self.subTest(message=message):
                path = files.write("w.ini", text)
                status, _, err = run("interferences", "56Fe", env={"KALVO_SETTINGS": path})
                self.assertEqual(status, 0, err)
                warnings = [w for w in err.splitlines() if w.startswith("kalvo: warning:")]
                self.assertEqual(len(warnings), 1, err)
                self.assertIn(message, warnings[0])
                self.assertIn(line, warnings[0])
        status, out, err = run("main", "Fe", env={"KALVO_SETTINGS": files.write("gone", "") + ".missing"})
        self.assertEqual(status, 0)
        self.assertIn("56Fe", out)
        self.assertIn("kalvo: warning: KALVO_SETTINGS", err)
        self.assertNotEqual(run("--settings", "no-such.ini", "main", "Fe")[0], 0)

    def test_the_settings_name_the_data(self):
        files = TempFiles(self)
        folder = os.path.dirname(files.write("elements.els", "Fe 55.93493554 100.0 1.0\n"))
        settings = files.write("s.ini", f"[Setup]\nLibrpath={folder}\nKalvorname=elements.els\n"
                                       "IntfLibrname=none.ils\n")
        self.assertEqual([i["isotope"] for i in run_json("isotopes", "Fe", "--settings", settings)["isotopes"]],
                         ["56Fe"])


class TestNames(unittest.TestCase):
    """5 and 6. Chemists' spellings; one way to name things everywhere."""

    def test_elements_by_symbol_number_or_name(self):
        cases = [("Cl", "Cl", "chlorine"), ("17", "Cl", "chlorine"), ("chlorine", "Cl", "chlorine"),
                 ("aluminium", "Al", "aluminium"), ("aluminum", "Al", "aluminium"),
                 ("caesium", "Cs", "caesium"), ("cesium", "Cs", "caesium"),
                 ("sulfur", "S", "sulfur"), ("sulphur", "S", "sulfur"), ("fe", "Fe", "iron")]
        for text, symbol, name in cases:
            with self.subTest(text=text):
                self.assertEqual(run_json("element", text), {"number": run_json("element", symbol)["number"],
                                                             "symbol": symbol, "name": name})
                self.assertEqual(run_json("isotopes", text)["element"]["symbol"], symbol)
                self.assertEqual(run_json("main", text)["symbol"], symbol)

    def test_isotopes_in_every_form(self):
        for text in ("56Fe", "Fe56", "Fe-56", "iron-56"):
            with self.subTest(text=text):
                self.assertEqual(run_json("isotope", text)["mass"], FE56_MASS)
                self.assertEqual(run_json("interferences", text)["targets"][0]["target"]["mass"], FE56_MASS)


class TestRanges(unittest.TestCase):
    """7. Ranges said once and kept."""

    def test_out_of_range_is_a_usage_error_that_states_the_range(self):
        cases = [(["interferences", "1000"], "299.5 u"), (["interferences", "-1"], "299.5 u"),
                 (["mass", "299.5"], "299.5 u"), (["mass", "-0.5"], "299.5 u"),
                 (["interferences", "56Fe", "--threshold", "150"], "0 to 100"),
                 (["interferences", "56Fe", "--threshold", "-1"], "0 to 100"),
                 (["interferences", "56Fe", "--components", "Ar:150"], "0 to 100"),
                 (["interferences", "56Fe", "--resolution", "0"], "above 0"),
                 (["interferences", "56Fe", "--atoms", "7"], "1 to 6"),
                 (["interferences", "56Fe", "--atoms", "0"], "1 to 6"),
                 (["interferences", "56Fe", "--atoms", "2.5"], "whole number"),
                 (["interferences", "56Fe", "--charges", "3"], "1 and 2")]
        for args, part in cases:
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual(status, 2, err)
                self.assertEqual(out, "")
                self.assertIn(part, err)

    def test_the_help_says_the_range_the_tool_keeps(self):
        _, out, _ = run("mass", "--help")
        self.assertIn("299.5", out)
        self.assertEqual(run("mass", "299.49")[0], 0)

    def test_a_component_named_twice_is_one_component_and_a_warning(self):
        for components in ("Ar,O,Ar", "Ar,O,argon,18", ",".join(["Ar", "O"] * 10000)):
            with self.subTest(components=components[:20]):
                if RUNNER and len(components) > 32000:
                    self.skipTest("a Windows command line holds at most 32767 characters")
                status, out, err = run("interferences", "56Fe", "--components", components, "--json")
                self.assertEqual(status, 0, err)
                self.assertEqual([c["symbol"] for c in json.loads(out)["components"]], ["Ar", "O"])
                self.assertEqual(len([w for w in err.splitlines() if "more than once" in w]),
                                 1 if components.count("O") == 1 else 2, err)


class TestTypedNumbers(unittest.TestCase):
    """Numbers read as the library reads a typed one: the table every front
    end's tests read gives the same value or the same message here."""

    KEYS = {"resolution": "resolution", "threshold": "threshold_percent", "tolerance": "tolerance_percent",
            "atoms": "atoms"}

    @staticmethod
    def cases(*names):
        with open(os.path.join(DATA, "..", "tests", "support", "typed_numbers.json"), encoding="utf-8") as file:
            return [case for case in json.load(file)["cases"] if case["name"] in names]

    def test_each_typed_number_reads_to_its_value_or_its_message(self):
        for case in self.cases(*self.KEYS):
            # "--threshold=-1" keeps a leading minus sign a value.
            option = [f"--{case['name']}={case['text']}"] if case["text"].startswith("-") else \
                [f"--{case['name']}", case["text"]]
            with self.subTest(option=option):
                status, out, err = run("interferences", "56Fe", *option, "--json")
                if "message" in case:
                    self.assertEqual((status, out, err), (2, "", f"kalvo: {case['message']}\n"))
                else:
                    self.assertEqual(status, 0, err)
                    self.assertEqual(json.loads(out)[self.KEYS[case["name"]]], case["value"])

    def test_a_number_inside_a_question_reads_alike_named_by_its_place(self):
        for case in self.cases("minimum abundance"):
            with self.subTest(minimum=case["text"]):
                status, out, err = run("interferences", "56Fe", "--components", f"Ar:{case['text']},O", "--json")
                if "message" in case:
                    named = "components: minimum abundance of Ar" + case["message"][len("minimum abundance"):]
                    self.assertEqual((status, out, err), (2, "", f"kalvo: {named}\n"))
                else:
                    self.assertEqual(status, 0, err)
                    self.assertEqual(json.loads(out)["components"][0]["minimum_abundance_percent"], case["value"])
        for case in self.cases("abundance sensitivity"):
            # One side, and the same on the other: "1e-6,TEXT".
            for typed in (case["text"], f"1e-6,{case['text']}"):
                with self.subTest(abundance_sensitivity=typed):
                    status, out, err = run("interferences", "56Fe", "--resolution", "3000",
                                           "--abundance-sensitivity", typed, "--json")
                    if "message" in case:
                        self.assertEqual((status, out, err), (2, "", f"kalvo: {case['message']}\n"))
                    else:
                        self.assertEqual(status, 0, err)
                        self.assertEqual(json.loads(out)["abundance_sensitivity"]["high"], case["value"])
        for case in self.cases("mass"):
            with self.subTest(mass=case["text"]):
                status, out, err = run("mass", case["text"], "--json")
                if "message" in case:
                    self.assertEqual((status, out, err), (2, "", f"kalvo: {case['message']}\n"))
                    if "must be" in case["message"]:
                        self.assertEqual(run("interferences", case["text"])[2], f"kalvo: target {case['message']}\n")
                else:
                    self.assertEqual(status, 0, err)
                    self.assertEqual(json.loads(out)["mass_number"], int(case["value"] + 0.5))
                    target = run_json("interferences", case["text"])["targets"][0]["target"]
                    self.assertEqual((target["text"], target["mass"]), (case["text"].strip(), case["value"]))

    def test_the_help_shows_the_defaults_an_answer_takes(self):
        answer = run_json("interferences", "56Fe")
        _, help_text, _ = run("interferences", "--help")
        components = ",".join(c["symbol"] for c in answer["components"])
        for shown in (f"(default {components})", f"(default {answer['threshold_percent']})",
                      f"(default {answer['atoms']})", f"(default {answer['tolerance_percent']})",
                      f"default {answer['instrument']}"):
            self.assertIn(shown, help_text)


class TestIsotopologues(unittest.TestCase):
    """Combinations counted as isotopologues, of up to --atoms atoms and the --charges asked for."""

    @staticmethod
    def ion(answer, isotopes, charge=1):
        for row in rows(answer):
            if sorted((i["symbol"], i["mass_number"]) for i in row["isotopes"]) == sorted(isotopes) \
                    and row["charge"] == charge:
                return row
        return None

    def test_the_threshold_is_on_the_isotopologue(self):
        argon = self.ion(run_json("interferences", "78Se", "--threshold", "0.1"), [("Ar", 38), ("Ar", 40)])
        self.assertIsNotNone(argon)
        self.assertEqual((round(argon["abundance_percent"], 4), argon["orderings"]), (0.1253, 2))
        self.assertIsNone(argon["library_abundance_percent"], "38Ar alone is below 0.1 %")

    def test_atoms_and_charges(self):
        scandium = [("C", 12), ("O", 16), ("O", 16), ("H", 1)]
        self.assertIsNotNone(self.ion(run_json("interferences", "45Sc"), scandium))
        self.assertIsNone(self.ion(run_json("interferences", "45Sc", "--atoms", "3"), scandium))
        barium = run_json("interferences", "89Y", "--components", "Ar,O,N,H,C,Ba", "--charges", "2")
        self.assertIsNotNone(self.ion(barium, [("Ba", 138), ("Ar", 40)], 2))
        self.assertEqual({row["charge"] for row in rows(barium)}, {2})
        self.assertEqual((barium["atoms"], barium["charges"]), (4, [2]))

    def test_the_help_says_which_abundance(self):
        _, out, _ = run("interferences", "--help")
        for words in ("--atoms", "--charges", "orderings", "library_abundance_percent"):
            self.assertIn(words, out)


class TestOptionsAnywhere(unittest.TestCase):
    """8. --elements, --settings, --json and --csv before and after the subcommand."""

    def test_options_before_and_after(self):
        files = TempFiles(self)
        elements = files.write("two.els", "Fe 55.93493554 100.0 1.0\nCl 34.96885269 100.0 1.0\n")
        settings = files.write("s.ini", "[interference]\n000=Ar\n")
        for args in (["--elements", elements, "--json", "isotopes", "Cl"],
                     ["isotopes", "Cl", "--elements", elements, "--json"],
                     ["--json", "isotopes", "--elements", elements, "Cl"]):
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual(status, 0, err)
                self.assertEqual(len(json.loads(out)["isotopes"]), 1)
        for args in (["--settings", settings, "--csv", "interferences", "56Fe"],
                     ["interferences", "56Fe", "--csv", "--settings", settings]):
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual(status, 0, err)
                self.assertTrue(out.startswith("target,"))
                self.assertNotIn("16O", out)


class TestOutputForPrograms(unittest.TestCase):
    """9. Numbers without artefacts, targets as numbers, a target on every CSV row."""

    def test_numbers_carry_no_binary_artefacts(self):
        for output in (run("interferences", "--all", "--json")[1], run("interferences", "--all", "--csv")[1]):
            self.assertIsNone(re.search(r"\d\.\d*(0000000|9999999)\d", output))
        self.assertEqual(by_formula(run_json("interferences", "56Fe"))["40Ar16O"]["abundance_percent"],
                         99.3665034321)

    def test_m_over_dm_is_rounded_up(self):
        # 56Fe against 40Ar16O: 55.93493554 / 0.0223622 = 2501.3.  Published
        # tables of ICP-MS interferences give 2502 for the pair: the R that
        # is enough, never one below it.  Programs get the figure itself.
        status, out, _ = run("interferences", "56Fe")
        self.assertEqual(status, 0)
        self.assertRegex(out, r"\n40Ar16O .* \+399\.8 +2502 ")
        self.assertEqual(by_formula(run_json("interferences", "56Fe"))["40Ar16O"]["resolving_power"], 2501.32)

    def test_the_target_as_numbers(self):
        # The target's own ion carries its m/z as its rows do: 56Fe+ at
        # 55.93493554 u (AME2020) less CODATA 2022's electron mass,
        # 0.000548579909 u, in JSON, CSV and the text table's heading.
        target = run_json("interferences", "56Fe")["targets"][0]["target"]
        self.assertEqual(target, {"text": "56Fe", "mass": FE56_MASS, "mz": 55.934386960091,
                                  "isotope": {"symbol": "Fe", "mass_number": 56, "abundance_percent": 91.754}})
        self.assertEqual({row["target_mz"] for row in run_csv("interferences", "56Fe")}, {"55.934386960091"})
        self.assertIn("(55.93493554 u; 56Fe+ at m/z 55.934387)", run("interferences", "56Fe")[1].splitlines()[0])
        self.assertEqual(run_json("interferences", "56.0")["targets"][0]["target"]["isotope"], None)

    def test_csv_of_several_runs_concatenates(self):
        first = run_csv("interferences", "56Fe")
        second = run_csv("interferences", "75As")
        self.assertTrue(first and second)
        self.assertTrue(all(row["target"] == "56Fe" and float(row["target_mass"]) == FE56_MASS for row in first))
        self.assertTrue(all(row["target"] == "75As" for row in second))

    def test_messages_quote_a_bad_argument_in_part(self):
        long = "X" * 500
        for args in (["isotopes", long], ["interferences", long], ["element", long], [long],
                     ["table", "--" + long], ["isotopes", "Fe", long]):
            with self.subTest(args=args[0]):
                status, _, err = run(*args)
                self.assertEqual(status, 2)
                self.assertLess(len(err), 200, err)
                self.assertNotIn("X" * 61, err)


class TestManyTargets(unittest.TestCase):
    """Many targets: an element, several, a file of them, every isotope."""

    def test_an_element_stands_for_its_isotopes(self):
        answer = run_json("interferences", "Fe")
        self.assertEqual([t["target"]["text"] for t in answer["targets"]], ["54Fe", "56Fe", "57Fe", "58Fe"])
        _, out, _ = run("interferences", "iron")
        self.assertEqual(out.count("Interferences within 0.2 u of "), 4)

    def test_several_targets_and_a_file_of_them(self):
        files = TempFiles(self)
        listed = files.write("targets.txt", "# iron and arsenic\n57Fe\n\n75As\n")
        answer = run_json("interferences", "56Fe", "56.0", "--targets-file", listed)
        self.assertEqual([t["target"]["text"] for t in answer["targets"]], ["56Fe", "56.0", "57Fe", "75As"])
        csv_rows = run_csv("interferences", "56Fe", "75As")
        self.assertEqual(sorted({row["target"] for row in csv_rows}), ["56Fe", "75As"])

    def test_all_isotopes_of_the_file(self):
        answer = run_json("interferences", "--all", "--components", "Ar,O,N,H,C")
        self.assertEqual(len(answer["targets"]), len(bundled_records()))
        status, _, err = run("interferences")
        self.assertEqual(status, 2)
        self.assertIn("--all", err)
        self.assertEqual(run("interferences", "--all", "56Fe")[0], 2)

    def test_threads_give_the_answer_one_thread_gives(self):
        asked = ("interferences", "--all", "--components", "Ar,O,N,H,Cl", "--resolution", "4000")
        for form in ((), ("--csv",), ("--json",)):
            with self.subTest(form=form):
                alone = run(*asked, *form, "--threads", "1")
                self.assertEqual(alone[0], 0, alone[2])
                self.assertEqual(run(*asked, *form), alone)
                self.assertEqual(run(*asked, *form, "--threads", "3"), alone)
        self.assertEqual(run("interferences", "56Fe", "--threads", "65"),
                         (2, "", "kalvo: threads: must be a whole number from 0 (one a processor, up to 8) "
                                 "to 64: '65'\n"))

    def test_a_question_past_its_row_budget_stops_before_it_runs(self):
        # Every isotope against every element with ions of six atoms holds
        # hundreds of millions of rows: measured first, it is refused at
        # once in every form, nothing written, the message naming the
        # budget and the option that lifts it.
        every = ",".join(sorted({record.split()[0] for record in bundled_records()}))
        for asked in (("200Hg", "--atoms", "6"), ("--all", "--atoms", "6", "--threads", "2")):
            for form in ((), ("--csv",), ("--json",)):
                with self.subTest(asked=asked, form=form):
                    status, out, err = run("interferences", *asked, "--components", every, *form)
                    self.assertEqual((status, out), (2, ""))
                    self.assertIn("more than 1 000 000 rows, the budget of rows (max rows)", err)
                    self.assertIn("fewer atoms (below 6)", err)
                    self.assertIn("--max-rows", err)
        # The budget counts the rows the search makes: 18 at 56Fe, of which
        # the 10 ions that form are listed.
        self.assertEqual(len(run_csv("interferences", "56Fe", "--max-rows", "18")), 10)
        status, out, err = run("interferences", "56Fe", "75As", "--max-rows", "17")
        self.assertEqual((status, out), (2, ""))
        self.assertIn("more than 17 rows", err)
        self.assertIn("56Fe alone makes more", err)
        self.assertEqual(run("interferences", "56Fe", "--max-rows", "0"),
                         (2, "", "kalvo: max rows: must be a whole number from 1 to 1e15: '0'\n"))


class TestDataEnd(unittest.TestCase):
    """10. Where the data end, said each time the file is read."""

    def test_a_bad_record_and_a_missing_final_line_end(self):
        files = TempFiles(self)
        records = bundled_records()
        broken = records[:99] + ["Xx not-a-mass 1.0 1.0"] + records[99:]
        cases = [("bad record", "\n".join(broken) + "\n", ":100:"),
                 ("no final line end", "\n".join(records), f":{len(records)}:")]
        for name, text, line in cases:
            with self.subTest(name=name):
                path = files.write("data.els", text)
                for args in (["isotopes", "U"], ["interferences", "238U"], ["main", "H"]):
                    status, _, err = run("--elements", path, *args)
                    self.assertIn(path + line, err, args)
                    self.assertIn("kalvo: warning:", err)


class TestCheck(unittest.TestCase):
    """11. kalvo check FILE..."""

    def test_the_bundled_files_are_clean(self):
        status, out, err = run("check", os.path.join(DATA, "elements.els"), os.path.join(DATA, "interfer.ils"))
        self.assertEqual(status, 0, out + err)
        self.assertEqual(out.count("no problems found"), 2)

    def test_each_finding_is_a_line(self):
        files = TempFiles(self)
        elements = files.write("broken.els", "Fe 53.9396082 5.845 1.0\nFe 55.93493554 80.0 1.0\n"
                                             "Fe 55.93493554 1.0 1.0\nQq 20.0 100.0 1.0\n")
        interference = files.write("lines.ils", "10.0 5.0 A++\n12.0 5.0 B++\n11.0 5.0 C++\n")
        settings = files.write("s.ini", "[Setup]\nColour=blue\n[interference]\n000=Qq\n")
        cases = [(elements, ["add up to 86.845", ":3: 56Fe is listed again", ":4: the symbol 'Qq'"]),
                 (interference, [":3: mass 11 comes after a line of mass 12"]),
                 (settings, [":2: [Setup] Colour is a key the library does not read", ":4: [interference] 000"])]
        for path, parts in cases:
            with self.subTest(path=os.path.basename(path)):
                status, out, err = run("check", path)
                self.assertEqual(status, 1, out + err)
                for part in parts:
                    self.assertIn(part, out)
                for line in out.splitlines():
                    self.assertTrue(line.startswith(path + ":"), line)
        status, out, _ = run("check", elements, interference, "--json")
        self.assertEqual(status, 1)
        answer = json.loads(out)
        self.assertEqual([f["kind"] for f in answer["files"]], ["elements", "interference"])
        self.assertGreater(answer["problems"], 0)
        self.assertEqual(run("check", "no-such-file.els")[0], 1)


class TestIsotopeQueries(unittest.TestCase):
    def test_isotopes_main_and_mass(self):
        iron = run_json("isotopes", "Fe")
        self.assertEqual([i["isotope"] for i in iron["isotopes"]], ["54Fe", "56Fe", "57Fe", "58Fe"])
        self.assertAlmostEqual(sum(i["abundance_percent"] for i in iron["isotopes"]), 100.0, places=2)
        self.assertEqual(run_json("main", "Cl")["isotope"], "35Cl")
        self.assertEqual([i["isotope"] for i in run_json("mass", "40")["isotopes"]], ["40Ar", "40Ca", "40K"])
        status, out, _ = run("isotopes", "Fe")
        self.assertIn("Isotopes of iron (Fe, atomic number 26)", out)
        self.assertRegex(out, r"(?m)^56Fe +55\.93493554 +91\.754 +1$")

    def test_what_the_file_lacks(self):
        self.assertEqual(run("isotope", "59Fe")[0], 1)
        self.assertEqual(run("isotope", "56Xx")[0], 2)
        self.assertEqual(run("--elements", "no-such.els", "isotopes", "Fe")[0], 1)


class TestVersionAndHelp(unittest.TestCase):
    def test_version(self):
        version = run_json("version")
        self.assertEqual(version["version"], VERSION)
        self.assertTrue(version["data_folder"])
        self.assertEqual(run("--version")[1].strip(), f"kalvo {VERSION}")

    def test_help_and_unknown_subcommands(self):
        status, out, _ = run("--help")
        self.assertEqual(status, 0)
        for name in ("isotopes", "isotope", "main", "mass", "element", "table", "interferences", "check",
                     "version"):
            self.assertRegex(out, rf"(?m)^  {name} ")
        status, _, err = run("frobnicate")
        self.assertEqual(status, 2)
        self.assertIn("unknown subcommand 'frobnicate'", err)
        self.assertEqual(run("--json", "--csv", "table")[0], 2)

    def test_an_option_of_several_subcommands_says_the_same_in_each(self):
        """An option defined once reads alike wherever it is taken, but for its default and need."""
        # Options that name a measured file where a subcommand reads
        # measurements: one option of their own, compared among themselves.
        measured = {"explain": {"--blank"}, "calibrate": {"--blank", "--tune"}}
        subcommands = re.findall(r"(?m)^  ([a-z]+) ", run("--help")[1].split("Subcommands:")[-1].split("Examples:")[0])
        said = {}
        for name in subcommands:
            _, out, _ = run(name, "--help")
            # An option's entry: its line, and the lines under its text.
            for option, text in re.findall(r"(?m)^  (--[a-z-]+)[^\n]*?  +(\S[^\n]*(?:\n {20,}\S[^\n]*)*)", out):
                text = re.sub(r"\s+", " ", text)
                text = re.sub(r"\(default [^)]*\)|; none \(the default\) separates nothing| REQUIRED", "", text)
                key = option + " (measured)" if option in measured.get(name, ()) else option
                said.setdefault(key, {})[name] = text.strip()
        shared = {option: texts for option, texts in said.items() if len(texts) > 1}
        for option in ("--threshold", "--components", "--resolution", "--atoms", "--charges", "--instrument",
                       "--interference-file", "--matrix", "--analyte", "--every-combination"):
            self.assertIn(option, shared)
        for option, texts in shared.items():
            with self.subTest(option=option):
                self.assertEqual(len(set(texts.values())), 1, texts)


class TestBadInput(unittest.TestCase):
    """Careless and hostile input: a clear message and the exit status, never a crash."""

    def check_cases(self, cases):
        for args, status, message in cases:
            with self.subTest(args=args):
                got, out, err = run(*args)
                self.assertEqual(got, status, err)
                self.assertIn(message, err)
                self.assertNotIn("terminate", err)

    def test_answers_beyond_the_range_of_numbers_are_refused(self):
        self.check_cases([
            (["choose", "Ti", "--resolution", "300", "--matrix", "Ca:1e308"], 2, "above 1e+12"),
            (["choose", "Ti", "--resolution", "300", "--matrix", "Ca:1e308", "--json"], 2, "above 1e+12"),
            (["choose", "Ti", "--resolution", "300", "--formation", "argide=1e300"], 2, "above 1e+06"),
        ])

    def test_files_that_are_folders_or_missing_say_why(self):
        files = TempFiles(self)
        folder = files.folder.name
        missing = os.path.join(folder, "none.txt")
        not_utf8 = files.write("targets.txt", "56Fe\n")
        with open(not_utf8, "ab") as f:
            f.write(b"\xff\n")
        # Each option's file is named by its own noun, with the reason.
        choose = ["choose", "Fe", "--resolution", "4000"]
        options = [
            (["--elements", "{}", "isotopes", "Fe"], "elements file"),
            (["--settings", "{}", "isotopes", "Fe"], "settings file"),
            (["--constants", "{}", "isotopes", "Fe"], "constants file"),
            (["interferences", "56Fe", "--interference-file", "{}"], "interference file"),
            (["interferences", "56Fe", "--resolution", "3000", "--peak-file", "{}"], "peak file"),
            (["interferences", "--targets-file", "{}"], "targets file"),
            ([*choose, "--blank", "{}"], "blank file"),
            (["check", "{}"], "file"),
        ]
        for args, noun in options:
            for path, reason in [(missing, "no such file or directory"), (folder, "is a directory")]:
                with self.subTest(noun=noun, reason=reason):
                    status, _, err = run(*[path if a == "{}" else a for a in args])
                    self.assertEqual(status, 1, err)
                    self.assertIn(f"cannot open {noun} ", err)
                    self.assertIn(reason, err)
        status, _, err = run(*choose, "--signal-data", missing)
        self.assertEqual(status, 1, err)
        self.assertIn("cannot open signal data file ", err)
        self.assertIn("elements.csv: no such file or directory", err)
        self.check_cases([
            (["interferences", "--targets-file", not_utf8], 1, "targets.txt:2: not UTF-8"),
        ])

    @unittest.skipIf(RUNNER, "Windows hands a program its arguments as UTF-16")
    def test_a_path_that_is_not_utf8_is_named_as_such(self):
        files = TempFiles(self)
        name = os.path.join(files.folder.name, os.fsdecode(b"caf\xe9.els"))
        with open(name, "w", encoding="ascii") as f:
            f.write("Fe 55.93493554 100.0 1.0\n")
        shown = f"'{files.folder.name}/caf\\xE9.els'"
        choose = ["choose", "Fe", "--resolution", "4000"]
        for args, noun in [
            (["--elements", name, "isotopes", "Fe"], "elements file"),
            (["--settings", name, "isotopes", "Fe"], "settings file"),
            (["--constants", name, "isotopes", "Fe"], "constants file"),
            (["interferences", "56Fe", "--interference-file", name], "interference file"),
            (["interferences", "56Fe", "--resolution", "3000", "--peak-file", name], "peak file"),
            ([*choose, "--blank", name], "blank file"),
            ([*choose, "--signal-data", name], "signal data folder"),
            (["check", name], "file"),
        ]:
            with self.subTest(noun=noun):
                status, _, err = run(*args)
                self.assertEqual(status, 2, err)
                self.assertIn(f"kalvo: {noun} path is not UTF-8: {shown}", err)
        status, out, err = run("isotopes", "Fe", env={"KALVO_SETTINGS": name})
        self.assertEqual(status, 0, err)
        self.assertIn(f"KALVO_SETTINGS: settings file path is not UTF-8: {shown}; no settings are read", err)
        # Any other argument of such bytes is quoted so too, the message UTF-8.
        status, _, err = run("isotopes", os.fsdecode(b"F\xe9"))
        self.assertEqual(status, 2)
        self.assertIn("unknown element 'F\\xE9'", err)
        # The tool's own files open by their bytes.
        picture = os.path.join(files.folder.name, os.fsdecode(b"\xff.svg"))
        self.assertEqual(run("interferences", "56Fe", "--plot", picture)[0], 0)
        self.assertTrue(os.path.getsize(picture) > 0)

    def test_messages_say_what_was_meant(self):
        self.check_cases([
            (["interferences", "56Fe", "--reslution", "3000"], 2, "unknown option '--reslution'; did you mean '--resolution'?"),
            (["--jsn", "table"], 2, "did you mean '--json'?"),
            (["intereferences", "56Fe"], 2, "unknown subcommand 'intereferences'; did you mean 'interferences'?"),
            (["frobnicate"], 2, "unknown subcommand 'frobnicate' (see"),
            # The subcommand is the first word that is no option's value.
            (["--json", "interferneces", "56Fe"], 2, "unknown subcommand 'interferneces'; did you mean 'interferences'?"),
            (["--elements", "x.els", "--csv", "isotops", "Fe"], 2, "unknown subcommand 'isotops'; did you mean"),
            # Another subcommand's option says whose it is.
            (["choose", "Fe", "--peak-file", "p.ini"], 2,
             "unknown option '--peak-file' for choose (it belongs to interferences); see 'kalvo choose --help'"),
            (["isotopes", "Fe", "--atoms=3"], 2, "unknown option '--atoms' for isotopes (it belongs to interferences and correct)"),
            (["--whole-window", "table"], 2, "unknown option '--whole-window' for table (it belongs to interferences)"),
            ([], 2, "usage: kalvo SUBCOMMAND"),
            (["interferences", "239Pu"], 1, "give its mass in u as the target instead"),
        ])
        status, _, err = run()
        for name in ("isotopes", "interferences", "choose", "check"):
            self.assertRegex(err, rf"(?m)^  {name} ")
        status, out, _ = run("mass", "40.5")
        self.assertEqual(status, 0)
        self.assertIn("Isotopes of nominal mass 41 (40.5 taken as 41)", out)
        # A mass beyond the isotopes of the bundled file is a target all the same.
        self.assertEqual(run_json("interferences", "239.05")["targets"][0]["target"]["mass"], 239.05)

    def test_tables_fit_the_width_of_the_terminal(self):
        status, out, _ = run("choose", "Fe", "--resolution", "4000", env={"COLUMNS": "80"})
        self.assertEqual(status, 0)
        # Each isotope a record set apart, and the paragraphs wrapped: every
        # line but the ones that say what was asked fits.
        blocks = out.split("\n\n")
        records = [block for block in blocks if block.startswith("isotope ")]
        self.assertGreater(len(records), 4, out)
        self.assertEqual(records[0].splitlines()[0], "isotope            54Fe")
        self.assertTrue(all(len(line) <= 80 for block in blocks[1:] for line in block.splitlines()), out)
        self.assertIn("figure (%)  ", out)
        # Piped without COLUMNS: one row a line, for grep and cut.
        _, piped, _ = run("choose", "Fe", "--resolution", "4000")
        self.assertRegex(piped, r"(?m)^54Fe +5\.845 ")
        status, out, _ = run("interferences", "56Fe", "--resolution", "3000", env={"COLUMNS": "80"})
        self.assertEqual(status, 0)
        self.assertRegex(out, r"(?m)^formula +40Ar16O$")
        self.assertRegex(out, r"(?m)^verdict +separated$")
        rows = out.split("\n\n")[1:]
        self.assertTrue(rows and all(len(line) <= 80 for row in rows for line in row.splitlines()), out)

    @unittest.skipIf(RUNNER, "paths as a Windows program shows them")
    def test_settings_paths_as_they_are_opened(self):
        files = TempFiles(self)
        settings = files.write("kalvo.ini", f"[Setup]\nLibrpath={DATA}\nKalvorname=elements.els\nIntfLibrname=interfer.ils\n")
        answer = run_json("--settings", settings, "interferences", "56Fe")
        self.assertEqual(answer["elements_file"], os.path.join(DATA, "elements.els"))
        self.assertEqual(answer["interference_file"], os.path.join(DATA, "interfer.ils"))

    @unittest.skipIf(RUNNER or not os.path.exists("/dev/full"), "a device file of the system")
    def test_output_that_cannot_be_written_fails(self):
        for args in (["--help"], ["--version"], ["table"], ["interferences", "56Fe", "--plot", "-"]):
            with self.subTest(args=args), open("/dev/full", "w") as full:
                done = subprocess.run([TOOL, *args], stdout=full, stderr=subprocess.PIPE, text=True, timeout=60)
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertIn("cannot write the output", done.stderr)

    def test_a_picture_is_written_whole_or_to_standard_output(self):
        files = TempFiles(self)
        picture = files.write("window.svg", "earlier picture")
        status, out, err = run("interferences", "56Fe", "--plot", picture)
        self.assertEqual(status, 0, err)
        with open(picture, encoding="utf-8") as f:
            self.assertTrue(f.read().startswith("<?xml"))
        self.assertEqual(os.listdir(files.folder.name), ["window.svg"], "no part file left beside it")
        status, out, err = run("interferences", "56Fe", "--plot", "-")
        self.assertEqual(status, 0, err)
        self.assertTrue(out.startswith("<?xml") and out.rstrip().endswith("</svg>"), out[:200])
        # A folder that takes no file keeps the earlier picture as it was.
        status, _, err = run("interferences", "56Fe", "--plot", os.path.join(files.folder.name, "none", "w.svg"))
        self.assertEqual(status, 1)
        self.assertIn("cannot write the picture", err)

    @unittest.skipIf(RUNNER or not os.path.exists("/dev/zero"), "a device file of the system")
    def test_files_that_never_end_are_refused(self):
        self.check_cases([
            (["check", "/dev/zero"], 1, "longer than 16 MiB"),
            (["--settings", "/dev/zero", "isotopes", "Fe"], 1, "longer than 4 MiB"),
            (["interferences", "--targets-file", "/dev/zero"], 1, "longer than 8 MiB"),
            (["interferences", "56Fe", "--interference-file", "/dev/zero"], 1, "longer than 16 MiB"),
            (["--elements", "/dev/zero", "isotopes", "Fe"], 1, "longer than 16 MiB"),
        ])


@unittest.skipIf(RUNNER, "POSIX file kinds; kalvo.exe's pictures are tried in tests/windows")
class TestFilesWritten(unittest.TestCase):
    """--plot writes the file the path names, as the person had it, or says why not."""

    PLOT = ["interferences", "40.0", "--components", "Ar", "--atoms", "1"]

    def setUp(self):
        self.files = TempFiles(self)
        self.folder = self.files.folder.name

    def path(self, *names):
        return os.path.join(self.folder, *names)

    def plot(self, path):
        return run(*self.PLOT, "--plot", path)

    def assert_picture(self, path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertTrue(text.startswith("<?xml") and text.rstrip().endswith("</svg>"), text[:80])

    def assert_no_part_file(self, *folders):
        for folder in folders or (self.folder,):
            self.assertEqual([name for name in os.listdir(folder) if "part" in name], [], "a part file is left")

    def test_a_file_is_replaced_whole_with_its_mode_a_new_one_takes_the_umask(self):
        private = self.files.write("private.svg", "earlier")
        os.chmod(private, 0o600)
        shared = self.files.write("shared.svg", "earlier")
        os.chmod(shared, 0o664)
        # Root writing another's picture leaves it theirs.
        if os.geteuid() == 0:
            os.chown(shared, 65534, 65534)
        for path, mode in [(private, 0o600), (shared, 0o664)]:
            with self.subTest(mode=oct(mode)):
                owner = os.stat(path).st_uid, os.stat(path).st_gid
                status, _, err = self.plot(path)
                self.assertEqual(status, 0, err)
                self.assert_picture(path)
                self.assertEqual(os.stat(path).st_mode & 0o7777, mode)
                self.assertEqual((os.stat(path).st_uid, os.stat(path).st_gid), owner)
        umask = os.umask(0)
        os.umask(umask)
        status, _, err = self.plot(self.path("new.svg"))
        self.assertEqual(status, 0, err)
        self.assertEqual(os.stat(self.path("new.svg")).st_mode & 0o777, 0o666 & ~umask)
        self.assert_no_part_file()

    def test_a_link_is_followed_and_its_target_replaced_in_its_own_folder(self):
        os.mkdir(self.path("elsewhere"))
        target = self.files.write(os.path.join("elsewhere", "real.svg"), "earlier")
        os.chmod(target, 0o640)
        os.symlink(os.path.join("elsewhere", "real.svg"), self.path("link.svg"))
        # A link to no file yet makes the file it names.
        os.symlink(os.path.join("elsewhere", "made.svg"), self.path("dangling.svg"))
        for link, real, mode in [("link.svg", target, 0o640), ("dangling.svg", self.path("elsewhere", "made.svg"), None)]:
            with self.subTest(link=link):
                status, _, err = self.plot(self.path(link))
                self.assertEqual(status, 0, err)
                self.assertTrue(os.path.islink(self.path(link)), "the link is kept")
                self.assert_picture(real)
                if mode is not None:
                    self.assertEqual(os.stat(real).st_mode & 0o7777, mode)
        self.assert_no_part_file(self.folder, self.path("elsewhere"))

    def test_a_file_of_two_names_is_written_in_place(self):
        first = self.files.write("first.svg", "earlier")
        os.link(first, self.path("second.svg"))
        before = os.stat(first).st_ino
        status, _, err = self.plot(first)
        self.assertEqual(status, 0, err)
        self.assertEqual(os.stat(first).st_ino, before)
        self.assert_picture(self.path("second.svg"))
        self.assert_no_part_file()

    def test_a_fifo_is_written_when_read_and_refused_when_not(self):
        import threading
        fifo = self.path("pipe.svg")
        os.mkfifo(fifo)
        status, _, err = self.plot(fifo)
        self.assertEqual(status, 1)
        self.assertIn("cannot write the picture to " + fifo + ": a FIFO that no program reads from", err)
        got = []
        reader = threading.Thread(target=lambda: got.append(open(fifo, "rb").read()))
        reader.start()
        status, _, err = self.plot(fifo)
        reader.join(timeout=60)
        self.assertEqual(status, 0, err)
        self.assertTrue(got and got[0].startswith(b"<?xml"), got)
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode), "still a FIFO")

    @unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0, "making a device node takes root")
    def test_devices_in_the_scratch_folder_are_written_in_place_or_refused(self):
        cases = [
            # name, kind, major, minor, status, message
            ("null.svg", stat.S_IFCHR, 1, 3, 0, ""),
            ("full.svg", stat.S_IFCHR, 1, 7, 1, "no space left on device"),
            ("disk.svg", stat.S_IFBLK, 7, 0, 1, "a block device (a disk), not a file; nothing is written"),
        ]
        for name, kind, major, minor, status, message in cases:
            with self.subTest(name=name):
                node = self.path(name)
                os.mknod(node, kind | 0o600, os.makedev(major, minor))
                got, _, err = self.plot(node)
                self.assertEqual(got, status, err)
                self.assertIn(message, err)
                after = os.stat(node)
                self.assertEqual(stat.S_IFMT(after.st_mode), kind, "the node is kept")
                self.assertEqual(after.st_rdev, os.makedev(major, minor))
        self.assert_no_part_file()

    @unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0 and shutil.which("setpriv"),
                         "running the tool as another user takes root and setpriv")
    def test_a_folder_that_takes_no_new_file_has_its_files_written_in_place(self):
        theirs = self.files.write("theirs.svg", "earlier")
        mine = self.files.write("mine.svg", "earlier")
        os.chown(mine, 65534, 65534)
        os.chmod(self.folder, 0o755)
        as_nobody = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        if subprocess.run([*as_nobody, TOOL, *self.PLOT], capture_output=True, timeout=300).returncode != 0:
            self.skipTest("the tool or its data is out of another user's reach here")
        for path, status, message in [(mine, 0, ""), (theirs, 1, "permission denied")]:
            with self.subTest(path=os.path.basename(path)):
                done = subprocess.run([*as_nobody, TOOL, *self.PLOT, "--plot", path], capture_output=True, text=True,
                                      timeout=300)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr)
                with open(path, encoding="utf-8") as f:
                    self.assertEqual(f.read().startswith("<?xml"), status == 0)
        self.assert_no_part_file()

    def test_a_folder_or_a_missing_one_is_refused(self):
        for path, message in [(self.folder, "is a directory"), (self.path("none", "x.svg"), "no such folder")]:
            with self.subTest(path=path):
                status, out, err = self.plot(path)
                self.assertEqual(status, 1)
                self.assertEqual(out, "")
                self.assertIn(f"cannot write the picture to {path}: {message}", err)


if __name__ == "__main__":
    if not TOOL:
        sys.exit("KALVO_TOOL names no tool")
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]], verbosity=2)
