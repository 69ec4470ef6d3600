#!/usr/bin/env python3
"""Every example of docs/zkbd-tool.md run as written, in a checkout's outline
(the sources' folders, build/normal/ the build under test): each "$ " line
is a command, the lines after it what it prints. A shown output without
"..." must be the whole output; with "..." its lines must come in that
order. A command whose shown output has an error line of the tool must
fail, every other one must succeed.
    doc_examples_test.py SOURCE_DIR BUILD_DIR"""

import os
import subprocess
import sys
import tempfile


def blocks_commands(markdown):
    """Only the lines shown after a command in the same block belong to it."""
    result = []
    in_block = False
    current = None
    for line in markdown.splitlines():
        if line.startswith("```"):
            in_block = not in_block
            current = None
            continue
        if not in_block:
            continue
        if line.startswith("$ "):
            current = (line[2:], [])
            result.append(current)
        elif current is not None:
            current[1].append(line.rstrip())
    return result


def fails(shown):
    return any(l.startswith("zkbd-tool: ") and "warning:" not in l for l in shown)


def matches(shown, actual):
    if "..." not in shown:
        return shown == actual
    at = 0
    for line in shown:
        if line == "...":
            continue
        while at < len(actual) and actual[at] != line:
            at += 1
        if at == len(actual):
            return False
        at += 1
    return True


def main():
    source, build = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "docs", "zkbd-tool.md"), encoding="utf-8") as f:
        cases = blocks_commands(f.read())
    problems = []
    with tempfile.TemporaryDirectory() as tree:
        # The checkout as README's commands leave it, its own outputs aside.
        for entry in os.listdir(source):
            if entry not in ("build", "out", "device", ".git"):
                os.symlink(os.path.join(source, entry), os.path.join(tree, entry))
        os.makedirs(os.path.join(tree, "build"))
        os.symlink(os.path.abspath(build), os.path.join(tree, "build", "normal"))
        # One shell for all, so that the first lines' settings hold for the rest.
        script = []
        for i, (command, _) in enumerate(cases):
            script.append("{ %s ; } > .out%d 2>&1; echo $? > .rc%d" % (command, i, i))
        env = {k: v for k, v in os.environ.items() if k != "HANDHELD_DEVICE"}
        subprocess.run(["bash", "-c", "\n".join(script)], cwd=tree, env=env, check=False)
        for i, (command, shown) in enumerate(cases):
            with open(os.path.join(tree, ".out%d" % i), encoding="utf-8", errors="replace") as f:
                actual = [l.rstrip() for l in f.read().splitlines()]
            with open(os.path.join(tree, ".rc%d" % i)) as f:
                status = int(f.read())
            if (status != 0) != fails(shown):
                problems.append("$ %s\n  exit status %d\n  printed: %s" % (command, status, "\n    ".join(actual)))
            elif (shown and not matches(shown, actual)) or (not shown and actual):
                problems.append("$ %s\n  shown:   %s\n  printed: %s" % (command, "\n    ".join(shown), "\n    ".join(actual)))
    for p in problems:
        print(p)
    print("%d example(s), %d problem(s)" % (len(cases), len(problems)))
    return 1 if problems or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
