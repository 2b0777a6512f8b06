"""Watch expressions, swept: a generator writes a program whose function probe
prints a list of random expressions over its globals, locals, parameters,
members, array elements, pointers, string literals, casts and calls (also
through a pointer), a register local and a macro that the program redefines
after the function (the watch sees the definition in force at the stop),
each as a long; the stage tool stops at the first print
and watches the same expressions, cast alike, which must show the values the
program prints. At the same stop, watches the program cannot print: a call
through a null function pointer (reported, and nothing of the program runs:
the printed values stay as they are), divisions by a constant zero (refused)
and by a variable zero (a value or a reason, never an abort), and a watch
with a side effect (run once at the stop: the program prints its result
after), and an index out of bounds (stopped by the program's index check,
as the program would be: ???? with run-time error 228). On both processors, for the seeds given.

usage: watch_sweep_test.py VEKSTAGE SCRATCH [SEEDS]   (SEEDS: FROM-TO, default 1-4)
"""
import os
import random
import re
import shutil
import subprocess
import sys

STAGE, SCRATCH = sys.argv[1], sys.argv[2]
SEEDS = sys.argv[3] if len(sys.argv) > 3 else '1-4'
EXPRESSIONS = 12  # a program's printed expressions
FIRST = 4  # of them watched in the first session (the board takes 8 watches), the rest in the second
failures = []

PROGRAM = r'''#define SCALE %(scale)d
struct rec { int m; char c; long l; };
int gi;
long gl;
char gc;
unsigned gu;
int ga[5];
struct rec gs;
struct rec *gp;
int *pi;
char *str;
int zero;
int five;
int gside;
int calls;
int (*fp)();
int (*nfp)();

int twice(int x) { calls++; return x * 2 + 1; }

int probe(int p, struct rec *ps)
{
   int li;
   long ll;
   char lc;
   int la[3];
   register int rr;
   li = %(li)d;
   rr = %(rr)d;
   ll = %(ll)dL;
   lc = %(lc)d;
   la[0] = %(la0)d;
   la[1] = li - 3;
   la[2] = p + 1;
%(prints)s
   printf("side=%%d calls=%%d\n", gside, calls);
   return 0;
}

main()
{
   gi = %(gi)d;
   gl = %(gl)dL;
   gc = %(gc)d;
   gu = %(gu)du;
   ga[0] = 4; ga[1] = -9; ga[2] = %(ga2)d; ga[3] = 300; ga[4] = -1;
   gs.m = %(gsm)d; gs.c = 'q'; gs.l = %(gsl)dL;
   gp = &gs;
   pi = &ga[2];
   str = "watch";
   zero = 0;
   five = 5;
   gside = %(gside)d;
   fp = twice;
   nfp = 0;
   probe(%(p)d, &gs);
}
#undef SCALE
#define SCALE %(scale_after)d
'''


def operand(rng):
    """A value the program and the watch both read."""
    return rng.choice([
        'gi', 'gl', 'gc', 'gu', 'ga[%d]' % rng.randrange(5), 'gs.m', 'gs.c', 'gs.l', 'gp->m', 'gp->l', '*pi',
        'pi[%d]' % rng.randrange(-2, 3), 'str[%d]' % rng.randrange(5), '"abcde"[%d]' % rng.randrange(5),
        '*"xyz"', 'li', 'll', 'lc', 'la[%d]' % rng.randrange(3), 'p', 'ps->m', 'ps->c', '(*ps).l',
        'twice(%d)' % rng.randrange(-5, 9), '%d' % rng.randrange(-40, 40), '(char)gi', '(unsigned)li',
        '(int)gl', 'sizeof(struct rec)', '(&ga[3] - &ga[1])', '*(&gs.m)', 'rr', 'SCALE'])


def expression(rng, depth=0):
    if depth > 1 or rng.random() < 0.4:
        return operand(rng)
    op = rng.choice(['+', '-', '*', '&', '|', '^', '<', '==', '!=', '&&', '||', '/', '%', '?:', '<<', '>>'])
    a, b = expression(rng, depth + 1), expression(rng, depth + 1)
    if op == '?:':
        return '(%s ? %s : %s)' % (a, b, expression(rng, depth + 1))
    if op in ('/', '%'):
        # A divisor that is never zero.
        return '(%s %s ((%s) | 1))' % (a, op, b)
    if op in ('<<', '>>'):
        return '(%s %s %d)' % (a, op, rng.randrange(4))
    return '(%s %s %s)' % (a, op, b)


def values(rng):
    return {'li': rng.randrange(-300, 300), 'll': rng.randrange(-70000, 70000), 'lc': rng.randrange(1, 120),
            'la0': rng.randrange(-50, 50), 'gi': rng.randrange(-1000, 1000), 'gl': rng.randrange(-99999, 99999),
            'gc': rng.randrange(1, 127), 'gu': rng.randrange(0, 65535), 'ga2': rng.randrange(-60, 60),
            'gsm': rng.randrange(-500, 500), 'gsl': rng.randrange(-80000, 80000), 'p': rng.randrange(-20, 20),
            'gside': rng.randrange(-100, 100), 'rr': rng.randrange(-3000, 3000), 'scale': rng.randrange(1, 50),
            'scale_after': rng.randrange(100, 200)}


WATCH_LINE = re.compile(r'^(.{30}) (.{16}) (.*)$')


def run_seed(seed, cpu):
    rng = random.Random(seed)
    exprs = [expression(rng) for _ in range(EXPRESSIONS)]
    fields = values(rng)
    prints = '\n'.join('   printf("%%ld\\n", (long)(%s));' % e for e in exprs)
    source = PROGRAM % dict(fields, prints=prints)
    name = 'w%d' % seed
    folder = os.path.join(SCRATCH, '%s-%s' % (name, cpu))
    os.makedirs(folder)
    path = os.path.join(folder, name + '.c')
    with open(path, 'w') as f:
        f.write(source)
    stop_line = source.split('\n').index(prints.split('\n')[0]) + 1
    side = rng.randrange(2, 9)
    side_text = 'gside += %d' % side
    # Two sessions (the board takes eight watches): the first with the
    # watches the program cannot print, the second with the rest.
    sessions = [['nfp()', 'gi / 0', 'gl % 0', 'gi / zero', 'ga[five]'] + ['(long)(%s)' % e for e in exprs[:FIRST]] +
                [side_text],
                ['(long)(%s)' % e for e in exprs[FIRST:]]]
    expected = dict(zip(['(long)(%s)' % e for e in exprs], range(EXPRESSIONS)))
    for number, watches in enumerate(sessions):
        where = 'seed %d %s session %d' % (seed, cpu, number + 1)
        script = ['break %s.c:%d' % (name, stop_line), 'run', 'wait-stop', 'clear %s.c:%d' % (name, stop_line)]
        script += ['watch ' + w for w in watches] + ['run', 'wait-stop']
        with open(os.path.join(folder, 'script.txt'), 'w') as f:
            f.write('\n'.join(script) + '\n')
        r = subprocess.run([STAGE, 'debug', '--cpu', cpu, '--sim', '--script', 'script.txt', name + '.c'],
                           cwd=folder, capture_output=True, text=True, timeout=300)
        if r.returncode not in (0, 1) or 'terminate' in r.stderr or 'AddressSanitizer' in r.stderr:
            failures.append('%s: the session ended with %d: %s' % (where, r.returncode, r.stderr[-400:]))
            continue
        out = r.stdout
        printed = [line[len('stdio: '):] for line in out.split('\n') if line.startswith('stdio: ')]
        if len(printed) != EXPRESSIONS + 1:
            failures.append('%s: the program printed %d lines: %r' % (where, len(printed), printed[-3:]))
            continue
        # The watch window after the last watch was added: one line a watch,
        # in the order they were added (the refused ones are not there).
        blocks = out.split('\n> ')
        shown_blocks = [b for b in blocks if b.startswith('watch ') and '\n----------\n' in b]
        last = shown_blocks[-1].split('\n') if shown_blocks else []
        rows = [WATCH_LINE.match(line) for line in last[3:]]
        rows = [(m.group(1).rstrip(), m.group(3).rstrip()) for m in rows if m]
        # The divisions by a constant zero are refused with the reason; any
        # other watch only when it does not fit the rest of the watch code
        # area (the board's 512 bytes hold a few long expressions) or is
        # longer than one watch's code may be.
        for w in list(watches):
            block = [b for b in blocks if b.startswith('watch ' + w + '\n')][0]
            refusal = re.search(r'^refused: (.*)$', block, re.M)
            if w in ('gi / 0', 'gl % 0'):
                if not refusal or refusal.group(1) != 'Division by the constant zero.':
                    failures.append('%s: watch %s: %r' % (where, w, block[:200]))
            elif refusal and refusal.group(1) not in ('the watch code area is full',
                                                      'The watch expression gave no code.') and \
                    not refusal.group(1).startswith("The watch's code takes "):
                failures.append('%s: watch %s refused: %s' % (where, w, refusal.group(1)))
            if refusal:
                watches.remove(w)
        if [row[0] for row in rows] != [w[:30].rstrip() for w in watches]:
            failures.append('%s: the watch window holds %r' % (where, [row[0] for row in rows]))
            continue
        shown = dict(zip(watches, (row[1] for row in rows)))
        if 'nfp()' in shown and shown['nfp()'] != '???? (null call)':
            failures.append('%s: nfp() shows %r' % (where, shown['nfp()']))
        if shown.get('ga[five]', '???? (run-time error 228)') != '???? (run-time error 228)':
            failures.append('%s: ga[five] shows %r' % (where, shown['ga[five]']))
        if 'gi / zero' in shown and not re.match(r'^(-?\d+ \(0x[0-9A-F]+\)|\?\?\?\? \(.+\))$', shown['gi / zero']):
            failures.append('%s: gi / zero shows %r' % (where, shown['gi / zero']))
        for text, value in shown.items():
            if text not in expected:
                continue
            number = re.match(r'^(-?\d+) \(0x', value)
            if not number or number.group(1) != printed[expected[text]]:
                failures.append('%s: %s shows %r, the program prints %s' % (where, text, value, printed[expected[text]]))
        if side_text in shown:
            side_value = re.match(r'^(-?\d+) ', shown[side_text])
            tail = re.match(r'^side=(-?\d+) calls=(\d+)$', printed[-1])
            if not side_value or not tail or side_value.group(1) != tail.group(1):
                failures.append('%s: %s shows %r, the program prints %r' %
                                (where, side_text, shown[side_text], printed[-1]))


def main():
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(SCRATCH)
    first, last = (int(n) for n in SEEDS.split('-'))
    for seed in range(first, last + 1):
        for cpu in ('quendle', 'z180'):
            run_seed(seed, cpu)
    for f in failures:
        print('FAIL:', f)
    print('%d failures' % len(failures))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
