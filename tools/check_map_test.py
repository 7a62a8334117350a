#!/usr/bin/env python3
"""Runs tools/check-map on the project and on a small tree of its own, whole and with a folder taken out of its map."""
import subprocess
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parent / "check-map"

LAYERS = """\
1 platform/os
4 model calc
6 export export/learning
"""

MAP = """\
# A map

## What each folder holds

| folder | what it holds |
|---|---|
| `platform/os` | files |
| `model`, `calc` | testbanks; variables |
| `export` | export commands beside `export/learning` |
| `export/learning` | learning-system writers |

## Another section

`missing/folder` named here is not in the table.
"""


def run(root):
    result = subprocess.run([str(TOOL), str(root)], capture_output=True, text=True)
    return result.returncode, result.stdout


def tree(layers, architecture):
    root = Path(tempfile.mkdtemp())
    (root / "cmake").mkdir()
    (root / "docs").mkdir()
    (root / "cmake/layers.txt").write_text(layers)
    (root / "docs/architecture.md").write_text(architecture)
    return root


class CheckMapTest(unittest.TestCase):
    def test_the_project_maps_every_folder_of_its_layers(self):
        code, out = run(TOOL.parent.parent)
        self.assertEqual((code, out), (0, ""))

    def test_a_map_of_every_folder_passes(self):
        self.assertEqual(run(tree(LAYERS, MAP)), (0, ""))

    def test_a_folder_out_of_the_table_fails_by_name(self):
        # Named only outside the table's first column, or not at all.
        cases = {
            "export/learning": MAP.replace("| `export/learning` | learning-system writers |\n", ""),
            "calc": MAP.replace("`model`, `calc`", "`model`"),
            "missing/folder": MAP,
        }
        for folder, architecture in cases.items():
            with self.subTest(folder=folder):
                code, out = run(tree(LAYERS + f"6 {folder}\n" if folder == "missing/folder" else LAYERS, architecture))
                self.assertEqual(code, 1)
                self.assertIn(f" {folder} of cmake/layers.txt", out)


if __name__ == "__main__":
    unittest.main()
