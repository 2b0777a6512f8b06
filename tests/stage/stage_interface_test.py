"""The stage tool's command-line interface: one case for each exit status of
the table every subcommand shares, and the behaviour around it (diagnostics
printed once and named by the path given, output folders made, output files
that cannot be written, a byte file that is no image refused).

usage: stage_interface_test.py VEKSTAGE SCRATCH
"""
import os
import re
import resource
import shutil
import socket
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
failures = []


def run(args, stdin=b'', env=None, limit=None, cwd=HERE):
    p = subprocess.run([STAGE] + args, input=stdin, capture_output=True, cwd=cwd, timeout=300, env=env,
                       preexec_fn=limit)
    return p.returncode, p.stdout.decode('latin-1'), p.stderr.decode('latin-1')


# A memory limit for a run: 1 GB of address space, or under the address
# sanitizer (which reserves far more address space than it uses) 1 GB of
# resident memory.
with open(STAGE, 'rb') as f:
    SANITIZED = b'__asan_init' in f.read()
MEMORY_LIMIT = 1 << 30


def limit_memory():
    if not SANITIZED:
        resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))


def run_limited(args, stdin=b''):
    env = dict(os.environ)
    env['ASAN_OPTIONS'] = (env.get('ASAN_OPTIONS', '') + ':hard_rss_limit_mb=%d' % (MEMORY_LIMIT >> 20)).lstrip(':')
    return run(args, stdin=stdin, env=env, limit=limit_memory)


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def fresh(name):
    path = os.path.join(SCRATCH, name)
    shutil.rmtree(path, ignore_errors=True)
    return path


# One case a status: (status, arguments, what standard error must show).
STATUSES = [
    (0, ['--version'], r'^$'),
    (1, ['exec', 'broken.c'], r'^broken\.c:3:1: error 492: Missing ;$'),
    (2, ['exec', '--no-such-option', 'hello.c'], r'unknown option --no-such-option'),
    (3, ['exec', 'missing.c'], r'^vekstage: missing\.c: cannot read: '),
    (4, ['exec', 'run_error.c'], r'run-time error 228 at [0-9A-F]{2}:[0-9A-F]{4}: Run-time error: array index out of bounds in run_error\.c, line 6\.'),
    (5, ['exec', '--max-cycles', '100000', 'spin.c'], r'stopped at the cycle limit \(100000 cycles\)'),
    (5, ['exec', '--timeout', '1', 'spin.c'], r'stopped at the time limit \(1 s\)'),
    (6, ['load', '--tcp', '127.0.0.1:1', 'hello.c'], r'vekstage load: error \d+: '),
]
for status, args, pattern in STATUSES:
    rc, out, err = run(args)
    name = 'vekstage ' + ' '.join(args)
    check(name, rc == status, 'exit %d, not %d; stderr: %s' % (rc, status, err))
    check(name, re.search(pattern, err, re.M), 'stderr %r lacks %r' % (err, pattern))
rc, out, err = run(['--version'])
check('--version', re.fullmatch(r'vekstage \(VEK\) \d+\.\d+\.\d+\n', out), 'printed %r' % out)

# A diagnostic shows its file, kind and number once; a program from a pipe is
# named by the path given.
with open(os.path.join(HERE, 'broken.c'), 'rb') as f:
    broken = f.read()
rc, out, err = run(['exec', '/dev/stdin'], stdin=broken)
check('exec /dev/stdin', rc == 1 and err == '/dev/stdin:3:1: error 492: Missing ;\n', 'exit %d: %r' % (rc, err))
rc, out, err = run(['exec', 'hello.c'])
check('warning', rc == 0 and out == '112\n', 'exit %d, output %r' % (rc, out))
check('warning', err == 'hello.c:5:14: warning 807: Narrowing conversion: the value may change.\n', repr(err))

# compile: diagnostics on standard error, the summary on standard output; --out
# makes the folder.
out_dir = os.path.join(fresh('made'), 'a', 'b')
rc, out, err = run(['compile', '--out', out_dir, 'hello.c'])
check('compile --out', rc == 0 and os.path.isfile(os.path.join(out_dir, 'hello.BIN')), 'exit %d: %s' % (rc, err))
check('compile --out', 'warning 807' in err and 'warning' not in out and out.startswith('root code'), repr(out))

# Every output file that cannot be written (here: a folder stands in its way)
# fails the build and is named.
for blocked in ['hello.map', 'hello.BIN', 'hello.HEX']:
    out_dir = fresh('blocked_' + blocked)
    os.makedirs(os.path.join(out_dir, blocked))
    rc, out, err = run(['compile', '--out', out_dir, 'hello.c'])
    check(blocked, rc == 1, 'exit %d' % rc)
    check(blocked, re.search(r'^-- The file .*/%s could not be written\.$' % re.escape(blocked), err, re.M), repr(err))

# preprocess without --lib reads the installed libraries from any folder (the
# default header beside the stage tool brings in the run-time libraries'
# headers), and evaluates the conditionals as a compile does.
program = os.path.join(HERE, 'preprocess_if.c')
seen = []
for folder in [HERE, fresh('elsewhere')]:
    os.makedirs(folder, exist_ok=True)
    rc, out, err = run(['preprocess', program], cwd=folder)
    seen.append(out)
    check('preprocess in ' + folder, rc == 0 and err == '', 'exit %d: %s' % (rc, err))
    libraries = os.path.join(os.path.dirname(os.path.realpath(STAGE)), 'lib', '')
    check('preprocess in ' + folder, '# file ' + libraries in out, 'no lines of %s in %r' % (libraries, out[:300]))
    check('preprocess in ' + folder, re.search(r'^\d+:1 \| int sizes_and_casts;$', out, re.M), repr(out[-300:]))
    check('preprocess in ' + folder, 'wrong_size' not in out and 'error' not in out, repr(out[-300:]))
check('preprocess from two folders', seen[0] == seen[1], 'the outputs differ')

# run: a byte file that is no binary image is refused; an image runs.
rc, out, err = run(['run', 'hello.c'])
check('run hello.c', rc == 1 and 'not a binary image: the file is text' in err, 'exit %d: %r' % (rc, err))
image = os.path.join(fresh('image'), 'code.bin')
os.makedirs(os.path.dirname(image))
with open(image, 'wb') as f:
    f.write(bytes([0x3E, 0x2A, 0xEF]))  # ld a,2Ah; rst 28h
rc, out, err = run(['run', image])
check('run code.bin', rc == 0 and out.startswith('A=2A ') and 'stop: rst 28h' in out, 'exit %d: %r %r' % (rc, out, err))

# Every subcommand's -h prints its own usage.
for command in ['exec', 'compile', 'debug', 'edit', 'run', 'asm']:
    for flag in ['-h', '--help']:
        rc, out, err = run([command, flag])
        check(command + ' ' + flag, rc == 0 and out.startswith('usage: vekstage %s ' % command), 'exit %d: %r %r' % (rc, out, err))

# Endless and over-long inputs end under a memory limit with the file named
# (status 3): each input has its bound.
script = os.path.join(fresh('bounds'), 'script.txt')
os.makedirs(os.path.dirname(script))
for endless, args, what in [
        ('/dev/zero', ['exec', '/dev/zero'], 'a source file'),
        ('/dev/urandom', ['exec', '/dev/urandom'], 'a source file'),
        ('/dev/zero', ['exec', '--stdin', '/dev/zero', 'hello.c'], "a program's standard input"),
        ('/dev/zero', ['edit', '/dev/zero', script], 'a script'),
        ('/dev/zero', ['debug', '--sim', '--script', '/dev/zero', 'hello.c'], 'a script')]:
    rc, out, err = run_limited(args)
    name = 'vekstage ' + ' '.join(args)
    check(name, rc == 3, 'exit %d: %r' % (rc, err[-300:]))
    check(name, re.search(r'^vekstage: %s: cannot read: longer than \d+ bytes, the bound of %s$' % (endless, what), err, re.M),
          repr(err[-300:]))

# A project that holds no project text fails the build (status 3); one with
# values out of their range names each and builds with the defaults.
projects = fresh('projects')
os.makedirs(projects)
binary = os.path.join(projects, 'binary.vkp')
with open(binary, 'wb') as f:
    f.write(b'\x7fELF\x02\x01\x01\x00' + bytes(range(256)))
rc, out, err = run(['compile', '--out', projects, '--project', binary, 'hello.c'])
check('compile --project binary', rc == 3 and 'vekstage: %s: cannot read: not a project file' % binary in err,
      'exit %d: %r' % (rc, err))
ranges = os.path.join(projects, 'ranges.vkp')
with open(ranges, 'w') as f:
    f.write('[COMM]\nTCP Port=999999\n[Compiler Options]\nMax Errors Shown=-9999\n')
rc, out, err = run(['compile', '--out', projects, '--project', ranges, 'hello.c'])
check('compile --project out of range', rc == 0, 'exit %d: %r' % (rc, err))
for refused in ['[COMM] TCP Port=999999: not a number from 1 to 65535, 4244 taken',
                '[Compiler Options] Max Errors Shown=-9999: not a number from 1 to 32767, 10 taken']:
    check('compile --project out of range', 'vekstage: %s: %s' % (ranges, refused) in err, repr(err))

# A project's Max Errors Shown ends the build past that many errors: the
# errors up to it are listed, the same as a build with a higher limit lists
# first, then a line says that more came.
limits = fresh('limits')
os.makedirs(limits)
many = os.path.join(limits, 'many.c')
with open(many, 'w') as f:
    f.write('int total;\nmain()\n{\n' + ''.join('   total = nowhere%d;\n' % i for i in range(14)) + '}\n')


def errors_with(limit):
    project = os.path.join(limits, 'limit%d.vkp' % limit)
    with open(project, 'w') as f:
        f.write('[Compiler Options]\nMax Errors Shown=%d\n' % limit)
    rc, out, err = run(['compile', '--out', limits, '--project', project, many], cwd=limits)
    return rc, [line for line in err.splitlines() if ': error ' in line], err


rc, every_error, err = errors_with(100)
check('compile Max Errors Shown=100', rc == 1 and len(every_error) == 14 and '\n-- Only' not in err,
      'exit %d: %r' % (rc, err))
for limit in (1, 2, 13, 14):
    rc, listed, err = errors_with(limit)
    said = '\n-- Only the first %d errors are shown.\n' % limit in err
    check('compile Max Errors Shown=%d' % limit,
          rc == 1 and listed == every_error[:limit] and said == (limit < len(every_error)), 'exit %d: %r' % (rc, err))

# A project's Max Warnings Shown cuts the warnings listed to that many, the
# same as a build with a higher limit lists first, then a line says that more
# came; the program still builds.
narrowing = os.path.join(limits, 'narrowing.c')
with open(narrowing, 'w') as f:
    f.write('long big;\nchar c;\nmain()\n{\n' + '   c = big;\n' * 14 + '}\n')


def warnings_with(limit):
    project = os.path.join(limits, 'warnings%d.vkp' % limit)
    with open(project, 'w') as f:
        f.write('[Compiler Options]\nMax Warnings Shown=%d\n' % limit)
    rc, out, err = run(['compile', '--out', limits, '--project', project, narrowing], cwd=limits)
    return rc, [line for line in err.splitlines() if ': warning ' in line], err


rc, every_warning, err = warnings_with(100)
check('compile Max Warnings Shown=100', rc == 0 and len(every_warning) == 14 and '\n-- Only' not in err,
      'exit %d: %r' % (rc, err))
for limit in (1, 2, 13, 14):
    rc, listed, err = warnings_with(limit)
    said = '\n-- Only the first %d warnings are shown.\n' % limit in err
    check('compile Max Warnings Shown=%d' % limit,
          rc == 0 and listed == every_warning[:limit] and said == (limit < len(every_warning)), 'exit %d: %r' % (rc, err))

# A program's standard input from a pipe: --stdin -.
rc, out, err = run(['exec', '--stdin', '-', '../programs/stdio_input.c'], stdin=b'ab\nq')
check('exec --stdin -', rc == 0 and 'AB\nQ-- end' in out and '1 lines, 4 characters' in out, 'exit %d: %r %r' % (rc, out, err))

# A line past what the compiler holds ends the compile (status 1) with error
# 463, said once, and the compile's teardown after it is clean (the sanitizer
# build reports nothing): a long macro argument, also split over continuation
# lines, says the line is too long as read; so does a long line with no macro
# (not that a macro expansion made it so); a short line whose macros expand
# past the limit says that.
long_lines = fresh('long_lines')
os.makedirs(long_lines)
for name, text, said in [
        ('argument.c', '#define F(x) x\nint main(){ return F(' + '1+' * 16300 + '1); }\n', 'as read'),
        ('continued.c', '#define F(x) x\nint main(){ return F(' + '1+\\\n' * 16300 + '1); }\n', 'as read'),
        ('plain.c', 'int main(){ return ' + '1+' * 20000 + '1; }\n', 'as read'),
        ('expanded.c', '#define A(x) x x x x x x x x\n#define B(x) A(A(A(A(A(x)))))\nint a = B(1234567890);\n',
         'expanded')]:
    with open(os.path.join(long_lines, name), 'w') as f:
        f.write(text)
    rc, out, err = run(['compile', '--out', long_lines, name], cwd=long_lines)
    reports = re.findall(r'error 463: (.*)', err)
    expected = 'Line too long after macro expansion.' if said == 'expanded' else None
    check('compile ' + name, rc == 1 and len(reports) == 1 and 'Sanitizer' not in err and
          (reports[0] == expected if expected else reports[0].startswith('Line too long') and 'macro' not in reports[0]),
          'exit %d: %r' % (rc, err[-2000:]))

# Messages that name what to fix. An option that takes an operand, given
# last without it, says so (status 2).
for args in (['exec', 'hello.c', '--stdin'], ['exec', '--stdin']):
    rc, out, err = run(args)
    check(' '.join(args), rc == 2 and err == 'vekstage exec: --stdin is missing its operand\n', 'exit %d: %r' % (rc, err))

# A project's library directory file that is not found is named with the
# folders it was looked for in: the guide's layout compiled from the folder
# above the project's.
layout = fresh('layout')
own = os.path.join(layout, 'mylib')
os.makedirs(own)
examples = os.path.join(HERE, '..', '..', 'docs', 'examples')
for name in ('own_library.c', 'own_library.vkp', 'own_library.dir', 'counters.lib'):
    shutil.copy(os.path.join(examples, name), own)
rc, out, err = run(['exec', '--project', 'mylib/own_library.vkp', 'mylib/own_library.c'], cwd=layout)
stage_dir = os.path.dirname(os.path.realpath(STAGE))
check('LIB File not found', rc == 1 and re.search(
    r'^-- The library directory file own_library\.dir \(looked for in %s/ and in %s/\) cannot be opened\.' %
    (re.escape(os.path.realpath(layout)), re.escape(stage_dir)), err, re.M), 'exit %d: %r' % (rc, err))
check('LIB File not found', err.count('own_library.dir') == 1, repr(err))
rc, out, err = run(['exec', '--project', 'own_library.vkp', 'own_library.c'], cwd=own)
check('LIB File found', rc == 0 and out.startswith('after 7 steps'), 'exit %d: %r %r' % (rc, out, err))

# A library the project's library directory names but that is not there is
# reported once, however often the build reads the directory (here shown
# because the build fails: the program names a library of no directory).
missing_lib = os.path.join(own, 'gone.lib')
with open(os.path.join(own, 'own_library.dir')) as f:
    listing = f.read()
with open(os.path.join(own, 'gone.dir'), 'w') as f:
    f.write(listing + missing_lib + '\n')
with open(os.path.join(own, 'gone.vkp'), 'w') as f:
    f.write('[Quillon Files]\nUse Lib File=1\nLIB File=gone.dir\n')
with open(os.path.join(own, 'uses.c'), 'w') as f:
    f.write('#use nosuch.lib\nmain()\n{\n}\n')
rc, out, err = run(['exec', '--project', 'gone.vkp', 'uses.c'], cwd=own)
check('missing library once', rc == 1 and err.count(missing_lib) == 1, 'exit %d: %r' % (rc, err))

# A discovery whose answer port (the discovery port + 1) is in use names the
# port and the reason.
with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as taken:
    taken.bind(('0.0.0.0', 0))
    port = taken.getsockname()[1]
    rc, out, err = run(['discover', '--port', str(port - 1)])
check('discover port in use', rc == 6 and re.search(
    r'^vekstage discover: error 3009: .*UDP port %d \(the discovery port \+ 1, where the answers come\) cannot be '
    r'bound: Address already in use$' % port, err, re.M), 'exit %d: %r' % (rc, err))

for failure in failures:
    print('FAIL', failure)
print('%d failed' % len(failures))
sys.exit(1 if failures else 0)
