#!/usr/bin/python3
"""Every quoted include of the product checked against the layer table of docs/ARCHITECTURE.md
(read here as cmake/Layers.cmake reads it): the header must be named from the root and belong
to the including file's own row or to a row that row may use. A row whose widgets column says
"no" includes no header of Qt's widget module (the names in its include folder).

Usage: check_includes.py SOURCE_DIR QT_WIDGETS_INCLUDE_DIR
"""
import os
import re
import sys

TABLE_HEADER = re.compile(r"^\| library \|")
TOKEN = re.compile(r"`([^`]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCES = (".cpp", ".h", ".inc")


def read_table(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next(i for i, line in enumerate(lines) if TABLE_HEADER.match(line))
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        name, claims, uses, widgets = [c.strip() for c in line.strip().strip("|").split("|")]
        rows.append({
            "name": TOKEN.findall(name)[0],
            "claims": [t for t in TOKEN.findall(claims) if "/" in t],
            "uses": TOKEN.findall(uses),
            "widgets": widgets != "no",
        })
    return rows


def owner_function(rows):
    files = {c: r["name"] for r in rows for c in r["claims"] if not c.endswith("/")}
    folders = sorted(((c, r["name"]) for r in rows for c in r["claims"] if c.endswith("/")),
                     key=lambda claim: -len(claim[0]))

    # A file named in a row is that row's; any other belongs to the longest folder above it.
    def owner(path):
        if path in files:
            return files[path]
        return next((name for folder, name in folders if path.startswith(folder)), None)

    return owner


def product_files(root, rows):
    found = set()
    for row in rows:
        for claim in row["claims"]:
            if not claim.endswith("/"):
                found.add(claim)
                continue
            for folder, _, names in os.walk(os.path.join(root, claim)):
                found.update(os.path.relpath(os.path.join(folder, n), root) for n in names)
    return sorted(p for p in found if p.endswith(SOURCES))


def main():
    root, widgets_dir = sys.argv[1], sys.argv[2]
    rows = read_table(os.path.join(root, "docs", "ARCHITECTURE.md"))
    by_name = {r["name"]: r for r in rows}
    owner = owner_function(rows)
    widget_headers = set(os.listdir(widgets_dir))
    refused, checked = [], 0
    for path in product_files(root, rows):
        row = by_name[owner(path)]
        allowed = {row["name"], *row["uses"]}
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                checked += 1
                kind, header = m.groups()
                where = f"{path}:{number}: {row['name']}"
                if kind == "<":
                    name = header.removeprefix("QtWidgets/")
                    if not row["widgets"] and (header == "QtWidgets" or name in widget_headers):
                        refused.append(f"{where} holds no widgets, but includes <{header}>")
                elif not os.path.isfile(os.path.join(root, header)):
                    refused.append(f'{where} includes "{header}", not a path from the root')
                elif owner(header) is None:
                    refused.append(f'{where} includes "{header}", which no row of the table holds')
                elif owner(header) not in allowed:
                    refused.append(f'{where} may not use {owner(header)} ("{header}")')
    print("\n".join(refused + [f"{checked} includes checked, {len(refused)} refused"]))
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
