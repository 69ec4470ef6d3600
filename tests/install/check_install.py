#!/usr/bin/env python3
"""Installs the build into a temporary root and checks what a user gets.

    check_install.py BUILD_DIR tree     cmake --install into a DESTDIR, prefix /usr
    check_install.py BUILD_DIR deb      cpack -G DEB, listed with dpkg-deb -c,
                                        unpacked into a temporary root and run there

Exits 77 (skipped) for `deb` when dpkg-deb is missing.
"""

import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def built(build, name):
    """Whether the build has a target's program (zkbd-desktop comes later)."""
    for folder, _, files in os.walk(build):
        if name in files and "_CPack_Packages" not in folder and os.access(os.path.join(folder, name), os.X_OK):
            return True
    return False


def expected_files(build):
    files = [
        "usr/bin/zkbd-tool",
        "usr/lib/zkbd/libplatform.so",
        "usr/lib/zkbd/ZKBDSVR.dll",
        "usr/lib/zkbd/ZKbdOpt",
        "usr/lib/zkbd/ZKbdOpt.0407.mui",
        "usr/share/zkbd/skins/iSkin.zpk",
        "usr/share/zkbd/skins/iSkinVGA.zpk",
        "usr/share/zkbd/skins/Classic/Skin.ini",
        "usr/share/zkbd/skins/Classic/Default.png",
        "usr/share/zkbd/languages/Languages.ini",
        "usr/share/zkbd/languages/US.map",
        "usr/share/zkbd/languages/GR.map",
        "usr/share/zkbd/sounds/Default.wav",
        "usr/share/applications/zkbd-desktop.desktop",
        "etc/xdg/autostart/zkbd-desktop.desktop",
        "usr/share/man/man1/zkbd-desktop.1",
        "usr/share/man/man1/zkbd-tool.1",
    ]
    if built(build, "zkbd-desktop"):
        files.append("usr/bin/zkbd-desktop")
    return files


def check_tree(root, build):
    """The installed tree: its files, nothing of the build, entries, pages, programs."""
    for f in expected_files(build):
        check(os.path.isfile(os.path.join(root, f)), "installed: " + f)
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            check(name not in ("CMakeFiles", "cmake_install.cmake", "CTestTestfile.cmake")
                  and not name.endswith(".cmake"), "a file of the build installed: " + os.path.join(folder, name))
    # Every data file of the build is there, byte for byte.
    data = os.path.join(build, "data")
    for sub in ("skins", "languages", "sounds"):
        for folder, dirs, files in os.walk(os.path.join(data, sub)):
            dirs[:] = [d for d in dirs if d != "CMakeFiles"]
            for name in files:
                if name.endswith(".cmake") or name == "CTestTestfile.cmake":
                    continue
                src = os.path.join(folder, name)
                dst = os.path.join(root, "usr/share/zkbd", os.path.relpath(src, data))
                check(os.path.isfile(dst) and open(src, "rb").read() == open(dst, "rb").read(),
                      "data installed as built: " + os.path.relpath(src, data))

    menu = read_entry(os.path.join(root, "usr/share/applications/zkbd-desktop.desktop"))
    check(menu.get("Type") == "Application" and menu.get("Exec") == "zkbd-desktop", "the menu entry starts zkbd-desktop")
    check(menu.get("Hidden", "false") == "false", "the menu entry is shown")
    auto = read_entry(os.path.join(root, "etc/xdg/autostart/zkbd-desktop.desktop"))
    check(auto.get("Exec") == "zkbd-desktop", "the autostart entry starts zkbd-desktop")
    check(auto.get("Hidden") == "true", "the autostart entry is off until the user turns it on")
    if shutil.which("desktop-file-validate"):
        for f in ("usr/share/applications/zkbd-desktop.desktop", "etc/xdg/autostart/zkbd-desktop.desktop"):
            r = run(["desktop-file-validate", os.path.join(root, f)])
            check(r.returncode == 0 and "error" not in r.stdout, "desktop-file-validate " + f + ": " + r.stdout)

    for page, must in (("zkbd-desktop.1", ["--show", "--hide", "--toggle", "--options", "sm.puri.OSK0",
                                           "Hidden=false", "~/.config/autostart"]),
                       ("zkbd-tool.1", ["skin build", "skin check", "skin install", "render", "keymap from-xkb", "zpk list",
                                        "calc", "hash"])):
        path = os.path.join(root, "usr/share/man/man1", page)
        if shutil.which("groff"):
            r = run(["groff", "-man", "-Tutf8", "-ww", "-z", path])
            check(r.returncode == 0 and r.stderr == "", page + " renders without warnings: " + r.stderr)
            text = run(["groff", "-man", "-Tascii", "-P", "-cbou", path]).stdout
        else:
            text = open(path).read().replace("\\-", "-")
        for word in must:
            check(word in text, page + " tells of " + word)

    # The programs run from the tree, finding their library beside it.
    env = {k: v for k, v in os.environ.items() if k != "LD_LIBRARY_PATH"}
    tool = os.path.join(root, "usr/bin/zkbd-tool")
    r = run([tool, "--help"], env=env)
    check(r.returncode == 0 and "verbs:" in r.stdout, "the installed zkbd-tool runs: " + r.stderr)
    with tempfile.TemporaryDirectory() as work:
        r = run([tool, "skin", "check", os.path.join(root, "usr/share/zkbd/skins/Classic")], env=env, cwd=work)
        check(r.returncode == 0, "the installed zkbd-tool checks the installed Classic: " + r.stdout + r.stderr)
    r = run(["ldd", tool])
    taken = [line.split("=>")[1].split("(")[0].strip() for line in r.stdout.splitlines()
             if line.strip().startswith("libplatform.so =>")]
    check("not found" not in r.stdout and len(taken) == 1 and
          os.path.realpath(taken[0]) == os.path.realpath(os.path.join(root, "usr/lib/zkbd/libplatform.so")),
          "zkbd-tool takes the installed libplatform.so: " + r.stdout)
    # The page names every verb and sub-verb the tool's own help lists, so
    # that a new one is not left out of it.
    page = os.path.join(root, "usr/share/man/man1/zkbd-tool.1")
    text = run(["groff", "-man", "-Tascii", "-P", "-cbou", page]).stdout if shutil.which("groff") else open(page).read()
    text = " ".join(text.split())
    for verb in verbs_of(run([tool, "--help"], env=env).stdout):
        usage = run([tool, verb, "--help"], env=env).stdout
        for form in forms_of(verb, usage):
            check(form in text, "zkbd-tool.1 tells of " + form)
    desktop = os.path.join(root, "usr/bin/zkbd-desktop")
    if os.path.exists(desktop):
        r = run(["ldd", desktop])
        check("not found" not in r.stdout, "zkbd-desktop finds its libraries: " + r.stdout)
        r = run([desktop, "--help"], env=env)
        check(r.returncode == 0, "the installed zkbd-desktop --help: " + r.stdout + r.stderr)
        page = os.path.join(root, "usr/share/man/man1/zkbd-desktop.1")
        text = open(page).read().replace("\\-", "-")
        for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", r.stdout))):
            check(option in text, "zkbd-desktop.1 tells of " + option + ", which --help lists")


def verbs_of(help_text):
    """The verbs `zkbd-tool --help` lists, one indented word a line after "verbs:"."""
    verbs = []
    listing = False
    for line in help_text.splitlines():
        if line.strip() == "verbs:":
            listing = True
        elif listing and line.startswith("  ") and line.split():
            verbs.append(line.split()[0])
    return verbs


def forms_of(verb, usage):
    """"skin build", "zpk list": each sub-verb a verb's usage names; the verb alone without any."""
    forms = set()
    for line in usage.splitlines():
        words = line.replace("usage:", "").split()
        if len(words) >= 3 and words[0] == "zkbd-tool" and words[1] == verb and re.fullmatch("[a-z][a-z-]*", words[2]):
            forms.add(verb + " " + words[2])
    return sorted(forms) or [verb]


def read_entry(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    try:
        parser.read(path, encoding="utf-8")
    except configparser.Error as e:
        check(False, path + ": " + str(e))
        return {}
    return dict(parser["Desktop Entry"]) if "Desktop Entry" in parser else {}


def main():
    build, what = os.path.abspath(sys.argv[1]), sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="zkbd-install.") as temp:
        if what == "tree":
            root = os.path.join(temp, "root")
            r = run(["cmake", "--install", build, "--prefix", "/usr"], env={**os.environ, "DESTDIR": root})
            check(r.returncode == 0, "cmake --install: " + r.stdout + r.stderr)
            check_tree(root, build)
        elif what == "deb":
            if not shutil.which("dpkg-deb"):
                print("dpkg-deb is not installed (Debian: dpkg); the package is not checked")
                return SKIP
            r = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", temp])
            check(r.returncode == 0, "cpack -G DEB: " + r.stdout + r.stderr)
            debs = [f for f in os.listdir(temp) if f.endswith(".deb")]
            check(len(debs) == 1, "one package made: " + str(debs))
            if len(debs) != 1:
                return 1
            deb = os.path.join(temp, debs[0])
            listing = run(["dpkg-deb", "-c", deb]).stdout
            print(listing)
            names = {line.split()[-1].lstrip(".") for line in listing.splitlines() if line.strip()}
            for f in expected_files(build):
                check("/" + f in names, "in the package: /" + f)
            info = run(["dpkg-deb", "-f", deb, "Package", "Architecture", "Depends"]).stdout
            check("Package: zkbd" in info and "libc6" in info, "the package's control fields: " + info)
            # Unpacked into a root of its own, it runs from there.
            root = os.path.join(temp, "root")
            r = run(["dpkg-deb", "-x", deb, root])
            check(r.returncode == 0, "dpkg-deb -x: " + r.stderr)
            check_tree(root, build)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
