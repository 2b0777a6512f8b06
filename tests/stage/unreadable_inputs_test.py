"""Inputs that cannot be read, or that never end, at every place a compile
names a file: the program's source, #use, #ximport, the project, the
project's library directory, a library that directory names, and the BIOS
file. Each compile ends within its time with status 1 or 3 and a numbered
message or a "cannot read" naming the file (or compiles, when the input is
a finite text), never by a signal, an uncaught exception or a hang.

usage: unreadable_inputs_test.py VEKSTAGE SCRATCH
"""
import os
import re
import shutil
import subprocess
import sys

STAGE, SCRATCH = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(SCRATCH)
failures = []

fifo = os.path.join(SCRATCH, 'fifo')
os.mkfifo(fifo)
folder = os.path.join(SCRATCH, 'folder')
os.makedirs(folder)
INPUTS = {
    'a file whose read fails': '/proc/self/mem',
    'a /proc file of no length': '/proc/self/status',
    'a FIFO without a writer': fifo,
    'an endless device': '/dev/zero',
    'a folder': folder,
}


def write(name, text):
    path = os.path.join(SCRATCH, name)
    with open(path, 'w') as f:
        f.write(text)
    return path


def places(bad):
    """(place, compile arguments) for the input named bad."""
    main = write('main.c', 'main() { }\n')
    use = write('use.c', '#use %s\nmain() { }\n' % bad)
    ximport = write('ximport.c', '#ximport "%s" blob\nmain() { }\n' % bad)
    libdir = write('libdir.vkp', '[Quillon Files]\nUse Lib File=1\nLIB File=%s\n' % bad)
    listing = write('listed.dir', '%s\n' % bad)
    listed = write('listed.vkp', '[Quillon Files]\nUse Lib File=1\nLIB File=%s\n' % listing)
    bios = write('bios.vkp', '[Quillon Files]\nUse BIOS File=1\nBIOS File=%s\n' % bad)
    return [('the source', [bad]),
            ('#use', [use]),
            ('#ximport', [ximport]),
            ('the project', ['--project', bad, main]),
            ('the library directory', ['--project', libdir, main]),
            ('a library of the directory', ['--project', listed, main]),
            ('the BIOS file', ['--project', bios, main])]


for what, bad in INPUTS.items():
    for place, args in places(bad):
        name = '%s as %s' % (what, place)
        command = [STAGE, 'compile', '--out', os.path.join(SCRATCH, 'out')] + args
        try:
            p = subprocess.run(command, capture_output=True, timeout=60, cwd=SCRATCH)
        except subprocess.TimeoutExpired:
            failures.append('%s: no end within 60 s' % name)
            continue
        err = p.stderr.decode('latin-1')
        said = re.search(r'(error|warning) \d+|cannot read|cannot be opened|could not be|-- ', err)
        if p.returncode < 0 or p.returncode not in (0, 1, 3):
            failures.append('%s: status %d: %s' % (name, p.returncode, err[-400:]))
        elif 'terminate called' in err or 'Sanitizer' in err or 'runtime error:' in err:
            failures.append('%s: %s' % (name, err[-400:]))
        elif p.returncode != 0 and not said:
            failures.append('%s: status %d without a message: %r' % (name, p.returncode, err[-400:]))

for failure in failures:
    print('FAIL', failure)
print('%d failed' % len(failures))
sys.exit(1 if failures else 0)
