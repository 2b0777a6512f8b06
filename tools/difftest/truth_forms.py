"""The generator's forms of truth tests and long switches (generate.py's OWN_STREAM_FORMS).

Each form draws from a random stream of its own (`Generator.own[FORM]`), so a
program without it, and every other form of a program with it, stays as it was:
- truthmix: unbracketed mixes of `&&`, `||`, `!` and comparisons, and values
  tested by `T && 1`, `T || 0` and `T ? a : b`, as call arguments (direct
  calls, calls through pointers, `printf`) and in both branches of conditional
  expressions (`r = a ? b != c : d ? 500 : 600;`); their operands are places of
  every kind (locals, globals, `*p`, elements, members; char, int, unsigned,
  long, unsigned long and float);
- longswitch: `switch` on long and unsigned long values that differ from a
  case label only in their high word (`(long)(k & 7) + 0x50000L` beside
  `case 5:`), with int labels below zero and unsigned labels above 7FFFh.

Within defined C: the operands are only read, the values printed are 0 or 1.
"""

COMPARISONS = ('==', '!=', '<', '<=', '>', '>=')
# Each place a form may stand takes it with this chance.
USE = {'truthmix': 0.15, 'longswitch': 0.08}
# The high words added to a switch value: the first keeps it a label's.
HIGH_WORDS = ('0L', '0L', '65536L', '0x50000L', '-65536L', '0x7FFF0000L', '0x10000L', '-131072L')
# The low ranges of a long switch: the value's low word is (k & 7) + offset.
LOW_OFFSETS = (0, -4, 32764)


class TruthForms:
    """Mixed into generate.Generator: uses its places, expressions and output."""

    def truth_uses(self, form):
        return form in self.forms and self.own[form].random() < USE[form]

    # ---- truthmix --------------------------------------------------------
    def truth_operand(self, st, scope):
        """A place of any type, read only; a constant array's element when no place is free."""
        r = self.own['truthmix']
        t = r.choice('cciullmf')
        p = self.choose_place(st, scope, t, 1)
        if p is None:
            return self.Expr('k%s[%d]' % (t, r.randrange(4)), t, atom=True)
        return p

    def truth_comparison(self, st, scope):
        r = self.own['truthmix']
        a = self.truth_operand(st, scope)
        if r.random() < 0.5:
            b = self.truth_operand(st, scope)
        else:
            b = self.constant(a.t)
        return '%s %s %s' % (a.paren(), r.choice(COMPARISONS), b.paren())

    def truth_term(self, st, scope):
        """A comparison, a '!' or a bare operand: an operand of && and ||."""
        r = self.own['truthmix']
        k = r.randrange(4)
        if k == 0:
            return self.truth_comparison(st, scope)
        if k == 1:
            return '!' + self.truth_operand(st, scope).paren()
        return self.truth_operand(st, scope).paren()

    def truth_mix(self, st, scope, value_forms=True):
        """An unbracketed expression whose value is a truth (0 or 1), or with value_forms also
        `T ? a : b` of two small ints."""
        r = self.own['truthmix']
        k = r.randrange(8 if value_forms else 7)
        if k == 0:
            return self.truth_comparison(st, scope)
        if k == 1:
            return '!' + self.truth_operand(st, scope).paren()
        if k == 2:
            return '%s && 1' % self.truth_operand(st, scope).paren()
        if k == 3:
            return '%s || 0' % self.truth_operand(st, scope).paren()
        if k == 7:
            return '%s ? %d : %d' % (self.truth_operand(st, scope).paren(), r.randrange(-3, 10), r.randrange(-3, 10))
        terms = [self.truth_term(st, scope) for _ in range(r.randrange(2, 4))]
        text = terms[0]
        for term in terms[1:]:
            text += ' %s %s' % (r.choice(['&&', '||']), term)
        return text

    def truth_argument(self, st, scope):
        """A call argument's text: a truth mix, or None when this argument takes none."""
        if not self.truth_uses('truthmix'):
            return None
        return self.truth_mix(st, scope)

    def truth_conditional(self, st, scope):
        """A conditional expression whose branches are unbracketed truth mixes, the second of them
        maybe a conditional of two ints: an int of 0 to 700."""
        r = self.own['truthmix']
        c = self.truth_mix(st, scope, value_forms=False)
        first = self.truth_mix(st, scope)
        k = r.randrange(3)
        if k == 0:
            second = '%s ? %d : %d' % (self.truth_mix(st, scope, value_forms=False), r.randrange(500, 700),
                                       r.randrange(500, 700))
        else:
            second = self.truth_mix(st, scope)
        return self.Expr('%s ? %s : %s' % (c, first, second), 'i')

    def stmt_truth_print(self, indent, scope):
        """printf of truth mixes, or a helper's result given back to a local through a call or a pointer."""
        st = self.Statement()
        r = self.own['truthmix']
        args = [self.truth_mix(st, scope, value_forms=False) for _ in range(r.randrange(1, 4))]
        if r.random() < 0.5:
            self.emit(indent, 'printf("t%s\\n", %s);' % (' %d' * len(args), ', '.join(args)))
            return
        while len(args) < 3:
            args.append(self.truth_mix(st, scope))
        callee = r.choice(['tm3', 'tm3', 'tmp', '(*tmp)'])
        self.emit(indent, 'ck((unsigned long)%s(%s));' % (callee, ', '.join(args)))

    # ---- longswitch ------------------------------------------------------
    def stmt_long_switch(self, indent, scope, depth):
        r = self.own['longswitch']
        st = self.Statement()
        e = self.expr(st, scope, 1, r.choice('ciu'))
        if e.t == 'c':
            e = self.as_type(e, 'i')
        offset = r.choice(LOW_OFFSETS)
        value = '(long)(%s & 7)' % e.paren()
        if offset:
            value += ' + %dL' % offset
        value += ' + ' + r.choice(HIGH_WORDS)
        if r.random() < 0.3:
            value = '(unsigned long)(%s)' % value
        self.emit(indent, 'switch (%s) {' % value)
        labels = sorted(r.sample(range(offset, offset + 8), r.randrange(2, 5)))
        default = r.random() < 0.6
        for n, v in enumerate(labels):
            # an int label below zero, an unsigned one above 7FFFh
            self.emit(indent, 'case %s:' % ('0x%Xu' % v if v > 0x7FFF else str(v)))
            before = len(self.out)
            self.block(indent + 1, scope, depth - 1, self.r.randrange(0, 2))
            last = n == len(labels) - 1 and not default
            if r.random() < 0.6 or (last and len(self.out) == before):
                self.emit(indent + 1, 'break;')
        if default:
            self.emit(indent, 'default:')
            self.block(indent + 1, scope, depth - 1, 1)
            self.emit(indent + 1, 'break;')
        self.emit(indent, '}')

    # ---- the generator's hooks -------------------------------------------
    def declare_truth_forms(self):
        if 'truthmix' in self.forms:
            self.out.append('%sint tm3(int a, int b, int c) { return a * 100 + b * 10 + c; }' % (
                'xmem ' if self.own['truthmix'].random() < 0.8 else ''))
            self.out.append('int (*tmp)(int, int, int);')

    def init_truth_forms(self):
        if 'truthmix' in self.forms:
            self.out.append('   tmp = tm3;')

    def truth_form_expr(self, st, scope, t):
        """An expression of type t in one of these forms, or None."""
        if t in 'ciulm' and self.truth_uses('truthmix'):
            return self.as_type(self.truth_conditional(st, scope), t)
        return None

    def truth_form_statement(self, indent, scope, depth):
        """Writes a statement of one of these forms; False when none."""
        if depth > 0 and self.truth_uses('longswitch'):
            self.stmt_long_switch(indent, scope, depth)
            return True
        if self.truth_uses('truthmix'):
            self.stmt_truth_print(indent, scope)
            return True
        return False
