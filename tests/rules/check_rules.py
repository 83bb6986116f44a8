#!/usr/bin/python3
"""The source rules: each rule_<name>.py beside this file names a rule that lives in one place,
the search for every place that could skip it, and the exceptions with their reasons. A place
no exception covers fails the run, and so does an exception that no longer covers any place.

Usage: check_rules.py SOURCE_DIR [--census] [RULE ...]
  --census  prints every place found, each with its exception's reason or "segue a regra".
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import rules_common  # noqa: E402


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    census = "--census" in argv
    if not args:
        print(__doc__)
        return 2
    root, names = os.path.abspath(args[0]), args[1:]
    rules = rules_common.load_rules(os.path.dirname(os.path.abspath(__file__)), names)
    if names and len(rules) != len(names):
        print("regra desconhecida: %s" % ", ".join(sorted(set(names) - set(rules))))
        return 2
    failed = 0
    for name, rule in rules.items():
        rows, failures = rules_common.judge(rule, root)
        if census:
            print("== %s: %d lugar(es)" % (name, len(rows)))
            for hit, reason in rows:
                status = ("exceção: " + reason) if reason else "FORA DA REGRA"
                print("%s:%d  [%s]  %s" % (hit.path, hit.line, status, hit.text))
        if failures:
            failed += 1
            print("FAIL %s (%d)" % (name, len(failures)))
            for f in failures:
                print("  " + f)
        else:
            print("ok   %s (%d lugar(es), %d exceção(ões))" % (
                name, len(rows), sum(1 for _, r in rows if r)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
