#!/usr/bin/python3
"""The layer check on a small source tree with one include of every kind,
allowed and not: each wrong one is reported at its file and line, and none
of the allowed ones."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import Checker  # noqa: E402

TREE = {
    "app/Main.cpp": ['"app/Main.h"', '"components/Va/Va.h"', '"platform/gui/Plain.h"', "<vector>",
                     "<QWidget>",                       # 5: Qt in the app
                     '"platform/gui/Leaky.h"',          # 6: Qt through a platform header
                     "<unistd.h>"],                     # 7: the system in the app
    "app/Main.h": [],
    "components/Va/CMakeLists.txt": None,
    "components/Va/Va.h": ['"components/Vb/Vb.h"', '"platform/gui/Plain.h"', "<cstdint>"],
    "components/Va/Va.cpp": ['"Va.h"',                   # beside the includer
                             '"app/Main.h"',            # 2: up into the app
                             "<sys/stat.h>",            # 3: POSIX in a component
                             '"components/Vc/Vc.h"',    # 4: a component it does not link
                             '"platform/gui/Deep.h"'],  # 5: Qt two platform headers down
    "components/Vb/CMakeLists.txt": None,
    "components/Vb/Vb.h": [],
    "components/Vc/CMakeLists.txt": None,
    "components/Vc/Vc.h": [],
    "platform/gui/Plain.h": ["<memory>", '"platform/core/Core.h"'],
    "platform/gui/Leaky.h": ["<QColor>"],
    "platform/gui/Deep.h": ['"platform/gui/Leaky.h"'],
    "platform/gui/Plain.cpp": ['"platform/gui/Plain.h"', "<QWidget>", "<unistd.h>",
                               '"components/Va/Va.h"',    # 4: platform up into a component
                               '"missing/Nowhere.h"'],    # 5: not in the tree
    "platform/core/Core.h": [],
}
LINKS = {"Va": "add_library(va STATIC Va.cpp)\ntarget_link_libraries(va PUBLIC vb platform_gui)\n",
         "Vb": "add_library(vb INTERFACE)\n", "Vc": "add_library(vc INTERFACE)\n"}


class LayerCheck(unittest.TestCase):
    def test_each_wrong_include_is_reported_at_its_line(self):
        with tempfile.TemporaryDirectory() as root:
            for path, lines in TREE.items():
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as out:
                    if lines is None:
                        out.write(LINKS[path.split("/")[1]])
                    else:
                        out.writelines(f"#include {name}\n" for name in lines)
            found = sorted(problem.split(": ", 1)[0] for problem in Checker(root).run())
        self.assertEqual(found, sorted([
            "app/Main.cpp:5", "app/Main.cpp:6", "app/Main.cpp:7",
            "components/Va/Va.cpp:2", "components/Va/Va.cpp:3", "components/Va/Va.cpp:4", "components/Va/Va.cpp:5",
            "platform/gui/Plain.cpp:4", "platform/gui/Plain.cpp:5"]))


if __name__ == "__main__":
    unittest.main()
