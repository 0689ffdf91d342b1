"""Looks at an SVG picture as a person would get it: as an XML document
that stands on its own, and as the image a browser draws of it (headless
Chromium, written to a PNG)."""

import os
import shutil
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

from png_image import colour_counts

SVG = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"


def parse_svg(path):
    """Parses the file as XML and checks it is a self-contained SVG 1.1
    document: no script, no event handler, nothing fetched from outside.
    Returns the root element; raises AssertionError otherwise."""
    root = ElementTree.parse(path).getroot()
    if root.tag != SVG + "svg" or root.get("version") != "1.1":
        raise AssertionError(f"{path}: root {root.tag} version {root.get('version')}, not SVG 1.1")
    for element in root.iter():
        name = element.tag.replace(SVG, "")
        if name in ("script", "foreignObject", "image", "use", "a", "style"):
            raise AssertionError(f"{path}: holds a <{name}> element")
        for attribute, value in element.attrib.items():
            if attribute.startswith("on") or attribute in ("href", XLINK_HREF) or "url(" in value:
                raise AssertionError(f"{path}: <{name} {attribute}={value!r}> reaches outside or runs code")
    return root


def texts(root):
    """Every text element's characters, the raised parts included, in order."""
    return ["".join(element.itertext()) for element in root.iter(SVG + "text")]


def chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


def render(svg_path, png_path):
    """Draws the picture at its own size with headless Chromium into a PNG."""
    root = parse_svg(svg_path)
    width, height = int(float(root.get("width"))), int(float(root.get("height")))
    with tempfile.TemporaryDirectory() as profile:
        command = [chromium(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync", "--hide-scrollbars", f"--user-data-dir={profile}",
                   f"--window-size={width},{height}", f"--screenshot={png_path}",
                   "file://" + os.path.abspath(svg_path)]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            # Chromium's sandbox refuses to run as root.
            command.insert(1, "--no-sandbox")
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or not os.path.exists(png_path):
        raise AssertionError(f"chromium failed ({done.returncode}): {done.stderr[-2000:]}")
    return colour_counts(png_path)


def ink_share(counts):
    """The share of pixels that are not white."""
    total = sum(counts.values())
    white = counts.get(b"\xff\xff\xff", 0)
    return (total - white) / total if total else 0.0


def has_colour(counts, hex_colour, least=20):
    """Whether at least `least` pixels are near the colour (#RRGGBB)."""
    want = bytes.fromhex(hex_colour.lstrip("#"))
    near = sum(n for pixel, n in counts.items() if all(abs(a - b) <= 24 for a, b in zip(pixel, want)))
    return near >= least
