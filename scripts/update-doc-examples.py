#!/usr/bin/env python3
"""Fills each worked example of docs/format.md and README.md from the case folder it names.

A line `<!-- example: <case>/<path> -->` is followed by a ```text block holding the bytes of
tests/cases/<case>/<path> (tabs and all): the tool's real output, which the case tests check.
Run it after a case changes; the test suite checks that every block still equals its file.
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
MARKER = re.compile(r"<!-- example: (\S+) -->")


def filled(lines):
    """The lines of a page with every example block written anew from its file."""
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        out.append(line)
        i += 1
        match = MARKER.fullmatch(line)
        if not match:
            continue
        if i < len(lines) and lines[i] == "```text":  # the block as it stands: replaced
            i = lines.index("```", i + 1) + 1
        text = (ROOT / "tests" / "cases" / match.group(1)).read_text()
        out += ["```text", text[:-1] if text.endswith("\n") else text, "```"]
    return out


for name in ("docs/format.md", "README.md"):
    page = ROOT / name
    page.write_text("\n".join(filled(page.read_text().split("\n"))))
