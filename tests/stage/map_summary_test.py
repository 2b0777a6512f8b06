"""The map file's data lines (every static object), its parameter and local
lines and its call graph, and the compile summary's xdata line, from a
compile of map_frame.c on both processors.

usage: map_summary_test.py VEKSTAGE SCRATCH
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
failures = []


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def section(text, header):
    """The lines under header, up to the next empty line."""
    lines = text.split('\n')
    start = lines.index(header) + 1
    end = lines.index('', start)
    return lines[start:end]


# The frame lines of map_frame.c: (offset, register, size, name, line, type).
# SP frames: the locals from SP up, in reverse order of declaration, then the
# return address, then the parameters; an IX frame: the locals below IX, the
# saved IX and the return address above it, then the parameters.
FRAME = [
    (7, 'SP', 4, 'total:start', 5, 'long'),
    (11, 'SP', 1, 'total:step', 5, 'char'),
    (1, 'SP', 4, 'total:sum', 7, 'long'),
    (0, 'SP', 1, 'total:count', 8, 'char'),
    (4, 'IX', 2, 'scaled:value', 14, 'int'),
    (6, 'IX', 1, 'scaled:factor', 14, 'char'),
    (-2, 'IX', 2, 'scaled:result', 16, 'int'),
    (0, 'SP', 2, 'main:i', 23, 'int'),
]

# The data of map_frame.c: (name, size, declaration, type); the line is
# where the declaration is written.
with open(os.path.join(HERE, 'map_frame.c'), encoding='latin-1') as f:
    SOURCE_LINES = f.read().split('\n')


def declared_at(text):
    return SOURCE_LINES.index(text) + 1


DATA = [
    ('grand', 4, declared_at('static long grand;'), 'long'),
    ('counter', 2, declared_at('static int counter = 5;'), 'int'),
    ('shown', 2, declared_at('int shown;'), 'int'),
    ('tally:calls', 2, declared_at('   static int calls;'), 'int'),
]

for cpu in ('quendle', 'z180'):
    out_dir = os.path.join(SCRATCH, cpu)
    shutil.rmtree(out_dir, ignore_errors=True)
    p = subprocess.run([STAGE, 'compile', '--cpu', cpu, '--out', out_dir, 'map_frame.c'], capture_output=True,
                       cwd=HERE, timeout=300)
    summary = p.stdout.decode('latin-1')
    check(cpu, p.returncode == 0, 'compile exit %d: %s' % (p.returncode, p.stderr.decode('latin-1')))
    if p.returncode != 0:
        continue
    with open(os.path.join(out_dir, 'map_frame.map'), encoding='latin-1') as f:
        text = f.read()

    frame = section(text, '// Parameter and local auto symbol mapping and source reference.')[1:]
    own = [line for line in frame if re.search(r' (total|scaled|main):', line)]
    expected = ['   %5d%8s%9d   %-31s %-31s %5d  %-16s' % (offset, reg, size, name, '/map_frame.c', line, type_text)
                for offset, reg, size, name, line, type_text in FRAME]
    check(cpu + ' frame lines', own == expected, '\n'.join(['got:'] + own + ['expected:'] + expected))
    check(cpu + ' library frames', any(' printf:fmt ' in line for line in frame), 'no line of printf\'s parameter')

    # The data lines: every static object, file statics (with and without a
    # value) as the globals, a function's static under its function's name;
    # each at the line of its declaration in map_frame.c.
    data = section(text, '// Global/static data symbol mapping and source reference.')[1:]
    shown = {}
    for line in data:
        m = re.fullmatch(r' [ 0-9a-f:]{7} +(\d+)   (\S+) +/map_frame\.c +(\d+)  (.+?) *', line)
        if m:
            shown[m.group(2)] = (int(m.group(1)), int(m.group(3)), m.group(4))
    for name, size, declared, type_text in DATA:
        check(cpu + ' data line ' + name, shown.get(name) == (size, declared, type_text),
              '%r, not %r' % (shown.get(name), (size, declared, type_text)))

    # From main: its callees in string order, each with its own below it.
    graph = text.split('// Function call graph.\n', 1)[1].split('\n')
    top = [line for line in graph if re.fullmatch(r'   \S+', line)]
    check(cpu + ' call graph', graph[0] == 'main' and top == ['   printf', '   scaled'], 'graph: %r' % graph)
    if '   scaled' in graph:
        below = graph[graph.index('   scaled') + 1:]
        check(cpu + ' callee of a callee', below[:1] == ['      total'], 'under scaled: %r' % below[:2])

    # The six bytes of the table: its range lies in extended memory and
    # holds exactly them.
    xdata = re.search(r'^xdata +([0-9A-F]+)-([0-9A-F]+) +(\d+) bytes$', summary, re.M)
    xmem = re.search(r'^xmem code +([0-9A-F]+)-([0-9A-F]+) ', summary, re.M)
    check(cpu + ' xdata line', xdata and xmem, summary)
    if xdata and xmem:
        start, end, size = int(xdata.group(1), 16), int(xdata.group(2), 16), int(xdata.group(3))
        check(cpu + ' xdata range', end - start == 6 and size == 6, xdata.group(0))
        check(cpu + ' xdata place', int(xmem.group(1), 16) <= start and end <= int(xmem.group(2), 16),
              xdata.group(0) + ' / ' + xmem.group(0))

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
