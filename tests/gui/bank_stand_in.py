#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in for the central bank's rate service, for tests that run the
real program: it answers every request from the rows recorded from the
live service (tests/data), moved onto recent days (the last recorded day
becomes today, the one before it yesterday), each row otherwise written as
it was recorded, in the recorded order, in chunks as the service sends
them. It listens on 127.0.0.1 only and writes its port to the file named
by its first argument.
"""
import datetime
import http.server
import os
import sys
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDED = os.path.join(HERE, "..", "data", "norges_bank_recorded.csv")


def recorded_rows():
    with open(RECORDED, encoding="utf-8") as f:
        lines = f.read().splitlines()
    days = sorted({line.split(",")[8] for line in lines[1:]})
    today = datetime.date.today()
    moved = {day: (today - datetime.timedelta(days=len(days) - 1 - i)).isoformat() for i, day in enumerate(days)}
    rows = []
    for line in lines[1:]:
        fields = line.split(",")
        fields[8] = moved[fields[8]]
        rows.append(fields)
    return lines[0], rows


def reply(target):
    header, rows = recorded_rows()
    url = urllib.parse.urlsplit(target)
    key = url.path.split("/EXR/", 1)[1]
    freq, codes = key.split(".")[0], key.split(".")[1].split("+")
    query = urllib.parse.parse_qs(url.query)
    last = query.get("lastNObservations") == ["1"]
    start, end = query.get("startPeriod", [""])[0], query.get("endPeriod", ["9999"])[0]
    out = [header]
    for i, fields in enumerate(rows):
        if fields[0] != freq or fields[1] not in codes:
            continue
        if last:
            if any(later[0] == freq and later[1] == fields[1] for later in rows[i + 1:]):
                continue
        elif not start <= fields[8] <= end:
            continue
        out.append(",".join(fields))
    return "".join(line + "\n" for line in out).encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        body = reply(self.path)
        self.send_response(200)
        self.send_header("Content-Type", "text/csv;charset=UTF-8")
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Connection", "close")
        self.end_headers()
        for line in body.splitlines(keepends=True):
            self.wfile.write(b"%x\r\n%s\r\n" % (len(line), line))
        self.wfile.write(b"0\r\n\r\n")
        with open(sys.argv[1] + ".log", "a", encoding="utf-8") as log:
            log.write(self.path + "\n")

    def log_message(self, *args):
        pass


def main():
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[1] + ".tmp", "w", encoding="utf-8") as f:
        f.write(str(server.server_address[1]))
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
