#!/usr/bin/env python3
"""Checks that every quoted #include of the suite's sources follows the allowed arrows.

Each source folder may include headers from the folders listed for it below and from nothing
else. A folder not listed is an error too, so a new folder has to take its place in the table
(and in docs/ARCHITECTURE.md, which shows the same table) before it can hold code.

Usage: check_includes.py [SOURCE_ROOT]     exit 0 when every arrow is allowed
       check_includes.py --self-test       proves the check reports a wrong arrow
"""
import os
import re
import sys
import tempfile

RUNTIME = {"runtime"}
REPORT = {"runtime/report"}
CORE_BASE = RUNTIME | REPORT | {"registers"}
DECL_STORE = CORE_BASE | {"queue", "declaration/store"}
DECL_RULES = DECL_STORE | {"declaration/rules"}
DECL_VALIDATION = DECL_RULES | {"declaration/validation"}
DECL_FILE = DECL_RULES | {"declaration/file"}
DECL_IMPORT = DECL_FILE | {"declaration/import"}
DECL_PRINT = DECL_STORE | {"declaration/print"}
DECL_CORE = DECL_VALIDATION | DECL_IMPORT | DECL_PRINT
UI_BASE = {"runtime/ui", "registers/ui", "registers/rules"}

# folder -> folders it may include from (itself included)
ALLOWED = {
    "runtime": RUNTIME,
    "runtime/report": RUNTIME | REPORT,
    "runtime/ui": RUNTIME | REPORT | {"runtime/ui"},
    "registers": CORE_BASE,
    "registers/rules": CORE_BASE | {"registers/rules"},
    "registers/ui": CORE_BASE | UI_BASE,
    "queue": CORE_BASE | {"queue"},
    "net": CORE_BASE | {"net"},
    "shell/delivery": CORE_BASE | {"queue", "net", "shell/delivery"},
    "shell/results": CORE_BASE | {"queue", "net", "shell/results"},
    "shell/ui": CORE_BASE | UI_BASE | {"queue", "net", "shell/delivery", "shell/results", "shell/update", "shell/update/ui", "shell/backup",
                                       "shell/backup/ui", "shell/ui"},
    "shell/main": CORE_BASE | UI_BASE | {"queue", "net", "shell/delivery", "shell/results", "shell/update", "shell/update/ui", "shell/backup",
                                         "shell/backup/ui", "shell/ui", "shell/main"},
    "shell/update": CORE_BASE | {"net", "shell/update"},
    "shell/update/ui": CORE_BASE | {"runtime/ui", "net", "shell/update", "shell/update/ui"},
    "shell/backup": CORE_BASE | {"shell/backup"},
    "shell/backup/ui": CORE_BASE | {"runtime/ui", "shell/backup", "shell/backup/ui"},
    "declaration/store": DECL_STORE,
    "declaration/rules": DECL_RULES,
    "declaration/validation": DECL_VALIDATION,
    "declaration/file": DECL_FILE,
    "declaration/import": DECL_IMPORT,
    "declaration/print": DECL_PRINT,
    "declaration/export": DECL_STORE | {"shell/backup", "declaration/export"},
    "declaration/ui/sections": DECL_CORE | UI_BASE | {"declaration/ui/sections"},
    "declaration/ui": DECL_CORE | UI_BASE | {"declaration/export", "shell/backup", "shell/backup/ui", "declaration/ui/sections",
                                             "declaration/ui"},
    "declaration/main": DECL_CORE | UI_BASE | {"declaration/export", "shell/backup", "shell/backup/ui", "declaration/ui/sections", "declaration/ui",
                                              "declaration/main"},
    "movebase": CORE_BASE | {"movebase"},
    "movebase/ui": CORE_BASE | {"runtime/ui", "movebase", "movebase/ui"},
    "movebase/main": CORE_BASE | {"runtime/ui", "movebase", "movebase/ui", "movebase/main"},
    "launcher": CORE_BASE | {"runtime/ui", "launcher"},
    "zulctl": DECL_CORE | {"registers/rules", "movebase", "net", "shell/delivery", "shell/results", "shell/update", "shell/backup", "declaration/export", "zulctl"},
}

# Top-level folders that hold no product code.
NOT_SOURCE = {"tests", "docs", "data", "scripts"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    """The table's key for a file: its longest listed folder prefix."""
    d = os.path.dirname(path)
    while d:
        if d in ALLOWED:
            return d
        d = os.path.dirname(d)
    return None


def check(root):
    problems = []
    tops = [d for d in sorted(os.listdir(root))
            if os.path.isdir(os.path.join(root, d)) and not d.startswith((".", "build")) and d not in NOT_SOURCE]
    for top in tops:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root)
                here = folder_of(rel)
                if here is None:
                    problems.append(f"{rel}: folder {os.path.dirname(rel)} has no place in the table of arrows")
                    continue
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                for header in INCLUDE.findall(text):
                    if "/" not in header:
                        continue  # a generated file or a header beside the source (moc output)
                    there = folder_of(header)
                    if there is None:
                        problems.append(f"{rel}: includes {header}, which is in no listed folder")
                    elif there not in ALLOWED[here]:
                        problems.append(f"{rel}: {here} may not include {header} ({there})")
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        write("runtime/money.h", "#pragma once\n")
        write("runtime/ui/window.h", "#pragma once\n")
        write("declaration/store/zivstore.h", '#include "runtime/money.h"\n')
        if check(root):
            print("self-test: a clean tree was reported", file=sys.stderr)
            return 1
        write("declaration/store/bad.cpp", '#include "runtime/ui/window.h"\n')
        write("declaration/store/worse.cpp", '#include "declaration/rules/headereditor.h"\n')
        write("shelf/x.cpp", '#include "runtime/money.h"\n')
        problems = check(root)
        wanted = ["bad.cpp", "worse.cpp", "shelf/x.cpp"]
        missing = [w for w in wanted if not any(w in p for p in problems)]
        if missing:
            print("self-test: not reported: " + ", ".join(missing), file=sys.stderr)
            return 1
        return 0


def main(argv):
    if len(argv) > 1 and argv[1] == "--self-test":
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    problems = check(os.path.abspath(root))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
