"""Instruction steps over calls, swept: step_doors.c is walked from its first
statement to its end on both processors, by istep over alone and with one or
two istep into between them (so that the over steps start in the called
routines too). Every istep over must end in the function it started in or in
one that calls it (by the map's call graph), never in the run-time library or
at the program's end, unless it started in a library routine, on a return out
of main or on a jump (which goes where it goes: the epilogue routine's, say).

usage: istep_over_sweep_test.py VEKSTAGE SCRATCH
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
PROGRAM = os.path.join(HERE, 'step_doors.c')
STEPS = 260  # over steps a walk makes at most; each walk reaches the end before
failures = []

FUNCTION_LINE = re.compile(r'^\s+(?:([0-9a-f]{2}):)?([0-9a-f]{4})\s+(\d+|\*)\s+(\S+)\s')
DISASM_LINE = re.compile(r'^\s*(?:([0-9a-f]{2}):)?([0-9a-f]{4}) ([0-9A-F]+)\s+(\S+)')


def read_map(path):
    """The program's functions as (bank, start, end, name), the library's
    routine starts, and the call graph: callee -> callers."""
    functions, library, callers = [], [], {}
    text = open(path).read()
    for line in text.split('\n'):
        m = FUNCTION_LINE.match(line)
        if not m:
            continue
        bank = int(m.group(1), 16) if m.group(1) else None
        start = int(m.group(2), 16)
        if m.group(3) == '*':
            library.append(start)
        else:
            functions.append((bank, start, start + int(m.group(3)), m.group(4)))
    names = {f[3] for f in functions}
    caller = None
    for line in text.split('\n'):
        if line in names:
            caller = line
        elif caller and line.startswith('   ') and line.strip() in names:
            callers.setdefault(line.strip(), set()).add(caller)
        elif not line.strip():
            caller = None
    return functions, library, callers


def function_at(functions, bank, pc):
    for fbank, start, end, name in functions:
        if start <= pc < end and (fbank is None or bank is None or fbank == bank):
            return name
    return None


def walk(cpu, into, functions, callers, end_pc):
    lines = []
    for _ in range(STEPS):
        lines += ['istep'] * into + ['disasm', 'istep over', 'disasm']
    script = os.path.join(SCRATCH, 'sweep-%s-%d.txt' % (cpu, into))
    with open(script, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    r = subprocess.run([STAGE, 'debug', '--cpu', cpu, '--sim', '--script', script, PROGRAM],
                       capture_output=True, text=True, timeout=600)
    name = '%s, %d into' % (cpu, into)
    if r.returncode not in (0, 1) or 'terminate' in r.stderr:
        failures.append('%s: the session ended with %d: %s' % (name, r.returncode, r.stderr[-300:]))
        return 0
    # Each command's output: the lines after its echo.
    blocks = [b.split('\n') for b in r.stdout.split('\n> ')[1:]]
    checked = 0
    for i in range(len(blocks) - 2):
        if blocks[i][0] != 'disasm' or blocks[i + 1][0] != 'istep over' or blocks[i + 2][0] != 'disasm':
            continue
        before, after = DISASM_LINE.match(blocks[i][1]), DISASM_LINE.match(blocks[i + 2][1])
        if not before or not after:
            failures.append('%s: no address in %r or %r' % (name, blocks[i][1], blocks[i + 2][1]))
            continue
        bank0 = int(before.group(1), 16) if before.group(1) else None
        bank1 = int(after.group(1), 16) if after.group(1) else None
        pc0, pc1 = int(before.group(2), 16), int(after.group(2), 16)
        if pc0 == end_pc:
            break  # the program has ended
        start = function_at(functions, bank0, pc0)
        instruction = before.group(4)
        # A library routine's own steps, a jump, and main's return to the
        # start-up code go where the instruction goes.
        if start is None or instruction == 'jp' or (start == 'main' and instruction == 'ret'):
            continue
        checked += 1
        end = function_at(functions, bank1, pc1)
        ended = 'Program: The program has reached its end.' in blocks[i + 1]
        if ended or end is None or (end != start and end not in callers.get(start, ())):
            failures.append('%s: istep over at %s (%s) in %s ended at %s in %s%s' %
                            (name, blocks[i][1].strip(), pc0, start, blocks[i + 2][1].strip(), end,
                             ', the program\'s end' if ended else ''))
    return checked


def main():
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(SCRATCH)
    for cpu in ('quendle', 'z180'):
        out = os.path.join(SCRATCH, cpu)
        subprocess.run([STAGE, 'compile', '--cpu', cpu, '--out', out, PROGRAM], check=True, capture_output=True)
        functions, _, callers = read_map(os.path.join(out, 'step_doors.map'))
        if not functions or 'main' not in {f[3] for f in functions}:
            failures.append('%s: no functions in the map' % cpu)
            continue
        # The end loop of the start-up code: where a finished program stops.
        r = subprocess.run([STAGE, 'debug', '--cpu', cpu, '--sim', '--script', os.devnull, PROGRAM],
                           capture_output=True, text=True, timeout=120)
        end_script = os.path.join(SCRATCH, 'end.txt')
        with open(end_script, 'w') as f:
            f.write('run\nwait-stop\ndisasm\n')
        r = subprocess.run([STAGE, 'debug', '--cpu', cpu, '--sim', '--script', end_script, PROGRAM],
                           capture_output=True, text=True, timeout=120)
        m = re.search(r'stopped at PC@([0-9a-f]{4})', r.stdout)
        if not m:
            failures.append('%s: the program did not end: %s' % (cpu, r.stdout[-300:]))
            continue
        end_pc = int(m.group(1), 16)
        for into in (0, 1, 2):
            checked = walk(cpu, into, functions, callers, end_pc)
            # Every walk passes the calls of every shape.
            if checked < 60:
                failures.append('%s, %d into: only %d over steps checked' % (cpu, into, checked))
    for f in failures:
        print('FAIL:', f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
