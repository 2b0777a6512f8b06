"""Compiles that end in errors end cleanly: a program cut after each of its
lines (unclosed functions and statements, a library linked for a name the
cut left unresolved), and a project whose defines redefine a keyword, each
compiled to files. Every one ends with status 0 or 1, and the sanitizer
build reports nothing at the process's end (where statics that hold
interned strings are destroyed after the strings' own end).

usage: exit_after_errors_test.py VEKSTAGE SCRATCH
"""
import os
import shutil
import subprocess
import sys

STAGE, SCRATCH = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
shutil.rmtree(SCRATCH, ignore_errors=True)
os.makedirs(SCRATCH)
failures = []

# Calls library functions, so that the cuts leave names for the linking to
# wait for.
PROGRAM = '''int twice(int n) {
   return n * 2;
}
main() {
   char text[16];
   int i;
   for (i = 0; i < 3; i++) {
      sprintf(text, "%d", twice(i));
      printf("%s %d\\n", text, strlen(text));
   }
}
'''


def write(name, text):
    path = os.path.join(SCRATCH, name)
    with open(path, 'w') as f:
        f.write(text)
    return path


def compile_to_files(what, args):
    out = os.path.join(SCRATCH, 'out')
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run = subprocess.run([STAGE, 'compile', '--out', out] + args, cwd=SCRATCH, capture_output=True, text=True,
                         errors='replace', timeout=300)
    if run.returncode not in (0, 1) or 'Sanitizer' in run.stderr or 'runtime error' in run.stderr:
        failures.append('%s: status %d\n%s' % (what, run.returncode, run.stderr[-3000:]))


lines = PROGRAM.splitlines(keepends=True)
for n in range(1, len(lines)):
    compile_to_files('cut after line %d' % n, [write('cut%d.c' % n, ''.join(lines[:n]))])
compile_to_files('an open function', [write('open.c', 'int f() {\n')])
project = write('defines.vkp', '[DEFINES]\nDefines=int=char\n')
compile_to_files('Defines=int=char', ['--project', project, write('whole.c', PROGRAM)])

for failure in failures:
    print(failure)
print('%d of %d compiles failed' % (len(failures), len(lines) + 1))
sys.exit(1 if failures else 0)
