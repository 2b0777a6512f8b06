"""The generator's forms of joined literals, constant operands, unary operators, type words and commas
(generate.py's OWN_STREAM_FORMS).

Each form draws from a random stream of its own (`Generator.own[FORM]`), so a
program without it, and every other form of a program with it, stays as it was:
- strjoin: adjacent string literals whose first piece ends in a numeric escape
  and whose next piece starts with a digit (`"\\x1b" "A"`, `"\\1" "23"`), also
  through macros and across lines; their bytes join the checksum;
- zeroops: a place and a constant 0 or 1 (char, int, unsigned, long, float,
  -0.0) on either side of every operator, the float results with the sign of
  their zero (`fsg`);
- unaryplus: unary `+`, `-`, `~` and `!` on every integer type inside a wider
  sum (`(long)(+a + b)`) and `sizeof(+c)`;
- typewords: casts and sizes with the type words in every order, with `const`
  and `volatile` (`(long unsigned)x`, `sizeof(int const)`);
- commaops: comma operators as the middle operand of `?:`, inside brackets and
  inside brackets of a call argument (`cm2(ki[x, 1], c ? x, a : b)`).

Within defined C: the operands are only read; a divisor is the constant 1.
"""

USE = {'strjoin': 0.5, 'zeroops': 0.12, 'unaryplus': 0.1, 'typewords': 0.1, 'commaops': 0.1}
JOIN_FORMS = ('strjoin', 'zeroops', 'unaryplus', 'typewords', 'commaops')
# The constant zeros and ones by the type they have.
ZEROS = {'c': ['(char)0'], 'i': ['0'], 'u': ['0u'], 'l': ['0L'], 'm': ['0UL'], 'f': ['0.0', '-0.0']}
ONES = {'c': ['(char)1'], 'i': ['1'], 'u': ['1u'], 'l': ['1L'], 'm': ['1UL'], 'f': ['1.0']}
RANK = {'i': 0, 'u': 1, 'l': 2, 'm': 3, 'f': 4}
# The spellings of each integer type with its words in any order.
SPELLINGS = {
    'c': ['char', 'char unsigned', 'unsigned char'],
    'i': ['int', 'short', 'short int', 'int short'],
    'u': ['unsigned', 'unsigned int', 'int unsigned', 'short unsigned', 'unsigned short int', 'int short unsigned'],
    'l': ['long', 'long int', 'int long'],
    'm': ['unsigned long', 'long unsigned', 'long unsigned int', 'int long unsigned', 'unsigned int long'],
}
SIZES = {'c': 1, 'i': 2, 'u': 2, 'l': 4, 'm': 4}


def arith(a, b):
    a, b = ('i' if a == 'c' else a), ('i' if b == 'c' else b)
    return a if RANK[a] >= RANK[b] else b


class JoinForms:
    """Mixed into generate.Generator: uses its places, expressions and output."""

    def join_uses(self, form):
        return form in self.forms and self.own[form].random() < USE[form]

    def join_operand(self, st, scope, t, form):
        p = self.choose_place(st, scope, t, 1)
        if p is None:
            return self.Expr('k%s[%d]' % (t, self.own[form].randrange(4)), t, atom=True)
        return p

    # ---- strjoin -----------------------------------------------------------
    def numeric_escape(self, r):
        """A numeric escape in its shortest spelling with its value, and the characters that would
        lengthen it."""
        v = r.randrange(256)
        if r.random() < 0.5:
            return '\\%o' % v, v, '01234567' if v < 64 else ''
        return '\\x%x' % v, v, '0123456789abcdefABCDEF'

    def joined_literal(self):
        """A literal of pieces joined at numeric escapes: its lines and its bytes."""
        r = self.own['strjoin']
        pieces, data = [], []
        for n in range(r.randrange(2, 5)):
            text = ''
            if n > 0:
                # the next piece starts with what would lengthen the escape before it
                c = r.choice(follow or 'gz.')
                text += c
                data.append(ord(c))
            for _ in range(r.randrange(0, 3)):
                c = r.choice('abc XYZ')
                text += c
                data.append(ord(c))
            esc, v, follow = self.numeric_escape(r)
            macro = None
            if r.random() < 0.3:
                macro = 'SJM%d' % len(self.join_macros)
                self.join_macros.append('#define %s "%s"' % (macro, esc))
                pieces.append(('"%s" %s' % (text, macro)) if text else macro)
            else:
                pieces.append('"%s%s"' % (text, esc))
            data.append(v)
        return pieces, data + [0]

    def declare_join_literals(self):
        self.join_macros = []
        self.join_strings = []
        r = self.own['strjoin']
        for n in range(r.randrange(1, 4)):
            pieces, data = self.joined_literal()
            self.join_strings.append(('sj%d' % n, pieces))
            self.out.append('char *sj%d;' % n)
            self.byte_strings.append(('sj%d' % n, len(data)))
        self.out[0:0] = self.join_macros

    def init_join_literals(self):
        r = self.own['strjoin']
        for name, pieces in self.join_strings:
            if r.random() < 0.5:
                self.out.append('   %s = %s;' % (name, ' '.join(pieces)))
                continue
            # across lines
            self.out.append('   %s = %s' % (name, pieces[0]))
            for piece in pieces[1:-1]:
                self.out.append('         %s' % piece)
            self.out.append('         %s;' % pieces[-1])

    # ---- zeroops -----------------------------------------------------------
    def zero_operation(self, st, scope, t):
        """A place of type t and a constant 0 or 1 on either side of an operator: (text, type)."""
        r = self.own['zeroops']
        a = self.join_operand(st, scope, t, 'zeroops')
        kt = r.choice('ciulmf' if t == 'f' else 'ciulm')
        zero = r.random() < 0.6
        k = r.choice((ZEROS if zero else ONES)[kt])
        result = arith(t, kt)
        ops = ['+', '-', '*'] + (['&', '|', '^', '<<', '>>'] if result != 'f' else [])
        if not zero:
            ops.append('/')
            if result != 'f':
                ops.append('%')
        op = r.choice(ops)
        if op in ('<<', '>>'):
            # the count is the constant as an int; a char is shifted as an int
            left = '(int)' + a.paren() if t == 'c' else a.paren()
            text, result = '%s %s %s' % (left, op, '0' if zero else '1'), arith(t, 'i')
        elif op in ('/', '%') or r.random() < 0.5:
            text = '%s %s %s' % (a.paren(), op, k)
        else:
            text = '%s %s %s' % (k, op, a.paren())
        # two chars make a char in the dialect and an int in C: the result is cast to its C type
        return '(%s)(%s)' % (self.c_types(result), text), result

    def zero_expr(self, st, scope, t):
        text, rt = self.zero_operation(st, scope, t)
        e = self.Expr(text, rt)
        if rt == 'f' and t != 'f':
            return self.convert(st, scope, e, t, 1)
        return self.as_type(e, t)

    def stmt_zero_signs(self, indent, scope):
        """The sign and value of float sums and differences with a constant zero or one."""
        st = self.Statement()
        parts = []
        for _ in range(self.own['zeroops'].randrange(1, 4)):
            text, _ = self.zero_operation(st, scope, 'f')
            parts.append('ck((unsigned long)fsg(%s));' % text)
        self.emit(indent, ' '.join(parts))

    # ---- unaryplus ---------------------------------------------------------
    def unary_sum(self, st, scope, want):
        r = self.own['unaryplus']
        at = r.choice('ciulm')
        bt = r.choice('ciulm')
        a = self.join_operand(st, scope, at, 'unaryplus')
        b = self.join_operand(st, scope, bt, 'unaryplus')
        op = r.choice('+-~!')
        if r.random() < 0.15:
            # '!' of a char is a char in the dialect, an int in C
            return self.as_type(self.Expr('sizeof(%s%s)' % (op.replace('!', '+'), a.paren()), 'u'), want)
        if op == '!' and bt == 'c':
            b = self.Expr('(int)' + b.paren(), 'i', atom=True)
        wide = r.choice('lm')
        text = '(%s)(%s%s %s %s)' % (self.c_types(wide), op, a.paren(), r.choice('+-^|'), b.paren())
        return self.as_type(self.Expr(text, wide), want)

    # ---- typewords ---------------------------------------------------------
    def type_word_cast(self, st, scope, want):
        r = self.own['typewords']
        t = r.choice('ciulm')
        words = r.choice(SPELLINGS[t])
        q = r.random()
        if q < 0.2:
            words = 'const ' + words
        elif q < 0.3:
            words += ' volatile'
        elif q < 0.4:
            words = 'volatile ' + words + ' const'
        if r.random() < 0.25:
            return self.as_type(self.Expr('sizeof(%s)' % words, 'u'), want)
        e = self.expr(st, scope, 1, r.choice('ciulm'))
        return self.as_type(self.Expr('(%s)%s' % (words, e.paren()), t), want)

    # ---- commaops ----------------------------------------------------------
    def comma_expr(self, st, scope, want):
        r = self.own['commaops']
        t = r.choice('ciulm')
        x = self.join_operand(st, scope, r.choice('ciulmf'), 'commaops')
        a = self.join_operand(st, scope, t, 'commaops')
        b = self.join_operand(st, scope, t, 'commaops')
        c = self.join_operand(st, scope, r.choice('ciulm'), 'commaops')
        k = r.randrange(3)
        if k == 0:
            text = '%s ? %s, %s : %s' % (c.paren(), x.paren(), a.paren(), b.paren())
            return self.as_type(self.Expr(text, t), want)
        if k == 1:
            text = 'k%s[%s, %d]' % (t, x.paren(), r.randrange(4))
            return self.as_type(self.Expr(text, t, atom=True), want)
        text = 'cm2(ki[%s, %d], %s ? %s, (int)%s : 5)' % (x.paren(), r.randrange(4), c.paren(), x.paren(),
                                                          a.paren())
        return self.as_type(self.Expr(text, 'i', atom=True), want)

    # ---- the generator's hooks ---------------------------------------------
    def declare_join_forms(self):
        if 'strjoin' in self.forms:
            self.declare_join_literals()
        if 'zeroops' in self.forms:
            self.out.append('union FB { float f; unsigned long u; };')
            self.out.append('long fsg(float f) { union FB b; b.f = f; return (long)(b.u >> 31) * 16 + fck(f); }')
        if 'commaops' in self.forms:
            self.out.append('int cm2(int a, int b) { return a * 3 + b; }')

    def init_join_forms(self):
        if 'strjoin' in self.forms:
            self.init_join_literals()

    def join_form_expr(self, st, scope, t):
        """An expression of type t in one of these forms, or None."""
        if t in 'ciulmf' and self.join_uses('zeroops'):
            return self.zero_expr(st, scope, t)
        if t in 'ciulm' and self.join_uses('unaryplus'):
            return self.unary_sum(st, scope, t)
        if t in 'ciulm' and self.join_uses('typewords'):
            return self.type_word_cast(st, scope, t)
        if t in 'ciulm' and self.join_uses('commaops'):
            return self.comma_expr(st, scope, t)
        return None

    def join_form_statement(self, indent, scope):
        """Writes a statement of one of these forms; False when none."""
        if self.join_uses('zeroops'):
            self.stmt_zero_signs(indent, scope)
            return True
        return False
