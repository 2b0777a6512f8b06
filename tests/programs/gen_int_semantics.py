#!/usr/bin/env python3
"""Writes int_semantics.c and int_semantics.expected beside this script.

A reference model of the dialect's integer arithmetic (char unsigned 8 bits,
int 16 bits, unsigned 16, long 32, unsigned long 32; two's complement,
division toward zero, arithmetic right shift of signed values) computes every
case; the C program computes the same cases on the target and prints each
result in hexadecimal at the width of its type. Run by hand after changing
the cases:

    python3 tests/programs/gen_int_semantics.py
"""
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = 13

# name: (C spelling, bits, signed, variables)
TYPES = {
    'c': ('char', 8, False, ('c1', 'c2')),
    'i': ('int', 16, True, ('i1', 'i2')),
    'u': ('unsigned', 16, False, ('u1', 'u2')),
    'l': ('long', 32, True, ('l1', 'l2')),
    'm': ('unsigned long', 32, False, ('m1', 'm2')),
}
RESULT = {'i': 'ri', 'u': 'ru', 'l': 'rl', 'm': 'rm', 'c': 'rc'}
EDGES = {
    'c': [0, 1, 2, 0x7F, 0x80, 0xFE, 0xFF],
    'i': [0, 1, -1, 2, -3, 100, 0x7FFF, -0x8000, -0x7FFF, 1000],
    'u': [0, 1, 2, 3, 0x7FFF, 0x8000, 0xFFFF, 40000],
    'l': [0, 1, -1, 5, -70000, 0x10000, 0x7FFFFFFF, -0x80000000, 123456789],
    'm': [0, 1, 7, 0x10000, 0x80000000, 0xFFFFFFFF, 3000000000],
}


def wrap(v, t):
    bits, signed = TYPES[t][1], TYPES[t][2]
    v &= (1 << bits) - 1
    if signed and v >= 1 << (bits - 1):
        v -= 1 << bits
    return v


def promote(t):
    return 'i' if t == 'c' else t


def common(a, b):
    a, b = promote(a), promote(b)
    for t in ('m', 'l', 'u'):
        if t in (a, b):
            return t
    return 'i'


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def binop(op, x, tx, y, ty):
    """The value and type of x op y."""
    if op in ('<<', '>>'):
        t = promote(tx)
        x = wrap(x, t)
        if op == '<<':
            return wrap(x << y, t), t
        return wrap(x >> y, t), t  # Python's >> is arithmetic on negatives
    if op in ('&&', '||'):
        return int((x != 0 and y != 0) if op == '&&' else (x != 0 or y != 0)), 'i'
    t = common(tx, ty)
    x, y = wrap(x, t), wrap(y, t)
    if op in ('==', '!=', '<', '>', '<=', '>='):
        return int(eval('x %s y' % op)), 'i'
    if op == '+':
        v = x + y
    elif op == '-':
        v = x - y
    elif op == '*':
        v = x * y
    elif op == '/':
        v = cdiv(x, y)
    elif op == '%':
        v = x - cdiv(x, y) * y
    elif op == '&':
        v = x & y
    elif op == '|':
        v = x | y
    elif op == '^':
        v = x ^ y
    return wrap(v, t), t


def literal(v, t):
    """A constant of type t with value v, as C text."""
    if t == 'c':
        return '%d' % v
    if t == 'i':
        return '(-32767 - 1)' if v == -0x8000 else '%d' % v
    if t == 'u':
        return '%uU' % v if False else '(unsigned)%d' % wrap(v, 'i')
    if t == 'l':
        return '(-2147483647L - 1L)' if v == -0x80000000 else '%dL' % v
    return '0x%XUL' % v if False else '(unsigned long)0x%XL' % v


class Program:
    def __init__(self):
        self.cases = []  # (C statements, expected line)

    def add(self, statements, value, t):
        digits = 8 if TYPES[t][1] == 32 else 4
        out = 'h8(%s);' % RESULT[t] if digits == 8 else 'h4(%s);' % RESULT[t]
        if t == 'c':
            out = 'h4(rc);'
        self.cases.append((statements + ' ' + out, '%0*X' % (digits, value & ((1 << (4 * digits)) - 1))))

    def write(self, c_path, expected_path):
        per_function = 40
        groups = [self.cases[i:i + per_function] for i in range(0, len(self.cases), per_function)]
        with open(c_path, 'w') as f:
            f.write('/* Integer arithmetic at the target\'s widths (char unsigned 8 bits, int 16,\n'
                    '   long 32, signed and unsigned), mixed types, casts, compound assignment,\n'
                    '   increments. Written by gen_int_semantics.py from its reference model;\n'
                    '   each result is printed in hexadecimal at the width of its type. */\n')
            f.write('int dkPutc();\n')
            f.write('char c1, c2, rc; int i1, i2, ri; unsigned u1, u2, ru;\n')
            f.write('long l1, l2, rl; unsigned long m1, m2, rm;\n')
            f.write('void h4(unsigned v) {\n   int k;\n   for (k = 12; k >= 0; k -= 4) '
                    'dkPutc("0123456789ABCDEF"[(v >> k) & 15]);\n   dkPutc(\'\\n\');\n}\n')
            f.write('void h8(unsigned long v) {\n   int k;\n   unsigned w;\n'
                    '   w = (unsigned)(v >> 16);\n   for (k = 12; k >= 0; k -= 4) '
                    'dkPutc("0123456789ABCDEF"[(w >> k) & 15]);\n   h4((unsigned)v);\n}\n')
            for n, g in enumerate(groups):
                f.write('void part%d()\n{\n' % n)
                for statements, _ in g:
                    f.write('   %s\n' % statements)
                f.write('}\n')
            f.write('main()\n{\n')
            for n in range(len(groups)):
                f.write('   part%d();\n' % n)
            f.write('}\n')
        with open(expected_path, 'w') as f:
            for _, line in self.cases:
                f.write(line + '\n')


def assign(var, v, t):
    return '%s = %s;' % (var, literal(v, t))


def main():
    rnd = random.Random(SEED)
    p = Program()
    ops = ['+', '-', '*', '/', '%', '&', '|', '^', '==', '!=', '<', '>', '<=', '>=', '&&', '||']
    pairs = [(a, b) for a in 'ciulm' for b in 'ciulm']
    # Binary operators, each over a sample of the type pairs, operands from
    # the edges. (The program must fit the root code area.)
    for op in ops:
        for ta, tb in rnd.sample(pairs, 4):
            for _ in range(2 if op in '+-*/%' else 1):
                x, y = rnd.choice(EDGES[ta]), rnd.choice(EDGES[tb])
                if op in '/%' and wrap(y, common(ta, tb)) == 0:
                    y = 3 if tb != 'i' else -3
                    y = wrap(y, tb)
                v, t = binop(op, x, ta, y, tb)
                a, b = TYPES[ta][3][0], TYPES[tb][3][1]
                p.add('%s %s %s = %s %s %s;' % (assign(a, x, ta), assign(b, y, tb), RESULT[t], a, op, b), v, t)
    # Shifts: every type on the left, counts below its width.
    for ta in 'ciulm':
        width = TYPES[promote(ta)][1]
        for _ in range(2):
            x = rnd.choice(EDGES[ta])
            k = rnd.randrange(width)
            for op in ('<<', '>>'):
                v, t = binop(op, x, ta, k, 'i')
                a = TYPES[ta][3][0]
                p.add('%s i2 = %d; %s = %s %s i2;' % (assign(a, x, ta), k, RESULT[t], a, op), v, t)
                p.add('%s %s = %s %s %d;' % (assign(a, x, ta), RESULT[t], a, op, k), v, t)
    # Right shifts of negative signed values are arithmetic.
    for x, ta, k in ((-0x8000, 'i', 3), (-1, 'i', 15), (-3, 'i', 1), (-1, 'l', 31), (-70000, 'l', 4),
                     (-0x80000000, 'l', 17)):
        v, t = binop('>>', x, ta, k, 'i')
        a = TYPES[ta][3][0]
        p.add('%s i2 = %d; %s = %s >> i2;' % (assign(a, x, ta), k, RESULT[t], a), v, t)
    # Constants folded by the compiler.
    for op in ('+', '-', '*', '/', '%', '<<', '>>', '&', '^', '<'):
        for ta, tb in rnd.sample([('i', 'i'), ('u', 'i'), ('l', 'i'), ('i', 'u'), ('m', 'l')], 3):
            x, y = rnd.choice(EDGES[ta]), rnd.choice(EDGES[tb])
            if op in ('<<', '>>'):
                y, tb = rnd.randrange(TYPES[promote(ta)][1]), 'i'
            if op in '/%' and wrap(y, common(ta, tb)) == 0:
                y = 7
            v, t = binop(op, x, ta, y, tb)
            p.add('%s = %s %s %s;' % (RESULT[t], literal(x, ta), op, literal(y, tb)), v, t)
    # Unary operators and casts.
    for ta in 'ciulm':
        for x in rnd.sample(EDGES[ta], 3):
            t = promote(ta)
            a = TYPES[ta][3][0]
            p.add('%s %s = -%s;' % (assign(a, x, ta), RESULT[t], a), wrap(-wrap(x, t), t), t)
            p.add('%s %s = ~%s;' % (assign(a, x, ta), RESULT[t], a), wrap(~wrap(x, t), t), t)
            p.add('%s ri = !%s;' % (assign(a, x, ta), a), int(x == 0), 'i')
            for tc in rnd.sample([t for t in 'ciulm' if t != ta], 2):
                p.add('%s %s = (%s)%s;' % (assign(a, x, ta), RESULT[tc], TYPES[tc][0], a), wrap(x, tc), tc)
    # Compound assignment: the result converted back to the left's type.
    for op in ('+', '-', '*', '/', '%', '<<', '>>', '&', '|', '^'):
        # A narrower left side than the operation's type draws the trivial
        # narrowing warning: the pairs keep the left side at least as wide.
        for ta, tb in rnd.sample([('c', 'c'), ('i', 'c'), ('u', 'i'), ('l', 'i'), ('m', 'c'), ('i', 'u'), ('l', 'u'),
                                  ('m', 'l')], 4):
            x, y = rnd.choice(EDGES[ta]), rnd.choice(EDGES[tb])
            if op in ('<<', '>>'):
                y, tb = rnd.randrange(TYPES[promote(ta)][1]), 'i'
            if op in '/%' and wrap(y, common(ta, tb)) == 0:
                y = 5
            v, _ = binop(op, x, ta, y, tb)
            a, b = TYPES[ta][3][0], TYPES[tb][3][1]
            p.add('%s %s %s %s= %s; %s = %s;' % (assign(a, x, ta), assign(b, y, tb), a, op, b, RESULT[ta], a),
                  wrap(v, ta), ta)
    # Increments and decrements: the expression's value and the variable.
    for ta in 'ciulm':
        for x in rnd.sample(EDGES[ta], 2):
            a = TYPES[ta][3][0]
            r = RESULT[ta]
            p.add('%s %s = %s++;' % (assign(a, x, ta), r, a), wrap(x, ta), ta)
            p.add('%s %s = ++%s;' % (assign(a, x, ta), r, a), wrap(x + 1, ta), ta)
            p.add('%s %s--; %s = %s;' % (assign(a, x, ta), a, r, a), wrap(x - 1, ta), ta)
            p.add('%s %s = --%s;' % (assign(a, x, ta), r, a), wrap(x - 1, ta), ta)
    p.write(os.path.join(HERE, 'int_semantics.c'), os.path.join(HERE, 'int_semantics.expected'))
    print('%d cases' % len(p.cases))


if __name__ == '__main__':
    main()
