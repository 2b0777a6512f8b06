"""The assembly window as the stage tool shows it, on both processors: a call
to a function of the program names the function the program's map puts at the
call's target; the cycle column shows the Quendle's clock cycles for
instructions of each kind, and a Z180 line ends with its text (the cycle
tables are the Quendle's).

usage: assembly_view_test.py VEKSTAGE SCRATCH
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
PROGRAM = 'assembly_view.c'
# The instructions of the program's asm block, in order, with the Quendle's
# clock cycles for them as the cycle column shows them.
TIMED = [('nop', '2'), ('ld    a,(hl)', '5'), ('ret   nz', '8/2'), ('ldir', '6+7n'), ('ret', '8')]
CALLED = ('twice', 'add3')
failures = []


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def run(cpu, work, args):
    p = subprocess.run([STAGE] + args, capture_output=True, cwd=work, timeout=300)
    out = p.stdout.decode('latin-1')
    check(cpu, p.returncode == 0, '%s exit %d: %s\n%s' % (args[0], p.returncode, p.stderr.decode('latin-1'), out))
    return out


def map_functions(path):
    """{address: set of names} of the map's function lines."""
    names = {}
    with open(path, encoding='latin-1') as f:
        for line in f:
            m = re.match(r'^\s+([0-9a-f]{4})\s+(\d+|\*)\s+(\S+)\s+/', line)
            if m:
                names.setdefault(int(m.group(1), 16), set()).add(m.group(3))
    return names


def answer(out, command):
    """The lines a command printed."""
    lines = out.split('\n')
    start = lines.index('> ' + command) + 1
    end = next(i for i in range(start, len(lines)) if lines[i].startswith('> ') or lines[i] == '')
    return lines[start:end]


for cpu in ('quendle', 'z180'):
    work = os.path.join(SCRATCH, cpu)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(HERE, PROGRAM), work)
    run(cpu, work, ['compile', '--cpu', cpu, '--out', 'out', PROGRAM])
    functions = map_functions(os.path.join(work, 'out', 'assembly_view.map'))
    address = {name: a for a, names in functions.items() for name in names}
    check(cpu, all(n in address for n in CALLED + ('main', 'timed')), 'the map lacks a function: %s' % address)
    if failures:
        break
    commands = ['disasm %04X' % address['main'], 'disasm %04X' % address['timed']]
    with open(os.path.join(work, 'script.txt'), 'w') as f:
        f.write('\n'.join(commands) + '\n')
    out = run(cpu, work, ['debug', '--sim', '--cpu', cpu, '--script', 'script.txt', PROGRAM])

    # Every call in main: its target's name, the one the map puts there.
    main = answer(out, commands[0])
    check(cpu, main and main[0].startswith('   %04x ' % address['main']), 'main starts elsewhere: %s' % main[:1])
    named = set()
    for line in main:
        m = re.match(r'^   ([0-9a-f]{4}) CD([0-9A-F]{2})([0-9A-F]{2}) +call +(\S+)', line)
        if not m:
            continue
        target = int(m.group(3) + m.group(2), 16)
        shown = m.group(4)
        if target in functions:
            check(cpu, shown in functions[target], '%s: the map has %s at %04X' % (line, functions[target], target))
            named.add(shown)
        else:
            check(cpu, shown == '%04X' % target, '%s: no function of the map is at %04X' % (line, target))
    check(cpu, set(CALLED) <= named, 'main calls %s, the window names %s' % (CALLED, sorted(named)))

    # The asm block: each instruction, and its cycles on the Quendle only.
    timed = answer(out, commands[1])[:len(TIMED)]
    check(cpu, len(timed) == len(TIMED), 'timed shows %s' % timed)
    for line, (text, cycles) in zip(timed, TIMED):
        check(cpu, line[17:40].rstrip() == text, '%r is not %r' % (line, text))
        if cpu == 'quendle':
            check(cpu, len(line) == 44 and line[40:].strip() == cycles, '%r: cycles not %s' % (line, cycles))
        else:
            check(cpu, len(line) <= 40 and line == line.rstrip(), '%r: a cycle field on the Z180' % line)

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('assembly view: names and cycles on both processors')
