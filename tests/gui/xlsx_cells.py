#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every cell of each workbook as a reader that needs no office suite
(openpyxl) finds it: its type ("n" number, "s" text, "f" formula, ...),
value, number format and boldness; each sheet's name, frozen panes and
column widths; the document's title and author; and whether every XML
part of the zip parses. JSON on stdout, by file.

With --summary first, for a workbook too long to list (a million rows):
per sheet its name, its rows, the types met in each column below the
header, the sum of its amounts and whether its line numbers run on from
the sheet before; openpyxl reads it in read-only mode.

Usage: xlsx_cells.py [--summary] FILE.xlsx...
"""
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

import openpyxl


def badParts(path):
    """The parts that are no well-formed XML, with the parser's reason."""
    bad = {}
    with zipfile.ZipFile(path) as z:
        if z.testzip() is not None:
            return {"zip": "a part does not inflate to its CRC"}
        for name in z.namelist():
            try:
                with z.open(name) as part:
                    for _ in ET.iterparse(part):
                        pass
            except ET.ParseError as e:
                bad[name] = str(e)
    return bad


def sheet(ws):
    rows = []
    for row in ws.iter_rows():
        rows.append([None if c.value is None else
                     {"t": c.data_type, "v": c.value, "f": c.number_format, "b": bool(c.font.b)} for c in row])
    widths = {key: dim.width for key, dim in ws.column_dimensions.items()}
    return {"name": ws.title, "freeze": ws.freeze_panes, "widths": widths, "rows": rows}


def summary(ws, line):
    types = [set() for _ in range(5)]
    rows, amounts, runsOn = 0, 0.0, True
    for i, row in enumerate(ws.iter_rows(values_only=True)):
        rows += 1
        if i == 0:
            continue
        for c, v in enumerate(row[:5]):
            types[c].add("n" if isinstance(v, (int, float)) else "s" if isinstance(v, str) else "-")
        line += 1
        runsOn = runsOn and row[0] == line
        if isinstance(row[3], (int, float)):
            amounts += row[3]
    return {"name": ws.title, "rows": rows, "types": [sorted(t) for t in types], "sum": amounts,
            "linesRunOn": runsOn}, line


def main():
    args = sys.argv[1:]
    brief = args and args[0] == "--summary"
    out = {}
    for path in args[1:] if brief else args:
        book = openpyxl.load_workbook(path, read_only=brief)
        entry = {"title": book.properties.title, "author": book.properties.creator, "badParts": badParts(path)}
        if brief:
            entry["sheets"], line = [], 0
            for ws in book.worksheets:
                s, line = summary(ws, line)
                entry["sheets"].append(s)
        else:
            entry["sheets"] = [sheet(ws) for ws in book.worksheets]
        out[path] = entry
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
