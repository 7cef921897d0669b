#!/usr/bin/env python3
"""The folder layering check on small trees of its own."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import folder_layers  # noqa: E402

TOP_LIST = "add_subdirectory(platform)\nadd_subdirectory(low)\nadd_subdirectory(high)\nadd_subdirectory(tests)\n"
BASE = {
    "platform/a/a.h": "",
    "platform/b/b.h": '#include "platform/a/a.h"\n',
    "low/low.h": '#include "platform/b/b.h"\n',
    "high/high.cpp": '#include <vector>\n#include "low/low.h"\n#include "res/ids.h"\n',
    "build/low/generated/res/ids.h": "",
    # Tests may include anything.
    "tests/high_test.cpp": '#include "high/high.cpp"\n',
}
LAYERS = "high\nlow\nplatform/b\nplatform/a\n"
WINDOW_LAYERS = LAYERS + "platform/ui\n"
WINDOWLESS = "low\n"
WIDGET_HEADERS = frozenset({"QWidget", "QLabel"})

# name, files added to BASE, layering, the problems wanted (empty: none)
CASES = [
    ("follows the layering", {}, LAYERS, []),
    ("a cycle", {"low/low.cpp": '#include "high/high.h"\n', "high/high.h": ""}, LAYERS,
     ["cycle between folders: high -> low -> high",
      "    low -> high: low/low.cpp:1 includes high/high.h",
      "low may not include high (not on a lower line of the layering): low/low.cpp:1 includes high/high.h"]),
    ("a cycle through a generated header", {"build/high/generated/high_ids.h": "", "low/low.cpp": '#include "high_ids.h"\n'},
     LAYERS, ["cycle between folders: high -> low -> high"]),
    ("a cycle between platform folders", {"platform/a/a.cpp": '#include "platform/b/b.h"\n'}, LAYERS,
     ["cycle between folders: platform/a -> platform/b -> platform/a"]),
    ("an include of the same line", {}, "high low\nplatform/b\nplatform/a\n",
     ["high may not include low (not on a lower line of the layering): high/high.cpp:2 includes low/low.h"]),
    ("a folder left out", {}, "high\nplatform/b\nplatform/a\n", ["low is missing from the layering in docs/architecture.md"]),
    ("no layering", {}, None, ["has no ```layers block"]),
    ("window headers in a windowless folder",
     {"platform/ui/dialog.h": "",
      "low/low.cpp": '#include <QWidget>\n#include <QtWidgets/QLabel>\n#include "platform/ui/dialog.h"\n'},
     WINDOW_LAYERS,
     ["low shows no windows but low/low.cpp:1 includes QWidget",
      "low shows no windows but low/low.cpp:2 includes QtWidgets/QLabel",
      "low shows no windows but low/low.cpp:3 includes platform/ui/dialog.h"]),
    ("window headers elsewhere, Qt Core in a windowless folder",
     {"platform/ui/dialog.h": "", "low/low.cpp": "#include <QString>\n",
      "high/high.h": '#include <QWidget>\n#include "platform/ui/dialog.h"\n'},
     WINDOW_LAYERS, []),
]


class FolderLayers(unittest.TestCase):
    def test_cases(self):
        for name, added, layering, wanted in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                files = {**BASE, **added, "CMakeLists.txt": TOP_LIST}
                if layering is not None:
                    files["docs/architecture.md"] = ("# Folders\n\n```layers\n" + layering + "```\n\n"
                                                     "```windowless\n" + WINDOWLESS + "```\n")
                for path, text in files.items():
                    (root / path).parent.mkdir(parents=True, exist_ok=True)
                    (root / path).write_text(text, encoding="utf-8")
                problems = folder_layers.check(root, root / "build", WIDGET_HEADERS)
                if not wanted:
                    self.assertEqual(problems, [])
                for problem in wanted:
                    self.assertTrue(any(problem in found for found in problems), f"{problem!r} not in {problems}")


if __name__ == "__main__":
    unittest.main()
