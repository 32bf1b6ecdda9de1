#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Files read back by a real spreadsheet program, LibreOffice Calc,
headless and started once for all of them (each start costs seconds).
For each file: every cell of its first sheet as Calc holds it (its type,
VALUE, TEXT, FORMULA or EMPTY; its value; the text it shows; its formula),
and the values that formulas given for it take when Calc itself computes
them in the document. JSON on stdout, by file.

A CSV is opened as a Norwegian user opens it: Norwegian (Bokmål) for
numbers, the file's own separator ";", UTF-8, and with formula evaluation
switched on, so that a formula that got into the file would run.

Calc runs in the locale the request names (en-US unless told), which
decides how it shows numbers and reads a workbook's number formats. A
file with "cells": false gives only its sheets' names and its formulas'
values (a million rows cell by cell would take an hour).

Usage: calc_cells.py REQUEST.json, where the request is
  {"locale": "nb-NO",
   "files": [{"path": "...", "csv": true, "cells": true, "formulas": ["=SUM(D2:D5)", ...]}]}
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

# Separator ";", text in '"', UTF-8 (76), from line 1, no column types,
# Norwegian Bokmål (1044), quoted fields not forced to text, special
# numbers detected, (three export options), evaluate formulas.
NORWEGIAN_CSV = "59,34,76,1,,1044,false,true,false,false,false,-1,true"


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def connect(pipe, soffice):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + 120
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:  # not listening yet
            if soffice.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("LibreOffice did not start")
            time.sleep(0.1)


def read(desktop, entry):
    props = [prop("Hidden", True)]
    if entry.get("csv"):
        props += [prop("FilterName", "Text - txt - csv (StarCalc)"), prop("FilterOptions", NORWEGIAN_CSV)]
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(os.path.abspath(entry["path"])), "_blank", 0, tuple(props))
    if doc is None:
        raise SystemExit("Calc could not open " + entry["path"])
    try:
        sheet = doc.Sheets.getByIndex(0)
        cursor = sheet.createCursor()
        cursor.gotoEndOfUsedArea(False)
        end = cursor.getRangeAddress()
        rows = []
        for r in range(end.EndRow + 1 if entry.get("cells", True) else 0):
            row = []
            for c in range(end.EndColumn + 1):
                cell = sheet.getCellByPosition(c, r)
                row.append({"t": cell.Type.value, "v": cell.getValue(), "s": cell.getString(), "f": cell.getFormula()})
            rows.append(row)
        # Computed by Calc in cells of their own beside the table; the
        # document is never saved.
        values = []
        for i, formula in enumerate(entry.get("formulas", [])):
            cell = sheet.getCellByPosition(end.EndColumn + 2, i)
            cell.setFormula(formula)
            values.append(cell.getValue() if cell.getError() == 0 else "error %d" % cell.getError())
        return {"sheets": [sheet.Name for sheet in doc.Sheets], "rows": rows, "formulas": values}
    finally:
        doc.close(True)


# The locale of Calc's own settings (Tools, Options, Language settings),
# whatever the system's.
SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/L10N"><prop oor:name="ooSetupSystemLocale" oor:op="fuse"><value>%s</value></prop></item>
<item oor:path="/org.openoffice.Office.Linguistic/General"><prop oor:name="DefaultLocale" oor:op="fuse"><value>%s</value></prop></item>
</oor:items>
"""


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        request = json.load(f)
    profile = tempfile.mkdtemp(prefix="calc-profile-")
    locale = request.get("locale", "en-US")
    os.makedirs(os.path.join(profile, "user"))
    with open(os.path.join(profile, "user", "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write(SETTINGS % (locale, locale))
    pipe = "valkalk_calc_%d" % os.getpid()
    soffice = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(profile), "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ctx = connect(pipe, soffice)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        out = {entry["path"]: read(desktop, entry) for entry in request["files"]}
        try:
            desktop.terminate()
        except Exception:  # the bridge goes as the program ends
            pass
        soffice.wait(timeout=60)
    finally:
        if soffice.poll() is None:
            soffice.kill()
            soffice.wait()
        shutil.rmtree(profile, ignore_errors=True)
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
