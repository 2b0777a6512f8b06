"""No output of a compile replaces an input of it or a file that is no regular
file. Every output name of a compile (map, debug-point dump, download listing,
binary image, HEX file) is set to each input (the source, a #use'd library,
the BIOS, the project, the library directory file) through a hard link and a
symbolic link, and the source itself is named as an output; each is refused
with a message naming both, and the input keeps its bytes. A FIFO, a folder
and a symbolic link that leads nowhere at each output name are refused
without blocking; a symbolic link to a file that is no input is written
through.

usage: compile_outputs_test.py VEKSTAGE SCRATCH
"""
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
EXAMPLES = os.path.join(HERE, '..', '..', 'docs', 'examples')
BIOS = os.path.join(HERE, '..', '..', 'target', 'bios', 'QuendleBios.c')
OUTPUTS = ['map', 'brk', 'rom', 'BIN', 'HEX']
INPUTS = ['own_library.c', 'counters.lib', 'bios.c', 'own.vkp', 'own_library.dir']
PROJECT = '[Quillon Files]\nUse Lib File=1\nLIB File=own_library.dir\nUse BIOS File=1\nBIOS File=bios.c\n'


def run(args, cwd):
    # The limit only ends a hang: a refused output never waits.
    p = subprocess.run([STAGE] + args, capture_output=True, cwd=cwd, timeout=600, stdin=subprocess.DEVNULL)
    return p.returncode, p.stdout.decode('latin-1'), p.stderr.decode('latin-1')


def folder_for(name):
    work = os.path.join(SCRATCH, name)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for example in ('own_library.c', 'own_library.dir', 'counters.lib'):
        shutil.copy(os.path.join(EXAMPLES, example), work)
    shutil.copy(BIOS, os.path.join(work, 'bios.c'))
    with open(os.path.join(work, 'own.vkp'), 'w') as f:
        f.write(PROJECT)
    return work


def contents(work):
    found = {}
    for name in INPUTS:
        with open(os.path.join(work, name), 'rb') as f:
            found[name] = f.read()
    return found


def compile_with(name, place, source='own_library.c', command=('compile',)):
    """Compiles in a folder of its own after place(work) put something in an
    output's way; gives the status, standard error, and the inputs' bytes
    before and after."""
    work = folder_for(name)
    if source != 'own_library.c':
        shutil.copy(os.path.join(work, 'own_library.c'), os.path.join(work, source))
    place(work)
    before = contents(work)
    rc, out, err = run(list(command) + ['--project', 'own.vkp', source], work)
    return work, rc, err, before, contents(work)


REFUSED_INPUT = r'^-- The file (?:.*/)?%s was not written: it would replace (?:.*/)?%s, which the compile reads\.$'
NOT_WRITTEN = r'^-- The (?:file|download listing) (?:.*/)?%s could not be (?:written|created)\.$'
# The dump is opened before the compile: its failure stops the compile.
DUMP_NOT_MADE = r'^-- compile stopped: The debug-point file cannot be created in /.+\.$'

cases = []
for ext in OUTPUTS:
    output = 'own_library.' + ext
    for kind in ('hard', 'symbolic'):
        for given in INPUTS:
            def place(work, given=given, output=output, kind=kind):
                link = os.link if kind == 'hard' else os.symlink
                link(given if kind == 'symbolic' else os.path.join(work, given), os.path.join(work, output))
            cases.append(('%s %s link to %s' % (output, kind, given), place, 'own_library.c',
                          REFUSED_INPUT % (re.escape(output), re.escape(given))))
    # The source named as an output of its own compile.
    cases.append(('source named %s' % output, lambda work: None, output,
                  REFUSED_INPUT % (re.escape(output), re.escape(output))))
    for kind, place in [('FIFO', lambda work, o=output: os.mkfifo(os.path.join(work, o))),
                        ('folder', lambda work, o=output: os.mkdir(os.path.join(work, o))),
                        ('link to nothing', lambda work, o=output: os.symlink('gone', os.path.join(work, o)))]:
        said = DUMP_NOT_MADE if ext == 'brk' else NOT_WRITTEN % re.escape(output)
        cases.append(('%s at %s' % (kind, output), place, 'own_library.c', said))

failures = []


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def refused(case):
    name, place, source, said = case
    work, rc, err, before, after = compile_with(re.sub(r'\W+', '_', name), place, source)
    return name, rc, err, before, after, said


os.makedirs(SCRATCH, exist_ok=True)
with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
    for name, rc, err, before, after, said in pool.map(refused, cases):
        check(name, rc == 1, 'exit %d: %r' % (rc, err[-600:]))
        check(name, re.search(said, err, re.M), 'no %r in %r' % (said, err[-600:]))
        check(name, before == after, 'an input changed')

# A symbolic link to a file that is no input is written through, as before.
for ext in OUTPUTS:
    if ext == 'rom':
        continue  # the listing goes once the images are made from it
    output = 'own_library.' + ext

    def place(work, output=output):
        with open(os.path.join(work, 'elsewhere'), 'w') as f:
            f.write('old\n')
        os.symlink('elsewhere', os.path.join(work, output))
    work, rc, err, before, after = compile_with('through_' + ext, place)
    with open(os.path.join(work, 'elsewhere'), 'rb') as f:
        written = f.read()
    check('link at %s' % output, rc == 0 and os.path.islink(os.path.join(work, output)) and written != b'old\n',
          'exit %d: %r' % (rc, err[-600:]))

for failure in failures:
    print('FAIL', failure)
print('%d cases, %d failed' % (len(cases) + len(OUTPUTS) - 1, len(failures)))
sys.exit(1 if failures else 0)
