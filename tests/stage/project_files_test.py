"""A project's own library directory file and BIOS, taken by every command
that builds (compile, exec, load, debug): the guide's own-library example
loaded onto a board and run under the debugger, and a project file that names
a missing library directory file or BIOS, or a BIOS with an error, stops the
command before anything is built or a board is asked.

usage: project_files_test.py VEKSTAGE SCRATCH
"""
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
EXAMPLES = os.path.join(HERE, '..', '..', 'docs', 'examples')
failures = []


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def run(args, cwd, stdin=b''):
    p = subprocess.run([STAGE] + args, input=stdin, capture_output=True, cwd=cwd, timeout=300)
    return p.returncode, p.stdout.decode('latin-1'), p.stderr.decode('latin-1')


shutil.rmtree(SCRATCH, ignore_errors=True)
work = os.path.join(SCRATCH, 'own')
os.makedirs(work)
for name in ('own_library.c', 'own_library.vkp', 'own_library.dir', 'counters.lib'):
    shutil.copy(os.path.join(EXAMPLES, name), work)
with open(os.path.join(work, 'steps.txt'), 'w') as f:
    f.write('break own_library.c:12\nrun\nwait-stop\nwatch wheel\n')


class Board:
    """The stage tool's simulated board on a TCP port of its own."""

    def __enter__(self):
        self.process = subprocess.Popen([STAGE, 'board', '--tcp', '0'], stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, cwd=work)
        line = self.process.stdout.readline().decode()
        self.port = line.split()[1] if line.startswith('tcp: ') else None
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()


# The library of one's own reaches the board and the debugger.
with Board() as board:
    rc, out, err = run(['load', '--tcp', '127.0.0.1:%s' % board.port, '--project', 'own_library.vkp',
                        'own_library.c'], work)
check('load', rc == 0 and out == 'after 7 steps of a wheel of 3: 1\n', 'exit %d: %r %r' % (rc, out, err[-800:]))
rc, out, err = run(['debug', '--sim', '--project', 'own_library.vkp', '--script', 'steps.txt', 'own_library.c'], work)
check('debug', rc == 0 and 'stopped at own_library.c:12' in out and re.search(r'^wheel\s+int\s+1 \(0x0001\)', out, re.M),
      'exit %d: %r %r' % (rc, out, err[-800:]))
# Without the project the library is not found: the project made the difference.
rc, out, err = run(['debug', '--sim', '--script', 'steps.txt', 'own_library.c'], work)
check('debug without the project', rc == 1 and 'error 2002' in err and 'counters.lib' in err.lower(), 'exit %d: %r' % (rc, err[-800:]))

# A project whose file is missing: each command names it and builds nothing.
with open(os.path.join(work, 'bad_bios.c'), 'w') as f:
    f.write('int broken(\n')
PROJECTS = [
    ('lib.vkp', '[Quillon Files]\nUse Lib File=1\nLIB File=gone.dir\n',
     r'^-- The library directory file gone\.dir \(looked for in .*\) cannot be opened\.'),
    ('bios.vkp', '[Quillon Files]\nUse BIOS File=1\nBIOS File=gone_bios.c\n',
     r'^-- The BIOS file %s cannot be read\.' % re.escape(os.path.join(os.path.realpath(work), 'gone_bios.c'))),
]
with Board() as board:
    COMMANDS = [['compile', '--out', 'out'], ['exec'], ['load', '--tcp', '127.0.0.1:%s' % board.port],
                ['debug', '--sim', '--script', 'steps.txt']]
    for project, text, said in PROJECTS:
        with open(os.path.join(work, project), 'w') as f:
            f.write(text)
        for command in COMMANDS:
            rc, out, err = run(command + ['--project', project, 'own_library.c'], work)
            name = '%s %s' % (command[0], project)
            check(name, rc == 1 and re.search(said, err, re.M) and 'load: ' not in err and out == '',
                  'exit %d: %r %r' % (rc, out, err[-800:]))
    check('nothing built', not os.path.exists(os.path.join(work, 'out', 'own_library.bin')), 'an image was written')

# A library directory file or a BIOS the project names that is longer than
# its bound is not read: each command names it (status 3) and builds nothing.
OVERLONG = [('huge_lib.vkp', '[Quillon Files]\nUse Lib File=1\nLIB File=huge.dir\n', 'huge.dir', 1 << 20,
             'a library directory file'),
            ('huge_bios.vkp', '[Quillon Files]\nUse BIOS File=1\nBIOS File=huge_bios.c\n', 'huge_bios.c', 16 << 20,
             'a BIOS file')]
with Board() as board:
    COMMANDS = [['compile', '--out', 'out'], ['exec'], ['load', '--tcp', '127.0.0.1:%s' % board.port],
                ['debug', '--sim', '--script', 'steps.txt']]
    for project, text, huge, bound, what in OVERLONG:
        with open(os.path.join(work, project), 'w') as f:
            f.write(text)
        with open(os.path.join(work, huge), 'wb') as f:
            f.truncate(bound + 1)  # a file of holes: no disk taken
        said = r'^vekstage: (?:.*/)?%s: cannot read: longer than %d bytes, the bound of %s$' % (re.escape(huge), bound, what)
        for command in COMMANDS:
            rc, out, err = run(command + ['--project', project, 'own_library.c'], work)
            check('%s %s' % (command[0], project), rc == 3 and re.search(said, err, re.M) and out == '',
                  'exit %d: %r %r' % (rc, out, err[-800:]))
        os.remove(os.path.join(work, huge))

# A BIOS of the project's own is the one compiled: its error is reported.
with open(os.path.join(work, 'broken.vkp'), 'w') as f:
    f.write('[Quillon Files]\nUse BIOS File=1\nBIOS File=bad_bios.c\n')
for command in (['exec'], ['debug', '--sim', '--script', 'steps.txt']):
    rc, out, err = run(command + ['--project', 'broken.vkp', 'own_library.c'], work)
    check('%s broken BIOS' % command[0], rc == 1 and 'bad_bios.c' in err, 'exit %d: %r' % (rc, err[-800:]))

for failure in failures:
    print('FAIL', failure)
print('%d failed' % len(failures))
sys.exit(1 if failures else 0)
