#!/usr/bin/env python3
"""The outside oracle: builds a VEK test program with avr-gcc (16-bit int,
unsigned plain char, wrap-around signed arithmetic) and runs it in simavr.

    oracle.py PROGRAM.c        prints the program's output

Exit status 0 with the output; 1 when the program does not build or does not
end normally (the reason on standard error).
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PRELUDE = os.path.join(HERE, 'avr_prelude.h')
MCU = 'atmega2560'
CFLAGS = ['-mmcu=' + MCU, '-funsigned-char', '-fwrapv', '-w', '-include', PRELUDE]
# The optimisation levels tried in turn: avr-gcc's register allocator gives up on a few of the larger
# expressions at -Os ("unable to find a register to spill"); the program means the same at any level.
OPTIMISATIONS = ['-Os', '-O1', '-O0']
LIBS = ['-Wl,-u,vfprintf', '-lprintf_flt', '-lm']
RUN_SECONDS = 60
# simavr prints each line the USART sends as ESC[32m, the line, '.' for the newline, ESC[0m
UART_LINE = re.compile(r'^(?:\x1b\[0m)?\x1b\[32m(.*)\.$')


class OracleError(Exception):
    pass


def uart_lines(console):
    lines = []
    for raw in console.split('\n'):
        m = UART_LINE.match(raw)
        if m:
            lines.append(m.group(1))
    return lines


def run(source_path, levels=None):
    """The program's output lines; OracleError when it does not build or end.
    levels: the optimisation levels to try in turn (default OPTIMISATIONS)."""
    with tempfile.TemporaryDirectory(prefix='difftest-avr-') as tmp:
        elf = os.path.join(tmp, 'prog.elf')
        for level in levels or OPTIMISATIONS:
            cc = subprocess.run(['avr-gcc', level] + CFLAGS + ['-x', 'c', source_path, '-o', elf] + LIBS,
                                capture_output=True, text=True)
            if cc.returncode == 0 or 'unable to find a register to spill' not in cc.stderr:
                break
        if cc.returncode != 0:
            raise OracleError('avr-gcc failed:\n' + cc.stderr.strip())
        try:
            sim = subprocess.run(['simavr', '-m', MCU, '-f', '16000000', elf], capture_output=True,
                                 timeout=RUN_SECONDS)
        except subprocess.TimeoutExpired:
            raise OracleError('simavr: no end within %d s' % RUN_SECONDS)
        if sim.returncode != 0:
            raise OracleError('simavr exit status %d' % sim.returncode)
        return uart_lines(sim.stderr.decode('latin-1'))


def cached_run(source_path, cache_dir):
    """run(), remembered under the hash of the program text in cache_dir (when given)."""
    if not cache_dir:
        return run(source_path)
    with open(source_path, 'rb') as f:
        key = hashlib.sha1(f.read() + b'\0' + ' '.join(CFLAGS[:-1]).encode()).hexdigest()
    path = os.path.join(cache_dir, key + '.out')
    if os.path.exists(path):
        with open(path, encoding='latin-1') as f:
            return f.read().split('\n')[:-1]
    lines = run(source_path)
    os.makedirs(cache_dir, exist_ok=True)
    tmp = path + '.%d' % os.getpid()
    with open(tmp, 'w', encoding='latin-1') as f:
        f.write(''.join(line + '\n' for line in lines))
    os.replace(tmp, path)
    return lines


def unoptimised_run(source_path):
    """run() at -O0 only: the second opinion asked when VEK disagrees with run()."""
    return run(source_path, ['-O0'])


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: oracle.py PROGRAM.c')
    try:
        for line in run(sys.argv[1]):
            print(line)
    except OracleError as e:
        sys.exit(str(e))


if __name__ == '__main__':
    main()
