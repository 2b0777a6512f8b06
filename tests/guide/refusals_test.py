"""Every row of the dialect page's table of what the compiler refuses names at
least one example of docs/examples, and the messages the row says the
compiler gives are the ones its examples give: each number (error N, errors N
and M, warning N) and each quoted text of the row's second column stands in
an example's expected output. The guide/NAME tests check that each example
prints its expected output on both processors.

usage: refusals_test.py SOURCES
"""
import os
import re
import sys

SOURCES = sys.argv[1]
PAGE = os.path.join(SOURCES, 'docs', 'dialect.md')
EXAMPLES = os.path.join(SOURCES, 'docs', 'examples')
HEADING = '## What is refused, and why'
EXAMPLE = re.compile(r'docs/examples/([A-Za-z0-9_]+)\.c')
NUMBERS = re.compile(r'\b(errors?|warnings?) ((?:\d+(?:, | and | or )?)+)')
QUOTED = re.compile(r'"([^"]+)"')


def table_rows():
    """(line number, cells) of each row of the refusals table."""
    rows = []
    inside = False
    with open(PAGE, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            if line.startswith('## '):
                inside = line.strip() == HEADING
                continue
            if inside and line.startswith('|') and not line.startswith('|---'):
                cells = [c.strip() for c in line.strip().strip('|').split(' | ')]
                if cells[0] != 'you write':
                    rows.append((number, cells))
    return rows


def claims(says):
    """The message numbers (with their kind) and the quoted texts of a cell."""
    found = []
    for kind, numbers in NUMBERS.findall(says):
        word = 'error' if kind.startswith('error') else 'warning'
        found += ['%s %s:' % (word, n) for n in re.findall(r'\d+', numbers)]
    found += QUOTED.findall(says)
    return found


failures = []
rows = table_rows()
if len(rows) < 20:
    failures.append('the table has only %d rows' % len(rows))
for line, cells in rows:
    row = ' | '.join(cells)
    names = EXAMPLE.findall(row)
    if not names:
        failures.append('dialect.md:%d names no example: %s' % (line, cells[0]))
        continue
    outputs = ''
    for name in names:
        path = os.path.join(EXAMPLES, name + '.expected')
        if not os.path.exists(path):
            failures.append('dialect.md:%d: docs/examples/%s.c has no expected output' % (line, name))
            continue
        with open(path, encoding='utf-8') as f:
            outputs += f.read()
    said = claims(cells[1])
    if not said:
        failures.append('dialect.md:%d says no message: %s' % (line, cells[1]))
    for claim in said:
        if claim not in outputs:
            failures.append('dialect.md:%d says "%s", which %s does not give' % (line, claim.rstrip(':'),
                                                                                ', '.join(names)))
for text in failures:
    print(text)
print('%d rows, %d failures' % (len(rows), len(failures)))
sys.exit(1 if failures else 0)
