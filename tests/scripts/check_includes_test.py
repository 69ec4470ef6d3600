#!/usr/bin/env python3
"""scripts/check-includes run on small planted trees: a wrong include fails
in either form, and the includes the layers allow pass."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes")

# The headers every planted tree holds.
HEADERS = [
    "keyboard/input/gestures.h",
    "foundation/ini_file.h",
    "platform/include/sip.h",
    "platform/sip/sip_api.h",
    "platform/window/window.h",
    "platform/display/display.h",
]


def run(files):
    """Runs the check on a tree of the headers and files ({path: text})."""
    with tempfile.TemporaryDirectory() as root:
        for path in HEADERS:
            files.setdefault(path, "#pragma once\n")
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class CheckIncludes(unittest.TestCase):
    def test_wrong_includes_fail_in_both_forms(self):
        cases = [
            # (file, include line, the arrow it must name)
            ("foundation/trace.cpp", "#include <keyboard/input/gestures.h>", "foundation -> keyboard/input"),
            ("foundation/trace.cpp", '#include "keyboard/input/gestures.h"', "foundation -> keyboard/input"),
            # A section reaching the public headers through their include folder.
            ("platform/sip/sip_guids.cpp", "#include <sip.h>", "platform/sip -> platform/include"),
            ("platform/sip/sip_guids.cpp", '#include "sip.h"', "platform/sip -> platform/include"),
            # The window manager calling up into the display, spelled relative.
            ("platform/window/queue.cpp", '#include "../display/display.h"', "platform/window -> platform/display"),
            ("platform/window/queue.cpp", "#include <platform/display/display.h>", "platform/window -> platform/display"),
        ]
        for path, line, arrow in cases:
            with self.subTest(path=path, line=line):
                code, out = run({path: line + "\n"})
                self.assertEqual(code, 1, out)
                self.assertIn(f"{path}:1: includes ", out)
                self.assertIn(arrow + " is against the layers", out)
                self.assertIn("check-includes: 1 include(s) against the layers", out)

    def test_allowed_and_outside_includes_pass(self):
        code, out = run({
            "keyboard/input/pen.cpp": "#include <foundation/ini_file.h>\n#include <windows.h>\n"
                                      "#include <string>\n#include <gtest/gtest.h>\n",
            "platform/display/server.cpp": "#include <platform/window/window.h>\n",
            "foundation/ini_file.cpp": '#include "ini_file.h"\n#include <sip.h>\n',
        })
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "")

    def test_every_wrong_include_is_counted(self):
        code, out = run({
            "foundation/a.cpp": "#include <keyboard/input/gestures.h>\n",
            "platform/window/b.cpp": "#include <platform/display/display.h>\n#include <sip.h>\n",
        })
        self.assertEqual(code, 1, out)
        self.assertIn("foundation/a.cpp:1:", out)
        self.assertIn("platform/window/b.cpp:1:", out)
        self.assertIn("platform/window/b.cpp:2:", out)
        self.assertIn("check-includes: 3 include(s) against the layers", out)


if __name__ == "__main__":
    unittest.main()
