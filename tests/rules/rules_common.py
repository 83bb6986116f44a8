"""What every source rule shares: the places a search finds, read from the product's sources
with comments and string literals left out (a message that names toDouble is no call of it),
and each rule's verdict over its list of exceptions.
"""
import collections
import fnmatch
import functools
import importlib.util
import os
import re

Hit = collections.namedtuple("Hit", "path line text")

SKIP_DIRS = {"build", ".git", "node_modules"}


_TOKENS = re.compile(
    r'//[^\n]*'                       # a line comment
    r'|/\*.*?\*/'                     # a block comment
    r'|R"([^(\s]{0,16})\(.*?\)\1"'  # a raw string
    r'|"(?:\\.|[^"\\\n])*"'        # a string
    r"|'(?:\\.|[^'\\\n])*'",       # a character
    re.S)


def _blank(m):
    """A comment becomes nothing and a literal an empty one; its line breaks stay."""
    token = m.group(0)
    breaks = "\n" * token.count("\n")
    if token.startswith(("//", "/*")):
        return breaks
    if token.startswith("R"):
        return 'R""' + breaks
    return token[0] + token[-1] + breaks


def _code_lines(text):
    """The file's lines with comments removed and string and character literals emptied, so a
    pattern sees code only; line numbers stay those of the file."""
    return _TOKENS.sub(_blank, text).split("\n")


def source_files(root, folders, exts=(".cpp", ".h")):
    """Every source below the given folders of the root (links to folders followed, as a copy
    of the tree made of links has them), as paths relative to the root, sorted."""
    found = []
    for folder in folders:
        top = os.path.join(root, folder)
        if os.path.isfile(top):
            found.append(folder)
            continue
        for base, dirs, files in os.walk(top, followlinks=True):
            dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith("build-"))
            for name in files:
                if name.endswith(tuple(exts)):
                    found.append(os.path.relpath(os.path.join(base, name), root))
    return sorted(set(found))


@functools.lru_cache(maxsize=None)
def read_code(root, path):
    """(original lines, code lines) of one source."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    return text.split("\n"), _code_lines(text)


def grep(root, folders, pattern, exts=(".cpp", ".h"), exclude=()):
    """Every line of code (not a comment, not inside a string) in the folders matching the
    pattern; `exclude` holds path globs left out of the search altogether."""
    rx = re.compile(pattern)
    hits = []
    for path in source_files(root, folders, exts):
        if any(fnmatch.fnmatch(path, g) for g in exclude):
            continue
        original, code = read_code(root, path)
        for number, line in enumerate(code, 1):
            if rx.search(line):
                hits.append(Hit(path, number, original[number - 1].strip()))
    return hits


def load_rules(here, names=None):
    """The rule modules rule_<name>.py beside this file, by name."""
    rules = {}
    for file in sorted(os.listdir(here)):
        m = re.fullmatch(r"rule_(\w+)\.py", file)
        if not m or (names and m.group(1) not in names):
            continue
        found = importlib.util.spec_from_file_location("rule_" + m.group(1), os.path.join(here, file))
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        rules[m.group(1)] = module
    return rules


def judge(rule, root):
    """(rows, failures): a row per place found, (hit, reason or None); failures are the places
    no exception covers and the exceptions that cover no place."""
    hits = rule.places(root)
    exceptions = list(getattr(rule, "EXCEPTIONS", []))
    used = [0] * len(exceptions)
    rows, failures = [], []
    for hit in hits:
        reason = None
        for k, (path, fragment, why) in enumerate(exceptions):
            if fnmatch.fnmatch(hit.path, path) and fragment in hit.text:
                reason = why
                used[k] += 1
                break
        rows.append((hit, reason))
        if reason is None:
            failures.append("%s:%d: %s\n    %s" % (hit.path, hit.line, rule.TITLE, hit.text))
    for k, (path, fragment, why) in enumerate(exceptions):
        if used[k] == 0:
            failures.append("exceção sem lugar (tire-a da lista): %s, \"%s\" (%s)" % (path, fragment, why))
    return rows, failures
