"""One address form is one byte in every debugger view, on both processors:
stopped in a function in extended memory, a dump of the PC's window address
without its page shows the page the program runs with (named in its lines),
the same bytes as the dump with the page and as the disassembly there; the
physical address a watch of an xdata table shows, dumped as written, shows
the table's bytes (as the program defines them), as its window address does.

usage: memory_views_test.py VEKSTAGE SCRATCH
"""
import os
import re
import shutil
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
PROGRAM = 'memory_views.c'
# The table as the program defines it: a char, an int and a long, low bytes first.
TABLE = list(struct.pack('<bhl', 1, 2, 300))
failures = []


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def debug(cpu, work, commands):
    with open(os.path.join(work, 'script.txt'), 'w') as f:
        f.write('\n'.join(['break %s:9' % PROGRAM, 'run', 'wait-stop', 'regs', 'watch table'] + commands) + '\n')
    p = subprocess.run([STAGE, 'debug', '--sim', '--cpu', cpu, '--script', 'script.txt', PROGRAM],
                       capture_output=True, cwd=work, timeout=300)
    out = p.stdout.decode('latin-1')
    check(cpu, p.returncode == 0, 'debug exit %d: %s\n%s' % (p.returncode, p.stderr.decode('latin-1'), out))
    return out


def answer(out, command):
    """The lines a command printed."""
    lines = out.split('\n')
    start = lines.index('> ' + command) + 1
    end = next(i for i in range(start, len(lines)) if lines[i].startswith('> ') or lines[i] == '')
    return lines[start:end]


def dump_bytes(lines):
    """(address fields, bytes) of dump lines (a dump starts at its address)."""
    fields, data = [], []
    for line in lines:
        parts = line.split(' ')
        fields.append(parts[0])
        data += [int(b, 16) for b in parts[1:17]]
    return fields, data


with open(os.path.join(HERE, PROGRAM), encoding='latin-1') as f:
    check('program', f.read().split('\n')[8].strip() == 'r = n + n;', 'line 9 is no longer the statement in twice')

for cpu in ('quendle', 'z180'):
    work = os.path.join(SCRATCH, cpu)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(HERE, PROGRAM), work)
    first = debug(cpu, work, [])
    page = int(re.search(r'XPC ([0-9A-F]{2})', first).group(1), 16)
    pc = int(re.search(r'^PC  ([0-9A-F]{4})', first, re.M).group(1), 16)
    table = int(re.search(r'^table .*\(0x([0-9A-F]{8})\)', first, re.M).group(1), 16)
    check(cpu, pc >= 0xE000, 'the stop in the xmem function is at %04X, outside the window' % pc)
    # The table's window address: the page that maps it at E000-EFFF.
    table_page = ((table - 0xE000) >> 12) & 0xFF
    table_logical = 0xE000 + (table & 0xFFF)
    commands = ['dump %04X 16' % pc, 'dump %02X:%04X 16' % (page, pc), 'disasm %04X' % pc,
                'dump %05X 16' % table, 'dump 0x%08X 16' % table, 'dump %02X:%04X 16' % (table_page, table_logical)]
    out = debug(cpu, work, commands)

    plain_fields, plain = dump_bytes(answer(out, commands[0]))
    paged_fields, paged = dump_bytes(answer(out, commands[1]))
    check(cpu, plain == paged, 'dump %04X shows %s, with its page %02X: %s' % (pc, plain, page, paged))
    check(cpu, plain_fields == ['%02x:%04x' % (page, pc)] and plain_fields == paged_fields,
          'the dump without the page names %s, with it %s' % (plain_fields, paged_fields))
    first_instruction = answer(out, commands[2])[0]
    m = re.match(r'([0-9a-f]{2}):([0-9a-f]{4}) ([0-9A-F]+) ', first_instruction)
    check(cpu, m is not None and int(m.group(1), 16) == page and int(m.group(2), 16) == pc,
          'disasm names %r' % first_instruction)
    if m is not None:
        code = [int(m.group(3)[i:i + 2], 16) for i in range(0, len(m.group(3)), 2)]
        check(cpu, paged[:len(code)] == code, 'disasm shows the bytes %s at the PC, dump %s' % (code, paged[:len(code)]))

    for command in commands[3:]:
        fields, data = dump_bytes(answer(out, command))
        check(cpu, data[:len(TABLE)] == TABLE, '%s (the watch shows the table at 0x%08X) shows %s, the table is %s'
              % (command, table, data[:len(TABLE)], TABLE))

if failures:
    print('\n'.join(failures))
    sys.exit(1)
print('ok')
