#!/usr/bin/env python3
"""The layering check of the storage rooms on small trees of its own."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import storage_rooms  # noqa: E402

G = "platform/geodatabase/"
BASE = {
    "errors.h": "",
    "low/statement.h": f'#include "{G}errors.h"\n',
    "high/lock.h": f'#include "{G}low/statement.h"\n',
    "high/lock.cpp": f'#include "{G}high/lock.h"\n#include "{G}errors.h"\n',
    "workspace.h": f'#include "{G}high/lock.h"\n',
    "workspace.cpp": f'#include "{G}workspace.h"\n',
    "table.h": f'#include "{G}workspace.h"\n',
    # A tool over tables in a room: it uses the objects, nothing uses it.
    "low/tool.cpp": f'#include "{G}table.h"\n',
}
ROOMS = "high\nlow\n"
WORKSPACE_USING_TABLES = f'#include "{G}workspace.h"\n#include "{G}table.h"\n'

# name, files added to BASE, rooms block (None: none), open-loops block, the problems wanted (empty: none)
CASES = [
    ("follows the layering", {}, ROOMS, "", []),
    ("a planted back-include", {"low/probe.cpp": f'#include "{G}high/lock.h"\n'}, ROOMS, "",
     ["the room low may not include the higher room high: "
      f"{G}low/probe.cpp:1 includes {G}high/lock.h"]),
    ("rooms beside each other", {"low/probe.cpp": f'#include "{G}high/lock.h"\n'}, "high low\n", "", []),
    ("a loop through a source file", {"errors.cpp": f'#include "{G}errors.h"\n#include "{G}table.h"\n'}, ROOMS, "",
     ["a loop between files: errors -> table -> workspace -> high/lock -> errors (5 files reach one another)",
      f"    {G}errors.cpp:2 includes {G}table.h",
      f"    {G}high/lock.cpp:2 includes {G}errors.h"]),
    ("a loop inside a room", {"high/record.h": f'#include "{G}high/lock.h"\n',
                              "high/lock.cpp": f'#include "{G}high/lock.h"\n#include "{G}high/record.h"\n'},
     ROOMS, "", ["a loop between files: high/lock -> high/record -> high/lock"]),
    ("an open loop held", {"workspace.cpp": WORKSPACE_USING_TABLES}, ROOMS, "workspace table\n", []),
    ("an open loop that grew", {"workspace.cpp": WORKSPACE_USING_TABLES,
                                "table.h": f'#include "{G}workspace.h"\n#include "{G}sort.h"\n',
                                "sort.h": "", "sort.cpp": f'#include "{G}sort.h"\n#include "{G}table.h"\n'},
     ROOMS, "workspace table\n", ["a loop between files: sort -> table -> sort",
                                   "    joining the open loop of table: sort"]),
    ("an open loop that is gone", {}, ROOMS, "workspace table\n",
     ["the open loop table workspace is gone"]),
    ("a room left out", {}, "high\n", "", ["the room low is missing from the rooms"]),
    ("no rooms", {}, None, "", ["has no ```rooms block"]),
]


class StorageRooms(unittest.TestCase):
    def test_cases(self):
        for name, added, rooms, open_loops, wanted in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                files = {G + path: text for path, text in {**BASE, **added}.items()}
                if rooms is not None:
                    files[G + "README.md"] = ("# Storage\n\n```rooms\n" + rooms + "```\n\n"
                                              "```open-loops\n" + open_loops + "```\n")
                for path, text in files.items():
                    (root / path).parent.mkdir(parents=True, exist_ok=True)
                    (root / path).write_text(text, encoding="utf-8")
                problems = storage_rooms.check(root)
                if not wanted:
                    self.assertEqual(problems, [])
                for problem in wanted:
                    self.assertTrue(any(problem in found for found in problems), f"{problem!r} not in {problems}")


if __name__ == "__main__":
    unittest.main()
