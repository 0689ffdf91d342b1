"""End-to-end tests of the analyst's workflows in the kalvo tool, on the
bundled data: choosing the isotope to measure, and the picture of the
window, looked at as a person gets it (parsed as XML, drawn by headless
Chromium).

Run by ctest, one test class a ctest case:
    python3 workflows_end_to_end.py TestClassName
with KALVO_TOOL naming the built binary.
"""
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

import svg_picture

TOOL = os.environ.get("KALVO_TOOL", "")
USAGE, DATA = 2, 1


def run(*args):
    """Runs the tool; returns (exit status, stdout, stderr)."""
    environment = dict(os.environ)
    environment.pop("KALVO_SETTINGS", None)
    done = subprocess.run([TOOL, *args], capture_output=True, text=True, env=environment, timeout=300)
    return done.returncode, done.stdout, done.stderr


def run_json(*args):
    status, out, err = run(*args, "--json")
    if status != 0:
        raise AssertionError(f"kalvo {' '.join(args)} --json: status {status}: {err}")
    return json.loads(out)


def isotope(answer, name):
    return next(row for row in answer["isotopes"] if row["isotope"] == name)


def interference(answer, name, formula):
    return next((row for row in isotope(answer, name)["interferences"] if row["formula"] == formula), None)


class TestChoose(unittest.TestCase):
    # The done-when figures of the predicted-signal choice: the isotopes
    # analysts measure, as the tool gives them.
    CASES = [
        # 48Ti on 48Ca: a trace of titanium at the analyte's level.
        (["Ca", "--resolution", "300", "--matrix", "Ti:1ug/L"], "44Ca"),
        (["Ca", "--resolution", "300", "--instrument", "quadrupole"], "44Ca"),
        (["Se", "--resolution", "300", "--matrix", "Cl:1000mg/L"], "!80Se"),
        (["Pb", "--resolution", "300", "--matrix", "Hg:10ug/L"], "208Pb"),
        (["Fe", "--resolution", "4000"], "56Fe"),
        (["Fe", "--resolution", "300", "--instrument", "quadrupole"], "!56Fe"),
    ]

    def test_the_isotopes_an_analyst_measures(self):
        for args, recommended in self.CASES:
            with self.subTest(args=args):
                answer = run_json("choose", *args)
                if recommended.startswith("!"):
                    self.assertNotEqual(answer["recommended"], recommended[1:], answer["verdict"])
                else:
                    self.assertEqual(answer["recommended"], recommended, answer["verdict"])
                status, out, _ = run("choose", *args)
                self.assertEqual(status, 0)
                self.assertIn(answer["recommended"] + " has the least bias", " ".join(out.split()))

    def test_the_table_shows_signal_bias_precision_and_the_model_s_limits(self):
        status, out, _ = run("choose", "Fe", "--resolution", "300", "--instrument", "quadrupole")
        self.assertEqual(status, 0)
        line = next(line for line in out.splitlines() if line.startswith("56Fe "))
        self.assertRegex(line, r"40Ar16O \(plasma blank\)\s+[0-9.e+]+ \([0-9.e+-]+-[0-9.e+]+\)")
        self.assertIn("on a quadrupole at R 300", out)
        self.assertIn("Left out:", " ".join(out.split()))
        status, help_text, _ = run("choose", "--help")
        self.assertEqual(status, 0)
        for option in ("--matrix", "--analyte", "--tune", "--blank", "--instrument"):
            self.assertIn(option, help_text)

    def test_csv_has_a_row_an_isotope_and_marks_the_recommended_one(self):
        status, out, _ = run("choose", "Se", "--resolution", "10000", "--csv")
        self.assertEqual(status, 0)
        rows = list(csv.DictReader(io.StringIO(out)))
        self.assertEqual([row["isotope"] for row in rows], ["74Se", "76Se", "77Se", "78Se", "80Se", "82Se"])
        self.assertEqual(len([row for row in rows if row["recommended"] == "true"]), 1)
        self.assertEqual({row["element"] for row in rows}, {"Se"})
        for row in rows:
            self.assertLessEqual(float(row["bias_low"]), float(row["bias"]))
            self.assertLessEqual(float(row["bias"]), float(row["bias_high"]))

    def test_sample_options_change_the_predictions(self):
        def share(*extra):
            answer = run_json("choose", "Fe", "--resolution", "300", "--instrument", "quadrupole", *extra)
            return interference(answer, "56Fe", "40Ca16O")["predicted"]["share"]
        calcium = share("--matrix", "Ca:100mg/L")
        self.assertAlmostEqual(share("--matrix", "Ca:1000mg/L") / calcium, 10, delta=0.05)
        self.assertAlmostEqual(share("--matrix", "Ca:100mg/L", "--analyte", "10ug/L") / calcium, 0.1, delta=0.001)
        # The tune's CeO/Ce scales every oxide through the bond energies.
        self.assertAlmostEqual(share("--matrix", "Ca:100mg/L", "--tune", "CeO/Ce=0.04") / calcium, 2, delta=0.01)
        self.assertEqual(share("--matrix", "Ca:100mg/L", "--formation", "oxide=0"), 0)
        with tempfile.TemporaryDirectory() as folder:
            blank = os.path.join(folder, "blank.csv")
            with open(blank, "w", encoding="utf-8") as f:
                f.write("species,bec_ug_per_l\nArO,0\n")
            answer = run_json("choose", "Fe", "--resolution", "300", "--blank", blank)
            self.assertEqual(answer["sample"]["blank_file"], blank)
            self.assertEqual(interference(answer, "56Fe", "40Ar16O")["predicted"]["cps"], 0)
            self.assertEqual(answer["recommended"], "56Fe", "without ArO in the blank")
            # A folder of the model's files in place of the bundled ones:
            # the source tree's own gives the same answer.
            source = os.path.join(os.path.dirname(__file__), "..", "..", "data", "signal")
            same = run_json("choose", "Fe", "--resolution", "300", "--signal-data", source)
            self.assertEqual(same["isotopes"], run_json("choose", "Fe", "--resolution", "300")["isotopes"])
            self.assertEqual(run("choose", "Fe", "--resolution", "300", "--signal-data", folder)[0], DATA)

    def test_bad_usage_and_missing_data(self):
        cases = [
            (["choose", "Fe"], USAGE),                                   # no resolution
            (["choose", "Fe", "--resolution", "0"], USAGE),
            (["choose", "Fe", "--resolution", "fast"], USAGE),
            (["choose", "--resolution", "4000"], USAGE),                 # no element
            (["choose", "Xx", "--resolution", "4000"], USAGE),
            (["choose", "Fe", "--resolution", "4000", "--matrix", "Ca:-1"], USAGE),
            (["choose", "Fe", "--resolution", "4000", "--formation", "argon-cluster=1"], USAGE),
            (["choose", "Fe", "--resolution", "4000", "--analyte", "1"], USAGE),         # no unit
            (["choose", "Fe", "--resolution", "4000", "--tune", "CeO=0.02"], USAGE),
            (["choose", "Fe", "--resolution", "4000", "--instrument", "orbitrap"], USAGE),
            (["choose", "Fe", "--resolution", "4000", "--blank", "no-such-blank.csv"], DATA),
            (["choose", "Tc", "--resolution", "4000"], DATA),            # no isotope in the data
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                status, out, err = run(*args)
                self.assertEqual(status, expected, err)
                self.assertEqual(out, "")
                self.assertEqual(len(err.strip().splitlines()), 1, err)


class TestCorrect(unittest.TestCase):
    def test_the_chained_arsenic_equation_for_people(self):
        # A sample of chloride and rare earths.
        status, out, err = run("correct", "75As", "--components", "Ar,O,N,H,C,Cl",
                               "--matrix", "Cl:1%,Nd:1mg/L,Sm:1mg/L")
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        # The equation, the chain through m77 and m82, the half masses of
        # the rare earths; its cost; each coefficient's source.
        equation = next(line for line in lines if line.startswith("75As = "))
        self.assertTrue(equation.startswith("75As = m75 \u2212 3.127 \u00d7 (m77 \u2212 0.8617 \u00d7 m82"), equation)
        self.assertIn("0.4631 \u00d7 m71.5", equation)
        self.assertTrue(any(line.startswith("masses to add: ") and "noise x" in line for line in lines))
        self.assertIn("  ClAr at m75 through m77: 3.12684 = 75.4795 % at m75 (35Cl40Ar: 35Cl 75.7647 % x 40Ar 99.6035 %", out)
        self.assertIn("    Se at m77 through m82: 0.861678 = 7.6 % at m77 (77Se: 77Se 7.6 %)", out)

    def test_csv_and_choose(self):
        status, out, err = run("correct", "75As", "--components", "Ar,Cl", "--matrix", "Cl:1%", "--absent", "Kr",
                               "--charges", "1", "--csv")
        self.assertEqual(status, 0, err)
        rows = list(csv.DictReader(io.StringIO(out)))
        self.assertEqual([(r["family"], r["at"], r["through"], r["depth"]) for r in rows],
                         [("ClAr", "m75", "m77", "0"), ("Se", "m77", "m82", "1")])
        answer = run_json("choose", "As", "--resolution", "300", "--matrix", "Cl", "--corrections")
        self.assertEqual(answer["choice"]["recommended"], "75As")
        self.assertEqual([c["target"]["isotope"] for c in answer["corrections"]], ["75As"])

    def test_bad_usage(self):
        for args in (["correct", "75As", "--atoms", "7"], ["correct", "75As", "--ratio", "x"], ["correct", "As"],
                     ["correct", "75As", "--max-chain", "13"]):
            with self.subTest(args=args):
                status, _, err = run(*args)
                self.assertIn(status, (USAGE, DATA))
                self.assertTrue(err.startswith("kalvo: "), err)
class TestPeaks(unittest.TestCase):
    """What R means and what it leaves, as the table says it."""

    def row(self, answer, formula):
        return next(row for row in answer["targets"][0]["interferences"] if row["formula"] == formula)

    def test_a_doubly_charged_ion_half_a_mass_away_is_a_tail(self):
        status, out, _ = run("interferences", "45Sc")
        self.assertEqual(status, 0)
        line = next(line for line in out.splitlines() if line.startswith("91Zr++ "))
        self.assertIn(" doubly charged  tail ", line)
        zirconium = self.row(run_json("interferences", "45Sc"), "91Zr++")
        self.assertTrue(zirconium["tail"])
        self.assertAlmostEqual(zirconium["mass"], 45.45282, places=5)

    def test_the_needed_resolution_is_enough_at_that_very_r(self):
        needed = self.row(run_json("interferences", "56Fe"), "40Ar16O")["needed_resolution"]
        self.assertEqual(needed, int(needed))
        at = self.row(run_json("interferences", "56Fe", "--resolution", f"{needed:g}"), "40Ar16O")
        below = self.row(run_json("interferences", "56Fe", "--resolution", f"{needed - 1:g}"), "40Ar16O")
        # Below the tolerance there; whether the drawn peaks already stand
        # apart is the verdict's to say.
        self.assertTrue(at["resolved"])
        self.assertIn(at["verdict"], ("separated", "within tolerance"))
        self.assertEqual((below["resolved"], below["verdict"]), (False, "not separated"))
        # The table says the same in words, and names what R means.
        status, out, _ = run("interferences", "56Fe", "--resolution", f"{needed:g}")
        self.assertEqual(status, 0)
        self.assertIn("10 % valley", out)
        line = next(line for line in out.splitlines() if line.startswith("40Ar16O "))
        self.assertRegex(line, rf"\b{needed:g}\s+yes\s+(separated|within tolerance)$")

    def test_a_big_neighbour_needs_more_than_its_m_dm_and_a_narrow_slit_passes_less(self):
        # 40Ar16O from the plasma blank, 17 times 1 ug/L of 56Fe, tails into
        # its window past its m/dm; 40Ca16O needs more R as Ca rises.
        def needs(matrix, formula):
            answer = run_json("interferences", "56Fe", "--matrix", matrix, "--instrument", "sector-field")
            # The note says what weighed the rows.
            self.assertIn("weighed by the sample's predicted signal", answer["peak_note"])
            return self.row(answer, formula)["needed_resolution"], self.row(answer, formula)["resolving_power"]
        self.assertIn("weighed by abundance", run_json("interferences", "56Fe")["peak_note"])
        argon_oxide, mass_over_delta = needs("Ca:1mg/L", "40Ar16O")
        self.assertGreater(argon_oxide, 1.1 * mass_over_delta)
        self.assertGreater(needs("Ca:100mg/L", "40Ca16O")[0], needs("Ca:1mg/L", "40Ca16O")[0])
        status, out, _ = run("interferences", "56Fe", "--matrix", "Ca:1mg/L", "--resolution", "2600")
        self.assertEqual(status, 0)
        line = next(line for line in out.splitlines() if line.startswith("40Ar16O "))
        self.assertIn(" not separated ", line)
        # The signals and the counting precision follow the slits: a tenth
        # of the low-resolution counts at R 4000, and the table says so.
        signals = [run_json("interferences", "56Fe", "--matrix", "Ca:1mg/L", "--resolution", r)["targets"][0]
                   ["signal_cps"] for r in ("300", "4000")]
        self.assertAlmostEqual(signals[1] / signals[0], 0.1, places=6)
        at_medium = run("interferences", "56Fe", "--matrix", "Ca:1mg/L", "--resolution", "4000")[1]
        self.assertIn("passes 10 % of its low-resolution signal at R 4000", " ".join(at_medium.split()))
        low, high = (isotope(run_json("choose", "Se", "--resolution", r), "78Se") for r in ("300", "10000"))
        self.assertAlmostEqual(high["signal_cps"] / low["signal_cps"], 0.02, places=2)
        self.assertGreater(high["precision"], 5 * low["precision"])
        # Beside 63 times its signal of 40Ar40Ar, 80Se is not the one to
        # measure at R 10000.
        self.assertNotEqual(run_json("choose", "Se", "--resolution", "10000")["recommended"], "80Se")

    def test_the_instrument_and_its_figures(self):
        quadrupole = run_json("interferences", "56Fe", "--resolution", "300", "--instrument", "quadrupole")
        self.assertEqual(quadrupole["instrument"], "quadrupole")
        self.assertIn("10 % of its height", quadrupole["resolution_definition"])
        strict = run_json("interferences", "57Fe", "--resolution", "3000", "--tolerance", "0.01",
                          "--abundance-sensitivity", "1e-4,1e-7")
        self.assertEqual(strict["abundance_sensitivity"], {"low": 1e-4, "high": 1e-7})
        # 40Ar16O one mass unit below 57Fe: 57Fe lies on its high side.
        self.assertEqual(self.row(strict, "40Ar16O")["verdict"], "separated")
        lows = run_json("interferences", "55Mn", "--resolution", "3000", "--tolerance", "0.005",
                        "--abundance-sensitivity", "1e-4,1e-7")
        self.assertEqual(self.row(lows, "40Ar16O")["verdict"], "not separated")
        for bad in (["--instrument", "magnetic"], ["--tolerance", "100"], ["--abundance-sensitivity", "0.5"]):
            status, _, err = run("interferences", "56Fe", "--resolution", "3000", *bad)
            self.assertNotEqual(status, 0, bad)
            self.assertTrue(err.strip(), bad)


class TestPicture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def plot(self, *args, name="plot.svg"):
        path = os.path.join(self.folder.name, name)
        status, out, err = run(*args, "--plot", path)
        self.assertEqual(status, 0, err)
        return path, out

    def test_one_panel_per_target_or_isotope_with_its_labels_and_legend(self):
        cases = [
            (["interferences", "80Se", "--resolution", "10000"], ["80Se"], {"isobar", "plasma", "sum of the peaks"}),
            (["interferences", "56Fe", "75As", "87.0"], ["56Fe", "75As", "87 u"], {"plasma", "isobar"}),
            (["choose", "Fe", "--resolution", "4000"], ["54Fe", "56Fe", "57Fe", "58Fe"],
             {"plasma", "predicted signal (counts/s)"}),
        ]
        for args, panels, legend in cases:
            with self.subTest(args=args):
                path, _ = self.plot(*args)
                root = svg_picture.parse_svg(path)
                texts = svg_picture.texts(root)
                self.assertEqual(texts.count("m/z (u)"), len(panels))
                for panel in panels:
                    self.assertTrue(any(text.startswith(panel) for text in texts), panel)
                self.assertLessEqual(legend, set(texts))
                self.assertLess(os.path.getsize(path), 200_000)
        # Labels in conventional notation: mass numbers first, raised.
        texts = svg_picture.texts(svg_picture.parse_svg(self.plot("interferences", "56Fe")[0]))
        self.assertIn("40Ar16O", texts)
        self.assertIn("112Cd++", texts)

    def test_the_picture_comes_with_every_output_and_leaves_it_as_it_is(self):
        for command in (["choose", "Se", "--resolution", "10000"], ["interferences", "56Fe", "80Se"]):
            for output in ([], ["--json"], ["--csv"]):
                with self.subTest(command=command, output=output):
                    name = f"{command[0]}{''.join(output)}.svg"
                    path, with_plot = self.plot(*command, *output, name=name)
                    svg_picture.parse_svg(path)
                    self.assertEqual(with_plot, run(*command, *output)[1])
        status, out, err = run("interferences", "56Fe", "--plot", os.path.join(self.folder.name, "none", "x.svg"))
        self.assertEqual(status, DATA)
        self.assertEqual(out, "")
        self.assertIn("cannot write", err)

    def test_the_readme_picture_is_what_the_tool_draws(self):
        # docs/80Se-at-R10000.svg: kalvo interferences 80Se --resolution
        # 10000 --plot docs/80Se-at-R10000.svg, as the README says.
        path, _ = self.plot("interferences", "80Se", "--resolution", "10000")
        readme_picture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                                      "80Se-at-R10000.svg")
        with open(path, encoding="utf-8") as drawn, open(readme_picture, encoding="utf-8") as kept:
            self.assertEqual(drawn.read(), kept.read(), "retake docs/80Se-at-R10000.svg with the README's command")

    @unittest.skipUnless(svg_picture.chromium(), "chromium is not installed (scripts/install-dependencies --all)")
    def test_a_browser_draws_it(self):
        for args, colours in [
            (["choose", "Fe", "--resolution", "4000", "--matrix", "Ni:10ug/L,Cd:10ug/L"], ["#D55E00", "#CC79A7", "#56B4E9"]),
            (["interferences", "80Se"], ["#D55E00", "#56B4E9"]),
            # The README's picture: the isobar, the argon dimer and their sum.
            (["interferences", "80Se", "--resolution", "10000"], ["#D55E00", "#56B4E9", "#000000"]),
        ]:
            with self.subTest(args=args):
                path, _ = self.plot(*args)
                counts = svg_picture.render(path, os.path.join(self.folder.name, "plot.png"))
                share = svg_picture.ink_share(counts)
                self.assertGreater(share, 0.03, "the picture is blank")
                self.assertLess(share, 0.6, "the picture is filled")
                for colour in colours:
                    self.assertTrue(svg_picture.has_colour(counts, colour), f"no {colour} drawn")


class TestProfile(unittest.TestCase):
    """kalvo calibrate on a blank and tune written as an instrument exports
    them, then the profile in choose and correct."""

    # The synthetic instrument: cps per ug/L against m/z, a power law the
    # profile's log-log interpolation follows exactly.
    @staticmethod
    def sensitivity(mz):
        return 1e5 * (mz / 7.0) ** 0.3

    def spectra(self, ceo, aro):
        """A blank and a tune (Li, Co, In, Ce, Ba, U at 10 ug/L) as spectra of
        one value a mass, the blank's ArO at `aro` ug/L, the tune's CeO+/Ce+
        at `ceo`; the ionised fractions are left out, as the ratios cancel
        them."""
        blank = {mz: 1.0 for mz in range(4, 251)}
        for mz, level in ((56, aro), (41, 60.0), (80, 40.0), (30, 900.0)):
            blank[mz] += level * self.sensitivity(mz)
        tune = dict(blank)
        oxygen = 15.99491462
        for symbol in ("Li", "Co", "In", "Ce", "Ba", "U"):
            for row in run_json("isotopes", symbol)["isotopes"]:
                a, mass, abundance = row["mass_number"], row["mass"], row["abundance_percent"] / 100
                tune[a] = tune.get(a, 0.0) + 10.0 * mass * abundance * self.sensitivity(mass) / mass
                # The model's ratios are of ions formed, each ion then
                # passing as an atom of its mass does.
                if symbol == "Ce":
                    tune[a + 16] += (10.0 * (mass + oxygen) / mass * abundance * 0.99757 * ceo *
                                     self.sensitivity(mass + oxygen))
                if symbol == "Ba" and a % 2 == 0:
                    tune[a // 2] += 10.0 * abundance * 0.03 * self.sensitivity(mass / 2)
        return blank, tune

    def calibrate(self, folder, name, ceo, aro):
        blank, tune = self.spectra(ceo, aro)
        for file, values in (("blank.csv", blank), ("tune.csv", tune)):
            with open(os.path.join(folder, file), "w") as out:
                out.write("mz,cps\n" + "".join(f"{mz},{cps:.6g}\n" for mz, cps in sorted(values.items())))
        with open(os.path.join(folder, "values.csv"), "w") as out:
            out.write("element,value_ug_per_l\n" + "".join(f"{s},10\n" for s in ("Li", "Co", "In", "Ce", "Ba", "U")))
        profile = os.path.join(folder, name)
        status, out, err = run("calibrate", "--blank", os.path.join(folder, "blank.csv"), "--tune",
                               os.path.join(folder, "tune.csv"), "--tune-values", os.path.join(folder, "values.csv"),
                               "--instrument", "quadrupole", "-o", profile)
        self.assertEqual(status, 0, err)
        self.assertIn("written to " + profile, out)
        with open(profile) as text:
            return text.read(), out, err

    def test_calibrate_then_choose_and_correct_with_the_profile(self):
        with tempfile.TemporaryDirectory() as folder:
            text, summary, err = self.calibrate(folder, "high-ceo.csv", ceo=0.2, aro=30.0)
            self.assertIn("instrument,,quadrupole", text)
            # Within 10 %: these spectra leave out the ionised fractions,
            # which bend the sensitivity curve between its points (the
            # library's own tests recover the figures to counting error).
            figures = dict(line.split(",", 2)[1:] for line in text.splitlines() if "_ratio," in line)
            self.assertAlmostEqual(float(figures["CeO+/Ce+"]), 0.2, delta=0.02)
            self.assertAlmostEqual(float(figures["Ba++/Ba+"]), 0.03, delta=0.003)
            self.assertIn("CeO+/Ce+    " + figures["CeO+/Ce+"], summary)
            # The same measurements, the same bytes.
            again, _, _ = self.calibrate(folder, "again.csv", ceo=0.2, aro=30.0)
            self.assertEqual(text, again)

            # Gd in a little Ce: at the bundled CeO+/Ce+ 158Gd is the best
            # isotope; at the measured, ten times higher, 142Ce16O on it
            # makes 160Gd the better.
            asked = ("choose", "Gd", "--instrument", "quadrupole", "--matrix", "Ce:0.1ug/L", "--absent", "Dy,Sm",
                     "--resolution", "300")
            bundled = run_json(*asked)
            measured = run_json(*asked, "--profile", os.path.join(folder, "high-ceo.csv"))
            self.assertEqual((bundled["recommended"], bundled["profile"]), ("158Gd", None))
            self.assertEqual(measured["recommended"], "160Gd")
            self.assertEqual(measured["profile"], os.path.join(folder, "high-ceo.csv"))
            status, out, err = run(*asked, "--profile", os.path.join(folder, "high-ceo.csv"))
            self.assertIn("predicted with the instrument profile", out)

            # A big ArO blank puts 40Ar17O on 57Fe, which the bundled
            # blank leaves below what needs correcting.
            self.calibrate(folder, "big-aro.csv", ceo=0.02, aro=1e4)
            asked = ("correct", "57Fe", "--instrument", "quadrupole")
            self.assertEqual(run_json(*asked)["equation"]["text"], "m57")
            corrected = run_json(*asked, "--profile", os.path.join(folder, "big-aro.csv"))
            self.assertNotEqual(corrected["equation"]["text"], "m57")
            self.assertIn("m56", corrected["equation"]["masses"])

    def test_a_profile_of_another_instrument_or_that_does_not_read(self):
        with tempfile.TemporaryDirectory() as folder:
            self.calibrate(folder, "p.csv", ceo=0.02, aro=30.0)
            status, _, err = run("choose", "Gd", "--instrument", "sector-field", "--resolution", "300", "--profile",
                                 os.path.join(folder, "p.csv"))
            self.assertEqual(status, DATA)
            self.assertIn("was measured on a quadrupole instrument", err)
            broken = os.path.join(folder, "broken.csv")
            with open(broken, "w") as out:
                out.write("quantity,key,value\ninstrument,,quadrupole\noxide_ratio,CeO+/Ce+,lots\n")
            status, _, err = run("interferences", "56Fe", "--profile", broken)
            self.assertEqual(status, DATA)
            self.assertIn("broken.csv, line 3: value is not a number: 'lots'", err)
            status, _, err = run("calibrate", "--blank", broken, "--tune", broken, "--tune-values", broken)
            self.assertNotEqual(status, 0)


if __name__ == "__main__":
    if not TOOL:
        sys.exit("KALVO_TOOL names no binary")
    unittest.main(verbosity=2)
