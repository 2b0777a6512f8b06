#!/usr/bin/env python3
"""Every message the code can raise has a text in the language module.

The code names its messages kMsgNAME (the names come from the .msg files); a
message given by a bare number to a reporting call would escape that
guarantee. Fails naming each name without a text, each text left empty and
each bare number."""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1])
SKIP = {"tests", "build", "bench", ".git"}
# Calls whose first argument is a message number.
REPORTERS = (r"LoadResString|LoadResStringInto|ReportErrorHere|ReportFatalHere|ReportWarningHere|"
             r"ReportTrivialWarningHere|ReportSeriousWarningHere|ShowNumberedInfoBox|LibError")
# Texts that are empty on purpose: never raised, only put before another.
EMPTY_ON_PURPOSE = {"kMsgActivityIdle"}  # a link error's prefix while nothing runs


def catalogue():
    texts = {}
    for path in sorted((ROOT / "resources").rglob("*.msg")):
        for line in path.read_text(encoding="utf-8").splitlines():
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) >= 4 and fields[0].isdigit():
                texts[fields[1]] = (int(fields[0]), "\t".join(fields[3:]).strip(), path.name)
    return texts


def sources():
    for path in sorted(ROOT.rglob("*")):
        if path.suffix not in (".cpp", ".h") or not path.is_file():
            continue
        if SKIP.intersection(path.relative_to(ROOT).parts[:1]):
            continue
        yield path


def main():
    texts = catalogue()
    problems = []
    for name, (number, text, file) in texts.items():
        if not text and name not in EMPTY_ON_PURPOSE:
            problems.append(f"{file}: text {number} ({name}) is empty")
    name_pattern = re.compile(r"\bkMsg[A-Za-z0-9_]+\b")
    bare_pattern = re.compile(r"\b(" + REPORTERS + r")\(\s*(\d+)\s*[,)]")
    used = 0
    for path in sources():
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            for name in name_pattern.findall(line):
                used += 1
                if name not in texts:
                    problems.append(f"{path.relative_to(ROOT)}:{number}: {name} has no text")
            for match in bare_pattern.finditer(line):
                if match.group(2) == "0":
                    continue
                problems.append(f"{path.relative_to(ROOT)}:{number}: message {match.group(2)} given by number")
    for p in problems:
        print(p)
    print(f"{used} uses of {len(texts)} texts checked, {len(problems)} problems")
    return 1 if problems or used == 0 else 0


sys.exit(main())
