#!/usr/bin/python3
"""The layer checks catch a crossing put back: the format library's sigef/BasesRede.cpp made to
include a header of the imagery library again (as it once did), seen by each of the three
checks in turn, each beside the same step left as it is, which passes.

 1. the include check (check_includes.py) over a copy of the tree holding the crossing;
 2. the compiler, with BasesRede.cpp's own compile command, over the source with the include;
 3. the linker, with the format library's own link check command, given an object that calls
    a function only the imagery library defines.

Usage: rule_breaks.py SOURCE_DIR BUILD_DIR QT_WIDGETS_INCLUDE_DIR
"""
import os
import shlex
import subprocess
import sys
import tempfile

CROSSING = '#include "imagery/BackgroundJobs.h"\n'
FAILURES = []


def expect(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name)
    if not ok:
        FAILURES.append(name)
        if detail:
            print(detail[-4000:])


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, shell=True, capture_output=True, text=True,
                          timeout=600)


def ninja_commands(build, target):
    out = subprocess.run(["ninja", "-C", build, "-t", "commands", target], check=True,
                         capture_output=True, text=True, timeout=600).stdout
    return out.splitlines()


def tree_with_crossing(root, work, extra):
    """A copy of the tree made of links, with sigef/ a real folder holding one more file."""
    copy = os.path.join(work, "src")
    os.makedirs(os.path.join(copy, "sigef"))
    for name in os.listdir(root):
        if name not in ("sigef", "build") and not name.startswith("build-"):
            os.symlink(os.path.join(root, name), os.path.join(copy, name))
    for name in os.listdir(os.path.join(root, "sigef")):
        os.symlink(os.path.join(root, "sigef", name), os.path.join(copy, "sigef", name))
    with open(os.path.join(copy, "sigef", "Travessia.cpp"), "w", encoding="utf-8") as f:
        f.write(extra)
    return copy


def include_check(root, widgets, work):
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")
    cases = [
        ("an imagery header", CROSSING, 'may not use mrvd_imagery ("imagery/BackgroundJobs.h")'),
        ("a header of no row", '#include "tests/common/TimeScale.h"\n',
         'includes "tests/common/TimeScale.h", which no row'),
        ("a widget header", "#include <QLabel>\n", "holds no widgets, but includes <QLabel>"),
    ]
    for name, text, message in cases:
        copy = tree_with_crossing(root, os.path.join(work, name.replace(" ", "_")), text)
        p = subprocess.run([sys.executable, script, copy, widgets], capture_output=True,
                           text=True, timeout=600)
        expect(f"include check refuses {name}",
               p.returncode == 1 and f"sigef/Travessia.cpp:1: mrvd_formats {message}" in p.stdout,
               p.stdout + p.stderr)


def compile_check(root, build, work):
    source = os.path.join(root, "sigef", "BasesRede.cpp")
    line = next(c for c in ninja_commands(build, "mrvd_formats")
                if c.rstrip().endswith(" " + source) and " -c " in c)
    args = shlex.split(line)
    out = os.path.join(work, "BasesRede.o")
    args[args.index("-o") + 1] = out
    for i, a in enumerate(args):
        if a == "-MF":
            args[i + 1] = out + ".d"
    with open(source, encoding="utf-8") as f:
        text = f.read()
    for name, body in (("as it is", text), ("with the imagery include", CROSSING + text)):
        copy = os.path.join(work, "BasesRede.cpp")
        with open(copy, "w", encoding="utf-8") as f:
            f.write(body)
        args[-1] = copy
        # Quoted includes of the copy resolve as from its own folder, so none of its headers
        # is found beside it: the layer folder is the only way in, as for the real file.
        p = run(shlex.join(args), build)
        if name == "as it is":
            expect("BasesRede.cpp compiles with its own command", p.returncode == 0, p.stderr)
        else:
            expect("the compiler refuses BasesRede.cpp with the imagery include",
                   p.returncode != 0 and any(m in p.stderr for m in (
                       "imagery/BackgroundJobs.h: No such file",  # gcc
                       "'imagery/BackgroundJobs.h' file not found")),  # clang
                   p.stderr)


def link_check(build, work):
    line = next(c for c in ninja_commands(build, "tests/layers_link_mrvd_formats")
                if "--no-undefined" in c)
    inner = line.strip().removeprefix(": &&").removesuffix("&& :").strip()
    args = shlex.split(inner)
    args[args.index("-o") + 1] = os.path.join(work, "layer_link")
    symbol = next(s.split()[-1] for s in subprocess.run(
        ["nm", "--defined-only", os.path.join(build, "libmrvd_imagery.a")], check=True,
        capture_output=True, text=True).stdout.splitlines()
        if s.endswith("BackgroundJobs5startERK7QString") and " T " in s)
    caller = os.path.join(work, "caller.c")
    with open(caller, "w", encoding="utf-8") as f:
        f.write(f"extern void {symbol}(void);\nvoid travessia(void) {{ {symbol}(); }}\n")
    p = run(f"cc -c {shlex.quote(caller)} -o {shlex.quote(caller)}.o", work)
    expect("the calling object compiles", p.returncode == 0, p.stderr)
    p = run(shlex.join(args), build)
    expect("the format library links on its own", p.returncode == 0, p.stderr)
    at = args.index("--whole-archive") if "--whole-archive" in args else None
    if at is None:
        at = next(i for i, a in enumerate(args) if "--whole-archive" in a)
    crossed = args[:at + 1] + [caller + ".o"] + args[at + 1:]
    p = run(shlex.join(crossed), build)
    expect("the linker refuses the format library calling into the imagery library",
           p.returncode != 0 and any(m + "BackgroundJobs::start" in p.stderr
                                     for m in ("undefined reference to `", "undefined symbol: ")),
           p.stderr)


def main():
    root, build, widgets = (os.path.abspath(a) for a in sys.argv[1:4])
    with tempfile.TemporaryDirectory() as work:
        include_check(root, widgets, work)
        compile_check(root, build, work)
        link_check(build, work)
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
