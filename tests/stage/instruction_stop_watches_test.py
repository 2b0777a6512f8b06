"""Watches of stack variables at instruction stops, on both processors: a
debug session of stop_frames.c steps instruction by instruction through a
statement of main with calls, into a function with an SP frame and one with an
IX frame (their prologs, statements with pushed arguments and calls, their
epilogs) and back. At every stop each watch shows the value the program holds
(the values it prints at its end), "????" outside its function, or the mark
that its frame cannot be read there; never another value.

usage: instruction_stop_watches_test.py VEKSTAGE SCRATCH
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
PROGRAM = 'stop_frames.c'
MARK = '???? (mid-statement)'
# Enough instructions for both calls of main's second round on either processor.
STEPS = 260
failures = []


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def line_of(text, source):
    """The 1-based line of the program that holds text."""
    return next(i + 1 for i, line in enumerate(source.split('\n')) if text in line)


with open(os.path.join(HERE, PROGRAM), encoding='latin-1') as f:
    SOURCE = f.read()
# The functions' lines (from their opening brace to their closing one), and
# the statement after which each local holds its value.
FUNCTIONS = {}
for name in ('add3', 'ixsub', 'main'):
    first = line_of(name + '(', SOURCE) if name != 'main' else line_of('main()', SOURCE)
    last = next(i + 1 for i, line in enumerate(SOURCE.split('\n')) if i + 1 > first and line == '}')
    FUNCTIONS[name] = (first, last)
OWNER = {'a': 'add3', 'b': 'add3', 't': 'add3', 'p': 'ixsub', 'q': 'ixsub', 'u': 'ixsub', 'y': 'main', 'z': 'main'}
ASSIGNED_BEFORE = {'t': line_of('g1 = t', SOURCE), 'u': line_of('g2 = u', SOURCE),
                   'y': line_of('add3(y, z, 5);', SOURCE), 'z': line_of('add3(y, z, 5);', SOURCE)}


def script():
    lines = ['break %s:%d' % (PROGRAM, line_of('t = a - 1;', SOURCE)),
             'break %s:%d' % (PROGRAM, line_of('u = p + 4;', SOURCE)),
             'run', 'wait-stop', 'watch a', 'watch b', 'watch t',
             'run', 'wait-stop', 'watch p', 'watch q', 'watch u',
             'clear %s:%d' % (PROGRAM, line_of('t = a - 1;', SOURCE)),
             'clear %s:%d' % (PROGRAM, line_of('u = p + 4;', SOURCE))]
    # main's second round of calls.
    second = [i + 1 for i, line in enumerate(SOURCE.split('\n')) if 'add3(y, z, 5);' in line][1]
    lines += ['break %s:%d' % (PROGRAM, second), 'run', 'wait-stop', 'watch y', 'watch z',
              'clear %s:%d' % (PROGRAM, second)]
    lines += ['istep'] * STEPS
    lines += ['run', 'wait-stop']
    return '\n'.join(lines) + '\n', second


def stops(out):
    """(where, {watch: value}) for each stop after the script's last watch,
    where being the statement line or None between statement starts."""
    result = []
    blocks = re.split(r'^stopped at ', out, flags=re.M)[1:]
    for block in blocks:
        lines = block.split('\n')
        m = re.match(r'%s:(\d+):\d+$' % re.escape(PROGRAM), lines[0])
        where = int(m.group(1)) if m else (lines[0] if not lines[0].startswith('PC@') else None)
        values = {}
        for line in lines[3:]:
            if line.startswith('>') or line.startswith('stdio:') or len(line) < 48:
                break
            values[line[:30].strip()] = line[48:].rstrip()
        result.append((where, values))
    return result


for cpu in ('quendle', 'z180'):
    work = os.path.join(SCRATCH, cpu)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(HERE, PROGRAM), work)
    text, second = script()
    with open(os.path.join(work, 'script.txt'), 'w') as f:
        f.write(text)
    p = subprocess.run([STAGE, 'debug', '--sim', '--cpu', cpu, '--script', 'script.txt', PROGRAM],
                       capture_output=True, cwd=work, timeout=600)
    out = p.stdout.decode('latin-1')
    check(cpu, p.returncode == 0, 'debug exit %d: %s' % (p.returncode, p.stderr.decode('latin-1')[-2000:]))
    # The program's one line of output (the steps may stop inside printf, which
    # parts it).
    output = ''.join(re.findall(r'^stdio[^:]*: (.*)$', out, re.M))
    printed = re.search(r'a=(-?\d+) b=(-?\d+) t=(-?\d+) p=(-?\d+) q=(-?\d+) u=(-?\d+) y=(-?\d+) z=(-?\d+)', output)
    check(cpu, printed is not None, 'the program printed no values:\n' + out[-3000:])
    if printed is None:
        continue
    held = dict(zip('a b t p q u y z'.split(), (int(v) for v in printed.groups())))

    # The stops of the instruction steps: from the breakpoint in main's second round on.
    all_stops = stops(out)
    start = max(i for i, (where, _) in enumerate(all_stops) if where == second)
    shown = {name: 0 for name in OWNER}
    marked = {name: 0 for name in OWNER}
    last_line = second
    for index, (where, values) in enumerate(all_stops[start:start + 1 + STEPS]):
        if isinstance(where, int):
            last_line = where
        elif where is not None:
            last_line = None  # a statement of the library
        for name, value in values.items():
            owner = OWNER[name]
            first, last = FUNCTIONS[owner]
            in_owner = last_line is not None and first <= last_line <= last
            if value == '????':
                continue
            if value == MARK:
                marked[name] += 1
                check(cpu, where is None, 'stop %d at a statement start shows the mark for %s' % (index, name))
                continue
            # A value: only where the variable holds one the program gave it.
            if name in ASSIGNED_BEFORE and not (in_owner and last_line >= ASSIGNED_BEFORE[name]):
                continue
            m = re.match(r'(-?\d+) \(0x[0-9A-F]{4}\)$', value)
            check(cpu, m is not None and int(m.group(1)) == held[name],
                  'stop %d (%s, after line %s): %s shows %r, the program holds %d'
                  % (index, where if where is not None else 'between statements', last_line, name, value,
                     held[name]))
            if m is not None and int(m.group(1)) == held[name] and where is not None:
                shown[name] += 1
    # Not vacuous: each variable was seen at its function's statement starts,
    # and the steps stopped inside statements of both callees and of main.
    for name in OWNER:
        check(cpu, shown[name] > 0, '%s was never shown at a statement start' % name)
    for name in ('a', 'p', 'y'):
        check(cpu, marked[name] > 0, '%s was never at a stop between statement starts' % name)

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('ok')
