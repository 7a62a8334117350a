#!/usr/bin/env python3
"""Runs tools/check-includes on small trees of its own: one that keeps every rule, and the same tree with one fault
planted."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parent / "check-includes"

LAYERS = """\
1 platform/os
2 util
4 model
4 calc embed translate
6 shell
6 export export/learning
"""

# Every include runs down the layers, down the rows of layers 4 and 6, and one way only inside a row.
SOURCES = {
    "platform/os/File.h": "",
    "platform/os/File.cpp": '#include "platform/os/File.h"\n#include <unistd.h>\n',
    "util/Text.h": '#include "platform/os/File.h"\n#include <string>\n',
    "model/Question.h": '#include "util/Text.h"\n',
    "calc/Variant.h": '#include "model/Question.h"\n',
    "embed/Field.h": '#include "calc/Variant.h"\n#include "model/Question.h"\n',
    "translate/Format.h": '#include "embed/Field.h"\n',
    "shell/Command.h": '#include "embed/Field.h"\n',
    "export/Writer.h": '#include "shell/Command.h"\n',
    "export/learning/Package.h": '#include "export/Writer.h"\n',
}


def check(plants):
    """The tool's exit code and its complaints on the tree above with `plants` (file: include lines) added."""
    with tempfile.TemporaryDirectory() as root:
        (Path(root) / "cmake").mkdir()
        (Path(root) / "cmake/layers.txt").write_text(LAYERS)
        files = dict(SOURCES)
        for path, lines in plants.items():
            files[path] = files.get(path, "") + lines
        for path, text in files.items():
            file = Path(root) / "src" / path
            file.parent.mkdir(parents=True, exist_ok=True)
            file.write_text(text)
        done = subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)
        return done.returncode, done.stderr.splitlines()


class CheckIncludesTest(unittest.TestCase):
    def assertFailsWith(self, plants, *complaints):
        code, lines = check(plants)
        self.assertNotEqual(code, 0, plants)
        self.assertEqual(lines, list(complaints))

    def test_a_tree_that_keeps_the_order_passes(self):
        self.assertEqual(check({}), (0, []))

    def test_an_include_back_up_the_rows_of_a_layer_fails_naming_both_folders(self):
        for path, include, complaint in [
            ("model/Question.cpp", "calc/Variant.h", "runs back up layer 4: model lies in a row below calc"),
            ("model/Question.cpp", "translate/Format.h", "runs back up layer 4: model lies in a row below translate"),
            ("shell/Command.cpp", "export/learning/Package.h",
             "runs back up layer 6: shell lies in a row below export/learning"),
        ]:
            with self.subTest(path=path, include=include):
                self.assertFailsWith({path: f'#include "{include}"\n'}, f'{path}: "{include}" {complaint}')

    def test_folders_of_one_row_that_include_each_other_fail_round_the_whole_cycle(self):
        self.assertFailsWith(
            {"calc/Variant.cpp": '#include "embed/Field.h"\n'},
            'calc/Variant.cpp: "embed/Field.h" ties the folders of layer 4 in a cycle: calc -> embed -> calc'
            " (1 include from calc to embed)",
            'embed/Field.h: "calc/Variant.h" ties the folders of layer 4 in a cycle: embed -> calc -> embed'
            " (1 include from embed to calc)",
        )
        self.assertFailsWith(
            {"calc/Variant.cpp": '#include "translate/Format.h"\n'},
            'calc/Variant.cpp: "translate/Format.h" ties the folders of layer 4 in a cycle:'
            " calc -> translate -> embed -> calc (1 include from calc to translate)",
            'embed/Field.h: "calc/Variant.h" ties the folders of layer 4 in a cycle:'
            " embed -> calc -> translate -> embed (1 include from embed to calc)",
            'translate/Format.h: "embed/Field.h" ties the folders of layer 4 in a cycle:'
            " translate -> embed -> calc -> translate (1 include from translate to embed)",
        )

    def test_a_sub_folder_listed_on_its_own_is_a_folder_of_its_own(self):
        self.assertFailsWith(
            {"export/Writer.cpp": '#include "export/learning/Package.h"\n#include "export/learning/Package.h"\n'},
            'export/Writer.cpp: "export/learning/Package.h" ties the folders of layer 6 in a cycle:'
            " export -> export/learning -> export (2 includes from export to export/learning)",
            'export/learning/Package.h: "export/Writer.h" ties the folders of layer 6 in a cycle:'
            " export/learning -> export -> export/learning (1 include from export/learning to export)",
        )

    def test_the_rules_between_layers_still_hold(self):
        for plants, complaint in [
            ({"model/Question.cpp": '#include "shell/Command.h"\n'},
             'model/Question.cpp: "shell/Command.h" lies in a later layer'),
            ({"model/Question.cpp": '#include "Question.h"\n'}, 'model/Question.cpp: "Question.h" is not named from src/'),
            ({"model/Question.cpp": "#include <QString>\n"},
             "model/Question.cpp: <QString> belongs in the platform layer"),
            ({"platform/os/Posix.h": "#include <fcntl.h>\n", "model/Question.cpp": '#include "platform/os/Posix.h"\n'},
             'model/Question.cpp: "platform/os/Posix.h" is private to the platform layer'),
            ({"stray/Loose.h": ""}, "stray/Loose.h: its folder has no layer"),
        ]:
            with self.subTest(complaint=complaint):
                self.assertFailsWith(plants, complaint)


if __name__ == "__main__":
    unittest.main()
