#!/usr/bin/python3
"""Each source rule seen failing once: its PLANT (a place that skips the rule) appended to a
copy of its file, in a copy of the tree made of links, must fail that rule at that file, and
the same tree without the plant must pass it.

Usage: rules_planted.py SOURCE_DIR
"""
import os
import shutil
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import rules_common  # noqa: E402


def tree_with(root, work, path, extra):
    """A copy of the root made of links, with each folder along `path` real and the file at
    `path` a real copy with `extra` appended."""
    copy = os.path.join(work, "src")
    parts = path.split("/")
    real, source = copy, root
    os.makedirs(copy)
    for depth in range(len(parts)):
        for name in os.listdir(source):
            if name == parts[depth] or name == "build" or name.startswith("build-") or name == ".git":
                continue
            os.symlink(os.path.join(source, name), os.path.join(real, name))
        if depth == len(parts) - 1:
            shutil.copyfile(os.path.join(source, parts[depth]), os.path.join(real, parts[depth]))
            with open(os.path.join(real, parts[depth]), "a", encoding="utf-8") as f:
                f.write("\n" + extra)
        else:
            real = os.path.join(real, parts[depth])
            source = os.path.join(source, parts[depth])
            os.makedirs(real)
    return copy


def main(argv):
    root = os.path.abspath(argv[1])
    rules = rules_common.load_rules(here)
    bad = []
    for name, rule in rules.items():
        if not hasattr(rule, "PLANT"):
            bad.append(name + ": sem PLANT (a regra nunca foi vista falhar)")
            continue
        _, before = rules_common.judge(rule, root)
        # A rule that searches for more than one kind of place plants one of each.
        for path, extra in getattr(rule, "PLANTS", [rule.PLANT]):
            with tempfile.TemporaryDirectory() as work:
                _, after = rules_common.judge(rule, tree_with(root, work, path, extra))
            new = [f for f in after if f.startswith(path + ":") and f not in before]
            ok = bool(new)
            print(("ok   " if ok else "FAIL ") + "%s: plantado em %s" % (name, path))
            for f in new:
                print("       " + f.splitlines()[0])
            if not ok:
                bad.append(name + ": o plantado em %s passou" % path)
        if before:
            print("       (a árvore sem o plantado já falha: %d lugar(es); ver rules_sources)" % len(before))
    for b in bad:
        print("FAIL " + b)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
