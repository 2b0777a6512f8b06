#!/usr/bin/env python3
"""Writes a random C program for the differential test, deterministic by seed.

    generate.py SEED [-o FILE] [--forms LIST]

The program stays within the dialect and within defined C behaviour for an
implementation with 16-bit int, 32-bit long, unsigned plain char, 32-bit float
and wrap-around signed arithmetic: shift counts below the width, no division
by zero and never INT_MIN / -1, indices masked into bounds, every variable
assigned before it is read, no two unsequenced accesses of which one writes.
It prints a running checksum (`pr(N)`: the line number N and the checksum)
every few statements, so that the first divergence can be found.

Where the dialect types an expression unlike standard C, the generator keeps
away from it (see `binary`, `shift`, `unary` and `pair_not_constant`):
- an operator with two char operands has a char result in the dialect (int in
  C): one operand is cast to int;
- a shift takes the larger type of both operands in the dialect (the promoted
  left operand in C): the count is a char or a small constant, a char left
  operand is cast to int;
- unary minus and complement keep a char operand char in the dialect: the
  operand is cast to int;
- the dialect folds an operator of two constants at its own widths (the
  result types of folded comparisons differ): no operator gets two constants.
Initialised variables that are not const live in constant memory in the
dialect, so variables are assigned in code (`init`) instead.

Forms that each program may hold besides the basic ones (`--forms`, a comma
list of their names, `all` or `none`; by default all of them). Which of them
a program holds and what they contain is drawn from a random stream of their
own, so that `--forms none` writes the programs of the basic forms alone:
- chararith: two chars added and subtracted under a cast to unsigned char,
  alone and compared with a constant (`(unsigned char)(a - b) >= 20`);
- fpconvert: calls through function pointers with arguments of other types
  than the parameters, converted by the call (integers to any type);
- structval: structures of 1, 2 and 7 bytes passed to functions and returned
  by value (a structure first or after a scalar);
- ptrcall: differences and comparisons of pointers that calls return, to
  char, int and long locals, globals and global array elements;
- escapes: octal escapes of 1 to 3 digits followed by no digit (the dialect
  refuses an 8 or 9 after a short one), hex escapes of 1 or 2 digits followed
  by no hex digit and the simple escapes, in strings, and numeric escapes in
  character constants;
- octaldigits: in the strings of escapes, octal escapes of 3 digits followed
  by a digit (`"\\1234"` is 83, 52);
- initoffset: global pointers initialised with a string literal plus an
  offset (`char *p = "lit" + 1;`, `char *q = &"xyz"[2];`);
- castcall: calls through a parenthesised function name, its address, '*',
  and a function or function pointer cast to its pointer type
  (`(f)(x)`, `(&f)(x)`, `((long (*)(int))f)(x)`);
- sizeofexpr: `sizeof` of the generated expressions and of arrays, structures,
  pointers and their sums and differences, members, calls (also through
  pointers), conditionals of pointers and type names, as unsigned values.
  The operand's type is one C and the dialect agree on: an expression of char
  type only where the dialect keeps it char too (a variable, a cast);
- structcond and callptr (call_forms.py): members of structures that calls
  return in conditions and conditional expressions; call results on both
  sides of pointer arithmetic;
- truthmix and longswitch (truth_forms.py): unbracketed mixes of &&, ||, !
  and comparisons as call arguments and in both branches of conditional
  expressions; switch on long values that differ from a case label only in
  their high word;
- strjoin, zeroops, unaryplus, typewords and commaops (join_forms.py):
  adjacent literals joined at numeric escapes (also through macros and across
  lines); a place and a constant 0 or 1 on either side of every operator, the
  sign of float zeros checked; unary +, -, ~ and ! inside wider sums; type
  words in every order with const and volatile; commas inside ?:, brackets
  and call arguments;
- nodebug: functions (main among them) compiled without debug code, whose
  statements follow each other with no debug point between them.
Forms added after the first seven draw from a random stream each, so that
adding one changes no program of the others.
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from call_forms import CallForms  # noqa: E402
from truth_forms import TruthForms  # noqa: E402
from join_forms import JOIN_FORMS, JoinForms  # noqa: E402

# type letter: C spelling, bits, signed, printf-free checksum cast
TYPES = {
    'c': ('char', 8, False),
    'i': ('int', 16, True),
    'u': ('unsigned', 16, False),
    'l': ('long', 32, True),
    'm': ('unsigned long', 32, False),
    'f': ('float', 32, True),
}
INTEGRAL = 'ciulm'
ALL = 'ciulmf'
RANK = {t: n for n, t in enumerate(ALL)}
ARRAY_LEN = 8          # every array of scalars; indices are masked with 7
STRUCT_ARRAY_LEN = 4   # the array of structures; indices masked with 3
MEMBERS = {'c': 'mc', 'i': 'mi', 'u': 'mu', 'l': 'ml', 'm': 'mm', 'f': 'mf'}
ARGUMENT_TEXT_LIMIT = 280  # the compiler takes at most 300 characters of arguments
# float -> integer conversions are defined only inside the target's range:
# the generator guards each one with these bounds (exclusive).
# The forms drawn from the shared stream of the extra forms, in this order.
SHARED_STREAM_FORMS = ('chararith', 'fpconvert', 'structval', 'ptrcall', 'escapes', 'octaldigits', 'initoffset')
# Forms each drawn from a random stream of its own (Generator.own).
OWN_STREAM_FORMS = ('castcall', 'sizeofexpr', 'structcond', 'callptr', 'truthmix', 'longswitch') + JOIN_FORMS + (
    'nodebug',)
FORMS = SHARED_STREAM_FORMS + OWN_STREAM_FORMS
# The forms a program may hold unless --forms names others: every one.
DEFAULT_FORMS = FORMS
# Each form is in a program with this chance, and then each place it may
# stand takes it with the second.
FORM_CHANCE = 0.35
FORM_USE = {'chararith': 0.05, 'fpconvert': 0.6, 'ptrcall': 0.08, 'escapes': 0.15, 'octaldigits': 0.5,
            'castcall': 0.5, 'sizeofexpr': 0.06, 'nodebug': 0.6}
FLOAT_RANGE = {'c': ('-1.0', '255.0'), 'i': ('-32768.0', '32767.0'), 'u': ('-1.0', '65535.0'),
               'l': ('-2000000000.0', '2000000000.0'), 'm': ('-1.0', '4000000000.0')}


def cname(t):
    return TYPES[t][0]


def promote(t):
    return 'i' if t == 'c' else t


def arith(a, b):
    """The usual arithmetic conversions with a 16-bit int: the larger rank wins."""
    a, b = promote(a), promote(b)
    return a if RANK[a] >= RANK[b] else b


class Expr:
    def __init__(self, text, t, const=False, atom=False):
        self.text, self.t, self.const, self.atom = text, t, const, atom

    def paren(self):
        return self.text if self.atom else '(' + self.text + ')'


class Place:
    """An lvalue the generator may read and write.

    base names the storage it belongs to (the array, structure or variable a
    pointer leads to): two accesses with the same base may alias.
    """
    def __init__(self, t, base, make, writable=True):
        self.t, self.base, self.make, self.writable = t, base, make, writable


class Func:
    def __init__(self, name, ret, params, xmem, pure):
        self.name, self.ret, self.params, self.xmem, self.pure = name, ret, params, xmem, pure
        self.effects = set()   # functions whose static state a call may change


class Statement:
    """Bookkeeping of one statement: what it reads and what it changes."""
    def __init__(self):
        self.read = set()      # bases read so far
        self.changed = set()   # bases a side effect changes: nothing else may touch them
        self.calls = set()     # effects of the functions called so far


class Generator(CallForms, TruthForms, JoinForms):
    # What the forms of call_forms.py build with.
    Expr, Statement, all_types, c_types = Expr, Statement, ALL, staticmethod(cname)

    def __init__(self, seed, forms=DEFAULT_FORMS):
        self.r = random.Random(seed)
        # The extra forms draw from a stream of their own (see FORMS).
        self.nr = random.Random(seed * 1000003 + 17)
        drawn = [f for f in SHARED_STREAM_FORMS if self.nr.random() < FORM_CHANCE]
        self.forms = {f for f in drawn if f in forms}
        self.own = {f: random.Random('%d %s' % (seed, f)) for f in OWN_STREAM_FORMS}
        self.forms |= {f for f in OWN_STREAM_FORMS if self.own[f].random() < FORM_CHANCE and f in forms}
        self.out = []
        self.funcs = []
        self.label = 0
        self.line = 0
        self.root_functions = 0

    # ---- small helpers -------------------------------------------------
    def chance(self, p):
        return self.r.random() < p

    def pick(self, seq):
        return self.r.choice(list(seq))

    def constant(self, t):
        r = self.r
        if t == 'c':
            if self.uses('escapes'):
                v = self.nr.randrange(256)
                e = Expr('(char)' + self.char_escape(v), 'c', True)
                e.char_value = v   # a divisor must not be an escape of 0
                return e
            return Expr('(char)%d' % self.pick([0, 1, 2, 7, 127, 128, 200, 254, 255, r.randrange(256)]), 'c', True)
        if t == 'i':
            v = self.pick([0, 1, -1, 2, 3, 5, 8, 100, -100, 255, 256, 32767, -32767, r.randrange(-32767, 32768)])
            return Expr(str(v), 'i', True, atom=v >= 0)
        if t == 'u':
            v = self.pick([0, 1, 2, 8, 255, 32768, 40000, 65535, r.randrange(65536)])
            return Expr('%du' % v, 'u', True, atom=True)
        if t == 'l':
            v = self.pick([0, 1, -1, 4, 1000, -70000, 65536, 2147483647, -2147483647,
                           r.randrange(-2147483647, 2147483648)])
            return Expr('%dL' % v, 'l', True, atom=v >= 0)
        if t == 'm':
            v = self.pick([0, 1, 3, 65535, 65536, 2147483648, 4294967295, r.randrange(1 << 32)])
            return Expr('%dUL' % v, 'm', True, atom=True)
        v = self.pick([0.0, 0.5, 1.0, 1.5, 2.0, -3.25, 100.0, 0.125, r.randrange(-4000, 4000) / 4.0])
        return Expr(repr(v), 'f', True, atom=v >= 0)

    # ---- places --------------------------------------------------------
    def index(self, st, scope, mask, depth):
        """An index into an array of mask + 1 elements: a constant or a masked expression."""
        if depth <= 0 or self.chance(0.4):
            return str(self.r.randrange(mask + 1))
        e = self.expr(st, scope, depth - 1, self.pick('ciu'))
        return '%s & %d' % (self.as_type(e, 'i' if e.t == 'c' else e.t).paren(), mask)

    def places(self, scope, t, writable):
        return [p for p in scope['places'][t] if p.writable or not writable]

    def choose_place(self, st, scope, t, depth, write=False, exclusive=False):
        """A place of type t whose base is free for this access, or None."""
        candidates = self.places(scope, t, write)
        self.r.shuffle(candidates)
        for p in candidates:
            if p.base in st.changed:
                continue
            if exclusive and p.base in st.read:
                continue
            text = p.make(self, st, scope, depth)
            if p.base in st.changed:   # the index expression changed it
                continue
            st.read.add(p.base)
            if exclusive:
                st.changed.add(p.base)
            return Expr(text, t, atom=True)
        return None

    # ---- expressions ---------------------------------------------------
    def as_type(self, e, t):
        if e.t == t:
            return e
        if e.t == 'f' and t != 'f':
            raise ValueError('float to integer needs a guard')
        return Expr('(%s)%s' % (cname(t), e.paren()), t, e.const)

    def convert(self, st, scope, e, t, depth):
        """e converted to t; a float converted to an integer type is guarded by its range."""
        if e.t != 'f' or t == 'f':
            return self.as_type(e, t)
        # The float is read three times: take a place with a constant index (no side effects).
        p = self.choose_place(st, scope, 'f', 0)
        if p is None:
            return self.constant(t)
        lo, hi = FLOAT_RANGE[t]
        k = self.constant(t).text
        return Expr('%s > %s && %s < %s ? (%s)%s : %s' % (p.text, lo, p.text, hi, cname(t), p.text, k), t)

    def leaf(self, st, scope, t, depth):
        if self.chance(0.25):
            return self.constant(t)
        p = self.choose_place(st, scope, t, depth)
        return p if p is not None else self.constant(t)

    def pair_not_constant(self, st, scope, a, b, depth):
        # The dialect folds two constants at its own widths: keep one side a variable.
        # The left operand gives way: a divisor keeps its guard, a shift count its range.
        if a.const and b.const:
            p = self.choose_place(st, scope, a.t, depth)
            a = p if p is not None else Expr('k%s[%d]' % (a.t, self.r.randrange(4)), a.t, atom=True)
        return a, b

    def both_char(self, a, b):
        # Two char operands make a char result in the dialect and an int in C.
        if a.t == 'c' and b.t == 'c':
            return self.as_type(a, 'i'), b
        return a, b

    def expr(self, st, scope, depth, want=None):
        """An expression of type want (any type when None)."""
        t = want or self.pick(ALL)
        if depth <= 0:
            return self.leaf(st, scope, t, 0)
        if t == 'c' and self.uses('chararith'):
            return self.char_sum(st, scope, depth)
        if t in INTEGRAL and self.uses('chararith'):
            return self.as_type(self.char_sum_compare(st, scope, depth), t)
        if self.uses('ptrcall'):
            return self.as_type(self.pointer_call(), t)
        if t in INTEGRAL and self.uses('sizeofexpr'):
            return self.as_type(self.sizeof_expr(scope, depth), t)
        e = self.call_form_expr(st, scope, depth, t)
        if e is not None:
            return e
        e = self.truth_form_expr(st, scope, t)
        if e is not None:
            return e
        e = self.join_form_expr(st, scope, t)
        if e is not None:
            return e
        kinds = ['leaf', 'leaf', 'binary', 'binary', 'binary', 'unary', 'cast', 'cond', 'compare', 'logic',
                 'side', 'call', 'comma']
        if t in INTEGRAL:
            kinds += ['shift', 'binary', 'fromfloat']
        k = self.pick(kinds)
        if k == 'leaf':
            return self.leaf(st, scope, t, depth)
        if k == 'binary':
            return self.binary(st, scope, depth, t)
        if k == 'shift':
            return self.shift(st, scope, depth, t)
        if k == 'unary':
            return self.unary(st, scope, depth, t)
        if k == 'cast':
            return self.convert(st, scope, self.expr(st, scope, depth - 1), t, depth)
        if k == 'fromfloat':
            return self.convert(st, scope, Expr('0.0', 'f'), t, depth)
        if k == 'cond':
            c = self.condition(st, scope, depth - 1)
            a = self.expr(st, scope, depth - 1, t)
            b = self.expr(st, scope, depth - 1, t)
            return Expr('%s ? %s : %s' % (c.paren(), a.paren(), b.paren()), t)
        if k == 'compare':
            return self.convert(st, scope, self.compare(st, scope, depth), t, depth)
        if k == 'logic':
            op = self.pick(['&&', '||'])
            a, b = self.condition(st, scope, depth - 1), self.condition(st, scope, depth - 1)
            a, b = self.pair_not_constant(st, scope, a, b, depth)
            return self.as_type(Expr('%s %s %s' % (a.paren(), op, b.paren()), 'c'), t)
        if k == 'side':
            e = self.side_effect(st, scope, depth - 1, t)
            return e if e is not None else self.leaf(st, scope, t, depth)
        if k == 'call':
            e = self.call(st, scope, depth - 1)
            if e is None:
                return self.leaf(st, scope, t, depth)
            return self.convert(st, scope, e, t, depth)
        # comma: a side effect, then a value
        s = self.side_effect(st, scope, depth - 1, self.pick(ALL))
        v = self.expr(st, scope, depth - 1, t)
        if s is None:
            return v
        return Expr('(%s, %s)' % (s.text, v.text), t, atom=True)

    def condition(self, st, scope, depth):
        c = self.call_form_condition(st, scope)
        if c is not None:
            return c
        if self.chance(0.6):
            return self.compare(st, scope, depth)
        return self.expr(st, scope, depth)

    def compare(self, st, scope, depth):
        a = self.expr(st, scope, depth - 1)
        b = self.expr(st, scope, depth - 1)
        a, b = self.pair_not_constant(st, scope, a, b, depth)
        op = self.pick(['==', '!=', '<', '<=', '>', '>='])
        return Expr('%s %s %s' % (a.paren(), op, b.paren()), 'i')

    def divisor(self, st, scope, depth, t):
        """A divisor of type t that is never 0 and never -1."""
        if self.chance(0.4):
            while True:
                c = self.constant(t)
                if c.text not in ('(char)0', '0', '-1', '0u', '0L', '-1L', '0UL', '0.0') and \
                        getattr(c, 'char_value', None) != 0:
                    return c
        if t == 'f':
            return Expr(self.pick(['2.0', '4.0', '0.5', '-8.0', '3.0', '10.0']), 'f', True)
        d = self.expr(st, scope, depth - 1, t)
        if TYPES[t][2] and self.chance(0.5):
            return Expr('%s & -2 | 2' % d.paren(), arith(t, 'i'))   # even, negative allowed
        return Expr('%s & 127 | 1' % d.paren(), arith(t, 'i'))      # odd and positive

    def binary(self, st, scope, depth, want):
        ops = ['+', '-', '*'] if want == 'f' else ['+', '-', '*', '/', '%', '&', '|', '^']
        op = self.pick(ops + ['/'] if want == 'f' else ops)
        # operand types whose usual conversion gives want
        ta = want if self.chance(0.5) else self.pick([x for x in ALL if RANK[promote(x)] <= RANK[want]] or [want])
        tb = want if ta != want else self.pick([x for x in ALL if RANK[promote(x)] <= RANK[want]] or [want])
        if want == 'c':
            ta, tb = 'c', 'c'
        a = self.expr(st, scope, depth - 1, ta)
        if op in '/%':
            b = self.divisor(st, scope, depth, tb)
        else:
            b = self.expr(st, scope, depth - 1, tb)
        a, b = self.pair_not_constant(st, scope, a, b, depth)
        a, b = self.both_char(a, b)
        e = Expr('%s %s %s' % (a.paren(), op, b.paren()), arith(a.t, b.t))
        return self.as_type(e, want) if e.t != want else e

    def shift_count(self, st, scope, depth, left):
        width = 32 if left in 'lm' else 16
        if self.chance(0.5):
            return Expr(str(self.r.randrange(width)), 'i', True, atom=True)
        e = self.expr(st, scope, depth - 1, self.pick(INTEGRAL))
        # A char count keeps the result the left operand's (promoted) type in both.
        return Expr('(char)(%s & %d)' % (e.paren(), width - 1), 'c')

    def shift(self, st, scope, depth, want):
        left = promote(want) if want in INTEGRAL else 'i'
        a = self.expr(st, scope, depth - 1, left)
        if a.t == 'c':
            a = self.as_type(a, 'i')
        n = self.shift_count(st, scope, depth, a.t)
        a, n = self.pair_not_constant(st, scope, a, n, depth)
        op = self.pick(['<<', '>>'])
        e = Expr('%s %s %s' % (a.paren(), op, n.paren()), a.t)
        return self.as_type(e, want)

    def unary(self, st, scope, depth, want):
        op = self.pick(['-', '~', '!'] if want in INTEGRAL else ['-', '!'])
        a = self.expr(st, scope, depth - 1, want if op != '!' else None)
        if a.const:   # folded by the dialect: keep the constant instead
            return a if a.t == want else self.constant(want)
        if op == '!':
            return self.as_type(Expr('!' + a.paren(), 'c'), want)
        if a.t == 'c':   # the dialect keeps -c and ~c char
            a = self.as_type(a, 'i')
        return self.as_type(Expr(op + a.paren(), a.t), want)

    def side_effect(self, st, scope, depth, t):
        """An assignment, compound assignment or increment as a value, or None."""
        p = self.choose_place(st, scope, t, depth, write=True, exclusive=True)
        if p is None:
            return None
        k = self.r.randrange(4)
        if k == 0:
            return Expr(self.incdec(p), t)
        if k == 1:
            return Expr('%s = %s' % (p.text, self.expr(st, scope, depth, t).paren()), t)
        return Expr(self.compound(st, scope, depth, p), t)

    def incdec(self, p):
        op = self.pick(['++', '--'])
        if self.chance(0.5):
            return op + p.text
        return ('(%s)' % p.text if p.text.startswith('*') else p.text) + op

    def compound(self, st, scope, depth, p):
        t = p.t
        ops = ['+=', '-=', '*=', '/='] if t == 'f' else ['+=', '-=', '*=', '/=', '%=', '&=', '|=', '^=',
                                                          '<<=', '>>=']
        op = self.pick(ops)
        if op in ('<<=', '>>='):
            n = self.shift_count(st, scope, depth, promote(t))
            return '%s %s %s' % (p.text, op, n.paren())
        tb = self.pick(ALL if t == 'f' else INTEGRAL)
        if op in ('/=', '%='):
            b = self.divisor(st, scope, depth, arith(t, tb) if t != 'c' else 'i')
        else:
            b = self.expr(st, scope, depth - 1, tb)
            if b.t == 'f' and t != 'f':
                b = self.convert(st, scope, b, t, depth)
        return '%s %s %s' % (p.text, op, b.paren())

    def call(self, st, scope, depth):
        # A callee reads globals and changes its own statics: no side effect on a
        # global may share the statement, nor a second call with the same effects.
        if st.changed & self.global_bases:
            return None
        callable_ = [f for f in scope['callable'] if not (f.effects & st.calls)]
        if not callable_:
            return None
        f = self.pick(callable_)
        st.calls |= f.effects
        st.read |= self.global_bases
        args = []
        for n, pt in enumerate(f.params):
            mix = self.truth_argument(st, scope) if pt != 'p' and not (f.name == 'rec' and n == 0) else None
            if mix is not None:
                args.append(mix)
            elif pt == 'p':
                args.append('ai')
            elif f.name == 'rec' and n == 0:
                e = self.expr(st, scope, depth, self.pick('ciu'))
                args.append(str(self.r.randrange(8)) if e.const else '(char)(%s & 7)' % e.paren())
            else:
                # A function that has a pointer (called through it half of the
                # time) may get an argument of another type, which the call converts.
                if f.name in scope['fptrs'] and self.uses('fpconvert'):
                    at = self.nr.choice([x for x in INTEGRAL if x != pt])
                    e = self.constant(at) if self.nr.random() < 0.4 else self.expr(st, scope, depth, at)
                    args.append(e.text)
                else:
                    args.append(self.expr(st, scope, depth, pt).text)
        if len(', '.join(args)) > ARGUMENT_TEXT_LIMIT:
            return None
        name = f.name
        if f.name in scope['fptrs'] and self.chance(0.5):
            name = self.pick([scope['fptrs'][f.name], '(*%s)' % scope['fptrs'][f.name]])
        if self.uses('castcall'):
            name = self.cast_callee(f, name)
        return Expr('%s(%s)' % (name, ', '.join(args)), f.ret, atom=True)

    # ---- the extra forms (FORMS) ---------------------------------------
    def uses(self, form):
        """True when the program holds the form and this place takes it."""
        return form in self.forms and self.own.get(form, self.nr).random() < FORM_USE[form]

    def char_sum(self, st, scope, depth):
        """Chars added and subtracted, cast to unsigned char: a char in the dialect, an int in C, the same
        value after the cast."""
        terms = [self.expr(st, scope, depth - 1, 'c') for _ in range(self.nr.choice([2, 2, 3]))]
        if all(e.const for e in terms):
            p = self.choose_place(st, scope, 'c', depth)
            terms[0] = p if p is not None else Expr('kc[%d]' % self.nr.randrange(4), 'c', atom=True)
        text = terms[0].paren()
        for e in terms[1:]:
            text += ' %s %s' % (self.nr.choice('+-'), e.paren())
        return Expr('(unsigned char)(%s)' % text, 'c', atom=True)

    def char_sum_compare(self, st, scope, depth):
        """The timer check: (unsigned char)(now - last) >= N."""
        e = self.char_sum(st, scope, depth)
        op = self.nr.choice(['>=', '>=', '<', '==', '!=', '>', '<='])
        return Expr('%s %s %d' % (e.text, op, self.nr.choice([0, 1, 20, 100, 127, 128, 200, 255])), 'i')

    def pointer_call(self):
        """A difference or comparison of a pointer a call returns with one to the same object."""
        t = self.nr.choice('cil')
        name = 'px' + t
        k = self.nr.randrange(2)
        kind = self.nr.randrange(2)
        if kind == 0:     # a local or global scalar: the pointer stays within it or one past it
            obj = '&%s' % self.nr.choice(['v%s0' % t] * 3 + ['g%s0' % t, 'g%s1' % t, 's%s' % t])
            at, base, j = obj, obj, self.nr.randrange(2)
        else:             # an element of a global array, and an offset that stays within it
            i = self.nr.randrange(ARRAY_LEN)
            k = self.nr.randrange(ARRAY_LEN + 1 - i)
            j = self.nr.randrange(ARRAY_LEN)
            at, base = '&a%s[%d]' % (t, i), 'a%s' % t
        if self.nr.random() < 0.5:
            if kind == 0:
                return Expr('(int)(%s(%s, %d) - %s)' % (name, at, k, base), 'i', atom=True)
            return Expr('(int)(%s(%s, %d) - &%s[%d])' % (name, at, k, base, j), 'i', atom=True)
        op = self.nr.choice(['==', '!=', '<', '<=', '>', '>='])
        return Expr('%s(%s, %d) %s %s + %d' % (name, at, k, op, base, j), 'i')

    def cast_callee(self, f, name):
        """The callee of a call of f written as name: parenthesised, through '*' or '&', or cast to f's
        pointer type."""
        rng = self.own['castcall']
        params = ', '.join('int *' if pt == 'p' else cname(pt) for pt in f.params)
        cast = '((%s (*)(%s))%%s)' % (cname(f.ret), params)
        forms = ['(%s)', '(*%s)', cast]
        if name == f.name:
            forms += ['(&%s)', cast % '&%s']
        return rng.choice(forms) % name

    def sizeof_expr(self, scope, depth):
        """sizeof of an operand on which C and the dialect agree, an unsigned constant. The operand is not
        evaluated: it is made for a statement of its own."""
        rng = self.own['sizeofexpr']
        st = Statement()
        t = rng.choice(ALL)
        c = cname(t)
        k = rng.randrange(ARRAY_LEN)
        kind = rng.choice(['expr', 'expr', 'expr', 'place', 'array', 'pointer', 'pointer', 'call', 'type'])
        if kind == 'expr':
            # An operator's char result is an int in C: the dialect keeps some of them char.
            text = self.expr(st, scope, depth - 1, rng.choice('iulmf')).text
        elif kind == 'place':
            p = self.choose_place(st, scope, t, 1)
            text = p.text if p is not None else 'g%s0' % t
            if rng.random() < 0.5:
                return Expr('sizeof %s' % text, 'u', True)
        elif kind == 'array':
            text = rng.choice(['a' + t, 'k' + t, 'gs', 'gsa', 'gs.mca', 'gp->mca', '*gp', 'gsa[%d]' % (k & 3),
                               'lr', 'la', '"%s"' % 'abcdefg'[:k]])
        elif kind == 'pointer':
            text = rng.choice(['p%s' % t, 'p%s + %d' % (t, k), '%d + p%s' % (k, t), 'q%s - p%s' % (t, t),
                               '&g%s0' % t, 'a%s + %d' % (t, k), '&a%s[%d]' % (t, k), '*p%s' % t,
                               'p%s[%d]' % (t, k), '&gs', 'gp', '&gsa[%d].m%s' % (k & 3, t),
                               'g%s0 ? p%s : q%s' % (t, t, t), 'g%s1 ? a%s : p%s' % (t, t, t),
                               '*(gi0 ? p%s : (void *)0)' % t, 'gu0 ? (void *)0 : a%s' % t,
                               'gi1 ? (void *)p%s : a%s' % (t, t)])
        elif kind == 'call':
            e = self.call(st, scope, depth - 1)
            text = e.text if e is not None else 'g%s1' % t
        else:
            text = rng.choice([c, c + ' *', '%s[%d]' % (c, k + 1), 'struct R', 'struct R *', '%s (*)[%d]' % (c, k + 1)])
        return Expr('sizeof(%s)' % text, 'u', True)

    def char_escape(self, v):
        """A character constant of value v written with an escape."""
        if self.nr.random() < 0.5:
            return "'\\x%s'" % self.nr.choice(['%x', '%02x', '%X', '%02X']) % v
        return "'\\%s'" % self.nr.choice(['%o', '%03o']) % v

    def escaped_string(self):
        """A string literal with escapes, some of them followed by digits, and its bytes (the zero at the end
        included)."""
        text, data = '', []
        for _ in range(self.nr.randrange(2, 7)):
            k = self.nr.randrange(5)
            if k == 0:      # three octal digits and a digit (or with octaldigits off, no digit) after them
                v = self.nr.randrange(256)
                d = self.nr.choice('0123456789')
                if not self.uses('octaldigits'):
                    d = self.nr.choice('abcxyzXYZ .,')
                text += '\\%03o%s' % (v, d)
                data += [v, ord(d)]
            elif k == 1:    # one or two octal digits and no digit after them (an 8 or 9 is refused)
                v = self.nr.randrange(64)
                c = self.nr.choice('abcxyzXYZ .,')
                text += '\\%o%s' % (v, c)
                data += [v, ord(c)]
            elif k == 2:    # a hex escape and a character that is no hex digit
                v = self.nr.randrange(256)
                c = self.nr.choice('ghkmxyz .,')
                text += '\\x%x%s' % (v, c)
                data += [v, ord(c)]
            elif k == 3:    # a simple escape
                c, v = self.nr.choice([('n', 10), ('t', 9), ('\\', 92), ('"', 34), ("'", 39), ('a', 7)])
                text += '\\' + c
                data.append(v)
            else:
                c = self.nr.choice('abcXYZ0123456789')
                text += c
                data.append(ord(c))
        return '"%s"' % text, data + [0]

    def plain_string(self):
        n = self.nr.randrange(1, 8)
        text = ''.join(self.nr.choice('abcdefghijklmnopqrstuvwxyz0123456789') for _ in range(n))
        return '"%s"' % text, [ord(c) for c in text] + [0]

    def declare_forms(self):
        """Globals and helper functions of the extra forms, before init."""
        o = self.out
        self.byte_strings = []      # (pointer name, byte count) whose bytes the last checksum reads
        if self.forms & {'escapes', 'octaldigits'}:
            self.escape_strings = []
            for n in range(self.nr.randrange(1, 4)):
                self.escape_strings.append(('es%d' % n,) + self.escaped_string())
                o.append('char *es%d;' % n)
                self.byte_strings.append(('es%d' % n, len(self.escape_strings[-1][2])))
        if 'initoffset' in self.forms:
            for n in range(self.nr.randrange(1, 4)):
                text, data = self.plain_string()
                k = self.nr.randrange(len(data))
                form = self.nr.choice(['%s + %d', '&%s[%d]'])
                o.append('char *io%d = %s;' % (n, form % (text, k)))
                self.byte_strings.append(('io%d' % n, len(data) - k))
        if 'ptrcall' in self.forms:
            for t in 'cil':
                c = cname(t)
                o.append('%s%s *px%s(%s *p, int k) { return p + k; }' % (self.xmem_word(), c, t, c))
        if 'structval' in self.forms:
            self.declare_structures()
        self.declare_call_forms()
        self.declare_truth_forms()
        self.declare_join_forms()

    def xmem_word(self):
        return 'xmem ' if self.nr.random() < 0.8 else ''

    def declare_structures(self):
        """Structures of 1, 2 and 7 bytes, globals of them, and functions that take and return them."""
        o = self.out
        two = self.nr.choice([['c', 'c'], ['i']])
        self.structs = {'V1': ['c'], 'V2': two, 'V3': ['c', 'i', 'l']}
        for tag, members in self.structs.items():
            o.append('struct %s { %s };' % (tag, ' '.join('%s %s;' % (cname(t), 'abc'[n])
                                                           for n, t in enumerate(members))))
            o.append('struct %s g%s, h%s;' % (tag, tag.lower(), tag.lower()))
        self.struct_funcs = []
        for tag, members in self.structs.items():
            name = 'sf' + tag[1]
            scalar = self.nr.choice('cil')
            first = self.nr.random() < 0.5
            params = ('struct %s p, %s k' if first else '%s k, struct %s p') % (
                (tag, cname(scalar)) if first else (cname(scalar), tag))
            local = self.nr.random() < 0.5
            target = 'r' if local else 'p'
            body = ['struct %s r;' % tag] if local else []
            for n, t in enumerate(members):
                m = 'abc'[n]
                op = self.nr.choice('+-^')
                step = '(%s)k' % cname(t) if self.nr.random() < 0.5 else str(self.nr.randrange(1, 100))
                src = 'p.' + 'abc'[(n + 1) % len(members)] if local else 'p.' + m
                # two chars make a char in the dialect: the sum is taken as an int and stored
                body.append('%s.%s = (%s)%s %s %s;' % (target, m, cname(promote(t)), src, op, step))
            body.append('return %s;' % target)
            o.append('%sstruct %s %s(%s) { %s }' % (self.xmem_word(), tag, name, params, ' '.join(body)))
            self.struct_funcs.append((name, tag, scalar, first))
        o.append('%slong sv(struct V3 p, struct V1 q, struct V2 s) { return p.c + p.b + q.a + s.a; }'
                 % self.xmem_word())

    def structure_places(self, places):
        for tag, members in self.structs.items():
            for var in ('g', 'h'):
                name = var + tag.lower()
                for n, t in enumerate(members):
                    places[t].append(Place(t, name, lambda g, st, scope, d, x='%s.%s' % (name, 'abc'[n]): x))

    def init_forms(self):
        o = self.out
        if self.forms & {'escapes', 'octaldigits'}:
            for name, text, _ in self.escape_strings:
                o.append('   %s = %s;' % (name, text))
        if 'structval' in self.forms:
            for tag, members in self.structs.items():
                for var in ('g', 'h'):
                    o.append('   ' + ' '.join('%s%s.%s = %s;' % (var, tag.lower(), 'abc'[n], self.constant(t).text)
                                              for n, t in enumerate(members)))
        self.init_call_forms()
        self.init_truth_forms()
        self.init_join_forms()

    def stmt_structcall(self, indent, scope, depth):
        """A structure passed to a function and returned by value, or copied."""
        name, tag, scalar, first = self.nr.choice(self.struct_funcs)
        st = Statement()
        target, source = self.nr.choice([('g', 'h'), ('h', 'g'), ('g', 'g'), ('h', 'h')])
        target += tag.lower()
        arg = source + tag.lower()
        st.changed.add(target)
        # The arguments' order of evaluation is unspecified: the scalar one must
        # not change the structure passed beside it.
        st.read |= {target, arg}
        k = self.expr(st, scope, 1, scalar).text
        args = (arg, k) if first else (k, arg)
        kind = self.nr.randrange(4)
        if kind == 0:
            self.emit(indent, '%s = %s;' % (target, arg))
        elif kind == 1:
            self.emit(indent, 'ck((unsigned long)sv(%s, %s, %s));' % (
                self.nr.choice(['gv3', 'hv3']), self.nr.choice(['gv1', 'hv1']), self.nr.choice(['gv2', 'hv2'])))
        else:
            self.emit(indent, '%s = %s(%s, %s);' % ((target, name) + args))

    def checksum_forms(self):
        for name, count in self.byte_strings:
            self.emit(1, 'for (n0 = 0; n0 < %d; n0++) ck((unsigned long)%s[n0]);' % (count, name))
        if 'structval' in self.forms:
            for tag, members in self.structs.items():
                self.emit(1, ' '.join('ck((unsigned long)%s%s.%s);' % (var, tag.lower(), 'abc'[n])
                                      for var in 'gh' for n in range(len(members))))
        self.checksum_call_forms()

    # ---- statements ----------------------------------------------------
    def emit(self, indent, text):
        self.out.append('   ' * indent + text)

    def checksum(self, indent, scope, count):
        st = Statement()
        for _ in range(count):
            t = self.pick(ALL)
            p = self.choose_place(st, scope, t, 1)
            if p is None:
                continue
            if t == 'f':
                self.emit(indent, 'ck((unsigned long)fck(%s));' % p.text)
            else:
                self.emit(indent, 'ck((unsigned long)%s);' % p.text)
        if scope['main']:
            self.line += 1
            self.emit(indent, 'pr(%d);' % self.line)

    def statement(self, indent, scope, depth):
        kinds = ['assign'] * 6 + ['incdec', 'exprstmt', 'callstmt']
        if depth > 0:
            kinds += ['if', 'if', 'switch', 'goto']
            if len(scope['loopvars']) < scope['maxloops']:
                kinds += ['for', 'while', 'do', 'back']
        if scope['loopvars'] and scope['loopvars'][-1][1] > 0:
            kinds += ['break', 'continue']
        if scope['main'] and 'structval' in self.forms and self.nr.random() < 0.2:
            self.stmt_structcall(indent, scope, depth)
            return
        if self.call_form_statement(indent, scope, depth):
            return
        if self.truth_form_statement(indent, scope, depth):
            return
        if self.join_form_statement(indent, scope):
            return
        k = self.pick(kinds)
        getattr(self, 'stmt_' + k)(indent, scope, depth)

    def block(self, indent, scope, depth, count):
        for n in range(count):
            self.statement(indent, scope, depth)
            if n % 3 == 2:
                self.checksum(indent, scope, self.r.randrange(1, 4))

    def stmt_assign(self, indent, scope, depth):
        st = Statement()
        t = self.pick(ALL)
        p = self.choose_place(st, scope, t, 2, write=True)
        if p is None:
            return
        depth = self.pick([2, 2, 3])
        if self.chance(0.4):
            text = self.compound(st, scope, depth, p)
        else:
            e = self.expr(st, scope, depth)
            e = self.convert(st, scope, e, t, depth) if e.t == 'f' and t != 'f' else e
            text = '%s = %s' % (p.text, e.text)
        self.emit(indent, text + ';')

    def stmt_incdec(self, indent, scope, depth):
        st = Statement()
        p = self.choose_place(st, scope, self.pick(ALL), 2, write=True, exclusive=True)
        if p is not None:
            self.emit(indent, self.incdec(p) + ';')

    def stmt_exprstmt(self, indent, scope, depth):
        st = Statement()
        e = self.side_effect(st, scope, 3, self.pick(ALL))
        if e is not None:
            self.emit(indent, e.text + ';')

    def stmt_callstmt(self, indent, scope, depth):
        st = Statement()
        e = self.call(st, scope, 2)
        if e is not None:
            self.emit(indent, e.text + ';')

    def stmt_if(self, indent, scope, depth):
        c = self.condition(Statement(), scope, 3)
        self.emit(indent, 'if (%s) {' % c.text)
        self.block(indent + 1, scope, depth - 1, self.r.randrange(1, 4))
        if self.chance(0.5):
            self.emit(indent, '} else {')
            self.block(indent + 1, scope, depth - 1, self.r.randrange(1, 4))
        self.emit(indent, '}')

    def stmt_switch(self, indent, scope, depth):
        st = Statement()
        e = self.expr(st, scope, 2, self.pick('ciu'))
        e = self.as_type(e, 'i') if e.t == 'c' else e
        self.emit(indent, 'switch (%s & 7) {' % e.paren())
        cases = sorted(self.r.sample(range(8), self.r.randrange(2, 5)))
        default = self.chance(0.6)
        for n, c in enumerate(cases):
            self.emit(indent, 'case %d:' % c)
            before = len(self.out)
            self.block(indent + 1, scope, depth - 1, self.r.randrange(0, 3))
            last = n == len(cases) - 1 and not default
            if self.chance(0.6) or (last and len(self.out) == before):   # else fall through
                self.emit(indent + 1, 'break;')
        if default:
            self.emit(indent, 'default:')
            self.block(indent + 1, scope, depth - 1, self.r.randrange(1, 3))
            self.emit(indent + 1, 'break;')
        self.emit(indent, '}')

    def new_label(self):
        self.label += 1
        return 'L%d' % self.label

    def stmt_goto(self, indent, scope, depth):
        label = self.new_label()
        c = self.condition(Statement(), scope, 2)
        self.emit(indent, 'if (%s) goto %s;' % (c.text, label))
        self.block(indent, scope, depth - 1, self.r.randrange(1, 3))
        self.emit(indent - 1 if indent > 1 else indent, '%s: ;' % label)

    def loop(self, indent, scope, depth, head, tail, first=''):
        lv = scope['allloops'][len(scope['loopvars'])]
        n = self.r.randrange(1, 6)
        for line in head(lv, n):
            self.emit(indent, line)
        scope['loopvars'].append((lv[0], 1))
        if first:
            self.emit(indent + 1, first.replace('LV', lv[0]))
        self.block(indent + 1, scope, depth - 1, self.r.randrange(1, 4))
        scope['loopvars'].pop()
        for line in tail(lv, n):
            self.emit(indent, line)

    def stmt_for(self, indent, scope, depth):
        self.loop(indent, scope, depth, lambda lv, n: ['for (%s = 0; %s < %d; %s++) {' % (lv[0], lv[0], n, lv[0])],
                  lambda lv, n: ['}'])

    def stmt_while(self, indent, scope, depth):
        self.loop(indent, scope, depth, lambda lv, n: ['%s = 0;' % lv[0], 'while (%s < %d) {' % (lv[0], n)],
                  lambda lv, n: ['}'], first='LV++;')

    def stmt_do(self, indent, scope, depth):
        self.loop(indent, scope, depth, lambda lv, n: ['%s = 0;' % lv[0], 'do {'],
                  lambda lv, n: ['} while (%s < %d);' % (lv[0], n)], first='LV++;')

    def stmt_back(self, indent, scope, depth):
        # A loop made of a label and a backward goto; break and continue do not belong to it.
        lv = scope['allloops'][len(scope['loopvars'])]
        label = self.new_label()
        n = self.r.randrange(1, 4)
        self.emit(indent, '%s = 0;' % lv[0])
        self.emit(indent, '%s: %s++;' % (label, lv[0]))
        scope['loopvars'].append((lv[0], 0))
        self.block(indent, scope, depth - 1, self.r.randrange(1, 3))
        scope['loopvars'].pop()
        self.emit(indent, 'if (%s < %d) goto %s;' % (lv[0], n, label))

    def stmt_break(self, indent, scope, depth):
        c = self.condition(Statement(), scope, 2)
        self.emit(indent, 'if (%s) break;' % c.text)

    def stmt_continue(self, indent, scope, depth):
        c = self.condition(Statement(), scope, 2)
        self.emit(indent, 'if (%s) continue;' % c.text)

    # ---- the program ---------------------------------------------------
    def global_places(self):
        places = {t: [] for t in ALL}

        def simple(name):
            return lambda g, st, scope, d: name

        def indexed(name, mask, fmt):
            return lambda g, st, scope, d: fmt % (name, g.index(st, scope, mask, d))

        for t in ALL:
            for k in range(2):
                places[t].append(Place(t, 'g%s%d' % (t, k), simple('g%s%d' % (t, k))))
            places[t].append(Place(t, 's%s' % t, simple('s%s' % t)))
            places[t].append(Place(t, 'a%s' % t, indexed('a%s' % t, ARRAY_LEN - 1, '%s[%s]')))
            places[t].append(Place(t, 'a%s' % t, indexed('p%s' % t, ARRAY_LEN - 1, '%s[%s]')))
            places[t].append(Place(t, 'a%s' % t, indexed('p%s' % t, ARRAY_LEN - 1, '*(%s + (%s))')))
            places[t].append(Place(t, 'g%s0' % t, simple('*q%s' % t)))
            places[t].append(Place(t, 'k%s' % t, indexed('k%s' % t, 3, '%s[%s]'), writable=False))
            m = MEMBERS[t]
            places[t].append(Place(t, 'gs', simple('gs.' + m)))
            places[t].append(Place(t, 'gsa', indexed('gsa', STRUCT_ARRAY_LEN - 1, '%%s[%%s].%s' % m)))
            places[t].append(Place(t, 'gsa', simple('gp->' + m)))
        places['c'].append(Place('c', 'gs', indexed('gs.mca', 3, '%s[%s]')))
        return places

    def declare_globals(self):
        o = self.out
        o.append('struct R { char mc; int mi; unsigned mu; long ml; unsigned long mm; float mf; char mca[4]; };')
        for t in ALL:
            c = cname(t)
            o.append('%s g%s0, g%s1, a%s[%d];' % (c, t, t, t, ARRAY_LEN))
            o.append('static %s s%s;' % (c, t))
            o.append('%s *p%s, *q%s;' % (c, t, t))
            # initialisers take plain literals: no casts
            vals = [self.constant(t).text.replace('(char)', '') for _ in range(4)]
            o.append('const %s k%s[4] = { %s };' % (c, t, ', '.join(vals)))
        o.append('struct R gs, gsa[%d], *gp;' % STRUCT_ARRAY_LEN)
        o.append('unsigned long cks;')
        o.append('void ck(unsigned long v) { cks += v ^ (v << 9) ^ (v >> 7); }')
        o.append('long fck(float f) { if (f > -1000000000.0 && f < 1000000000.0) return (long)f; return 7L; }')
        o.append('void pr(int n) { printf("%d %08lx\\n", n, cks); }')

    def init_function(self):
        o = self.out
        o.append('xmem void init()')
        o.append('{')
        o.append('   int n;')
        for t in ALL:
            o.append('   g%s0 = %s; g%s1 = %s; s%s = %s;' % (t, self.constant(t).text, t, self.constant(t).text,
                                                          t, self.constant(t).text))
            o.append('   for (n = 0; n < %d; n++) a%s[n] = %s;' % (ARRAY_LEN, t, self.fill(t, 'n')))
            o.append('   p%s = a%s; q%s = &g%s0;' % (t, t, t, t))
        for n in range(STRUCT_ARRAY_LEN):
            self.init_struct('   ', 'gsa[%d].' % n)
        self.init_struct('   ', 'gs.')
        o.append('   gp = &gsa[%d];' % self.r.randrange(STRUCT_ARRAY_LEN))
        self.init_forms()
        o.append('}')

    def fill(self, t, n):
        k = self.constant(t)
        if t == 'f':
            return '(float)%s * %s' % (n, k.paren())
        return '(%s)(%s * %d) + %s' % (cname(t), n, self.r.randrange(1, 1000), k.paren())

    def init_struct(self, indent, prefix):
        parts = ['%s%s = %s;' % (prefix, MEMBERS[t], self.constant(t).text) for t in ALL]
        parts += ['%smca[%d] = %s;' % (prefix, n, self.constant('c').text) for n in range(4)]
        self.out.append(indent + ' '.join(parts))

    def function(self, name, scope_base, main=False, body_xmem=False):
        ret = None if main else self.pick(ALL)
        params = [] if main else [self.pick(ALL + 'p') for _ in range(self.r.randrange(0, 4))]
        # At most one function beside main in root code: three of them leave the Z180 no room.
        drawn_xmem = self.chance(0.85)
        xmem = not main and (drawn_xmem or self.root_functions >= 1)
        if not main and not xmem:
            self.root_functions += 1
        f = Func(name, ret, params, xmem, pure=False)
        places = {t: list(v) for t, v in scope_base.items()}
        decls = []
        loops = []
        for n, lt in enumerate(self.r.sample('ciul', 2)):
            lv = 'n%d' % n
            decls.append('%s %s;' % (cname(lt), lv))
            loops.append((lv, lt))
            places[lt].append(Place(lt, lv, lambda g, st, sc, d, lv=lv: lv, writable=False))
        inits = []
        for t in ALL:
            for k in range(self.r.randrange(1, 3)):
                v = 'v%s%d' % (t, k)
                decls.append('%s %s;' % (cname(t), v))
                places[t].append(Place(t, v, lambda g, st, sc, d, v=v: v))
                inits.append(v)
        for t in self.r.sample(ALL, 2):
            v = 't%s' % t
            decls.append('static %s %s;' % (cname(t), v))
            places[t].append(Place(t, name + '.' + v, lambda g, st, sc, d, v=v: v))
            f.effects.add(name)
        for t in self.r.sample('iu', self.r.randrange(0, 3)):
            v = 'r%s' % t
            decls.append('register %s %s;' % (cname(t), v))
            places[t].append(Place(t, v, lambda g, st, sc, d, v=v: v))
            inits.append(v)
        lt = self.pick(ALL)
        decls.append('%s la[%d];' % (cname(lt), ARRAY_LEN))
        places[lt].append(Place(lt, 'la', lambda g, st, sc, d: 'la[%s]' % g.index(st, sc, ARRAY_LEN - 1, d)))
        decls.append('struct R lr;')
        for t in ALL:
            places[t].append(Place(t, 'lr', lambda g, st, sc, d, m=MEMBERS[t]: 'lr.' + m))
        pnames = []
        for n, pt in enumerate(params):
            pn = 'x%d' % n
            pnames.append(pn)
            if pt == 'p':
                places['i'].append(Place('i', 'ai', lambda g, st, sc, d, pn=pn: '%s[%s]' % (
                    pn, g.index(st, sc, ARRAY_LEN - 1, d))))
            else:
                places[pt].append(Place(pt, pn, lambda g, st, sc, d, pn=pn: pn))
        # a function changes the global state only through its own statics: calls
        # stay free of unsequenced side effects on the caller's variables
        if not main:
            for t in ALL:
                places[t] = [Place(p.t, p.base, p.make, writable=False) if self.is_global(p) else p
                             for p in places[t]]
        callable_ = list(self.funcs)
        for g in callable_:
            if not main:
                f.effects |= g.effects
        scope = {'places': places, 'loopvars': [], 'allloops': loops, 'maxloops': 2, 'main': main,
                 'callable': callable_, 'fptrs': self.fptrs}
        sig = ', '.join('int *x%d' % n if pt == 'p' else '%s x%d' % (cname(pt), n) for n, pt in enumerate(params))
        nodebug = 'nodebug ' if self.uses('nodebug') else ''
        if main:
            self.out.append(nodebug + ('xmem void body()' if body_xmem else 'main()'))
        else:
            self.out.append('%s%s%s %s(%s)' % (nodebug, 'xmem ' if xmem else '', cname(ret), name, sig))
        self.out.append('{')
        for d in decls:
            self.emit(1, d)
        if main:
            self.emit(1, 'init();')
            for line in self.fptr_inits:
                self.emit(1, line)
        for v in inits:
            t = v[1]
            self.emit(1, '%s = %s;' % (v, self.constant(t).text))
        self.emit(1, 'for (%s = 0; %s < %d; %s++) la[%s] = %s;' % (loops[0][0], loops[0][0], ARRAY_LEN,
                                                                  loops[0][0], loops[0][0],
                                                                  self.fill(lt, loops[0][0])))
        self.init_struct('   ', 'lr.')
        # a counter may be read before its loop runs (a goto or continue passes the loop)
        self.emit(1, '%s = 0;' % loops[1][0])
        if main:
            self.line += 1
            self.emit(1, 'pr(%d);' % self.line)
        # sizes that keep the Z180's root code (with the libraries) below its bank area
        self.block(1, scope, 3, (self.r.randrange(5, 10) if body_xmem else self.r.randrange(3, 6)) if main else self.r.randrange(2, 5))
        if main:
            self.final_checksum()
        else:
            st = Statement()
            e = self.expr(st, scope, 3, ret)
            self.emit(1, 'return %s;' % e.text)
        self.out.append('}')
        return f

    def is_global(self, p):
        return not ('.' in p.base or p.base in ('la', 'lr') or p.base.startswith(('v', 'r', 'x', 'n', 't')))

    def final_checksum(self):
        for t in ALL:
            fmt = 'ck((unsigned long)fck(%s));' if t == 'f' else 'ck((unsigned long)%s);'
            self.emit(1, ' '.join(fmt % name for name in ['g%s0' % t, 'g%s1' % t, 's%s' % t, 'gs.' + MEMBERS[t]]))
        self.emit(1, 'for (n0 = 0; n0 < %d; n0++) {' % ARRAY_LEN)
        self.emit(2, ' '.join(('ck((unsigned long)fck(%s));' if t == 'f' else 'ck((unsigned long)%s);') % (
            'a%s[n0]' % t) for t in ALL))
        self.emit(2, 'if (n0 < %d) {' % STRUCT_ARRAY_LEN)
        self.emit(3, ' '.join(('ck((unsigned long)fck(%s));' if t == 'f' else 'ck((unsigned long)%s);') % (
            'gsa[n0].' + MEMBERS[t]) for t in ALL))
        self.emit(2, '}')
        self.emit(1, '}')
        self.checksum_forms()
        self.line += 1
        self.emit(1, 'pr(%d);' % self.line)

    def recursive_function(self):
        """A recursive function of its own: depth bounded by its char counter."""
        t = self.pick(ALL)
        name = 'rec'
        self.out.append('%s%s %s(char n, %s a)' % ('xmem ' if self.chance(0.5) else '', cname(t), name, cname(t)))
        self.out.append('{')
        self.emit(1, 'if (n == 0) return a;')
        op = '+' if t == 'f' else self.pick(['+', '^', '-', '|'])
        step = self.constant(t)
        a = Expr('a', t, atom=True)
        a2 = self.as_type(a, 'i') if t == 'c' else a
        call = '%s(n - 1, %s %s %s)' % (name, a2.text, op, step.paren())
        if t == 'c':
            call = '(int)' + call
        self.emit(1, 'return %s %s (%s)n;' % (call, op, cname(t)))
        self.out.append('}')
        return Func(name, t, ['c', t], False, True)

    def program(self):
        self.out.append('/* Random program for the differential test. */')
        self.declare_globals()
        self.declare_forms()
        self.init_function()
        self.fptrs = {}
        base = self.global_places()
        if 'structval' in self.forms:
            self.structure_places(base)
        self.global_bases = {p.base for ps in base.values() for p in ps}
        self.fptr_inits = []
        self.funcs.append(self.recursive_function())
        for n in range(self.r.randrange(2, 5)):
            f = self.function('f%d' % n, base)
            self.funcs.append(f)
            # a program with converting calls gives most functions a pointer
            if self.chance(0.4) or ('fpconvert' in self.forms and self.nr.random() < 0.6):
                fp = 'fp%d' % n
                sig = ', '.join('int *' if pt == 'p' else cname(pt) for pt in f.params)
                self.out.insert(self.out.index('xmem void init()'), '%s (*%s)(%s);' % (cname(f.ret), fp, sig))
                self.fptrs[f.name] = fp
                self.fptr_inits.append('%s = %s;' % (fp, f.name))
        # The main body goes to extended memory most of the time: root code is scarce on the Z180
        # (a root body of the largest programs leaves it no room for the libraries).
        body_xmem = self.chance(0.8)
        self.function('main', base, main=True, body_xmem=body_xmem)
        if body_xmem:
            self.out.append('main() { body(); }')
        return '\n'.join(self.out) + '\n'



def generate(seed, forms=DEFAULT_FORMS):
    return Generator(seed, forms).program()


def form_list(text):
    """The forms a --forms text names: a comma list, `all` or `none`."""
    if text == 'all':
        return FORMS
    if text == 'none':
        return ()
    names = tuple(n for n in text.split(',') if n)
    unknown = [n for n in names if n not in FORMS]
    if unknown:
        raise argparse.ArgumentTypeError('unknown form %s (forms: %s)' % (', '.join(unknown), ', '.join(FORMS)))
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('seed', type=int)
    ap.add_argument('-o', '--output')
    ap.add_argument('--forms', type=form_list, default=DEFAULT_FORMS, help='extra forms: a comma list, all or none')
    args = ap.parse_args()
    text = generate(args.seed, args.forms)
    if args.output:
        with open(args.output, 'w') as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == '__main__':
    main()
