"""Every numbered link message the tools may end a load or a debug session
with has a row in the guide's table of link errors (docs/boards.md): the
number, alone, in a list or in a range, in the table's first column.

usage: link_errors_test.py SOURCES
"""
import os
import re
import sys

SOURCES = sys.argv[1]
# Texts of the link's message file that are no failures: the BIOS loaded, the
# cold loader on its way.
NOT_ERRORS = {4002, 4003}


def listed_numbers(page):
    """The numbers in the first column of the page's table of link errors."""
    numbers = set()
    in_table = False
    with open(page, encoding='utf-8') as f:
        for line in f:
            if line.startswith('| number |'):
                in_table = True
                continue
            if in_table and not line.startswith('|'):
                break
            if not in_table or line.startswith('|---'):
                continue
            cell = line.split('|')[1]
            for first, last in re.findall(r'(\d+)(?:-(\d+))?', cell):
                numbers.update(range(int(first), int(last or first) + 1))
    return numbers


def message_numbers(path):
    with open(path, encoding='utf-8') as f:
        return {int(line.split('\t')[0]) for line in f if re.match(r'^\d+\t', line)}


def main():
    listed = listed_numbers(os.path.join(SOURCES, 'docs', 'boards.md'))
    messages = message_numbers(os.path.join(SOURCES, 'resources', 'english', 'link.msg')) - NOT_ERRORS
    missing = sorted(messages - listed)
    unknown = sorted(listed - messages)
    for number in missing:
        print(f'docs/boards.md: error {number} has no row')
    for number in unknown:
        print(f'docs/boards.md: a row names {number}, which no link message has')
    if missing or unknown or not messages:
        return 1
    print(f'link_errors: all {len(messages)} numbers in the guide')
    return 0


sys.exit(main())
