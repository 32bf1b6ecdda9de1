#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every cell of each workbook as a reader that needs no office suite
(openpyxl) finds it: its type ("n" number, "s" text, "f" formula, ...),
value and number format; each sheet's name, frozen panes and column widths;
the document's title and author. JSON on stdout, by file.

Usage: xlsx_cells.py FILE.xlsx...
"""
import json
import sys

import openpyxl


def sheet(ws):
    rows = []
    for row in ws.iter_rows():
        rows.append([None if c.value is None else {"t": c.data_type, "v": c.value, "f": c.number_format} for c in row])
    widths = {key: dim.width for key, dim in ws.column_dimensions.items()}
    return {"name": ws.title, "freeze": ws.freeze_panes, "widths": widths, "rows": rows}


def main():
    out = {}
    for path in sys.argv[1:]:
        book = openpyxl.load_workbook(path)
        out[path] = {
            "title": book.properties.title,
            "author": book.properties.creator,
            "sheets": [sheet(ws) for ws in book.worksheets],
        }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
