"""The generator's extra forms around call results (generate.py's OWN_STREAM_FORMS).

Each form draws from a random stream of its own (`Generator.own[FORM]`), so a
program without it, and every other form of a program with it, stays as it was:
- structcond: structures returned by value whose members a condition reads, in
  `if`, in loops' and logical operators' conditions, in conditional
  expressions used as values and as statements
  (`(wf2(gw2, k).b == 1) ? (++x) : (x = 7);`), and the globals given back
  the calls' results;
- callptr: the results of calls on both sides of pointer arithmetic: an index
  a call returns plus, or subtracted from, a pointer a call returns
  (`*(ix(k & 7) + pqi(0))`, `*(pqi(7) - cx(k & 7))`, `(ix(k & 3) + pqs(0))->ml`),
  to every scalar type and to a structure, read and written.

Within defined C: the pointer functions return the address of a global array's
element and the indices keep the sum inside the array; the structure functions
change only their parameter's copy.
"""

# The structures of structcond: tag, then the member types (generate.py's
# type letters), each member named a, b, c in turn.
STRUCTS = (('W1', 'c'), ('W2', 'ic'), ('W3', 'lci'))
# Per type letter: the member of struct R (generate.py's MEMBERS) the structure pointer reaches.
R_MEMBERS = {'c': 'mc', 'i': 'mi', 'u': 'mu', 'l': 'ml', 'm': 'mm', 'f': 'mf'}
# The index functions of callptr: name, C return and parameter type.
INDEX_FUNCTIONS = (('ix', 'int'), ('cx', 'char'), ('ux', 'unsigned'))
ARRAY_LAST = 7     # the last index of generate.py's arrays of scalars
STRUCT_LAST = 3    # and of its array of structures
MEMBER_NAMES = 'abc'
CONSTANTS = {'c': ['0', '1', '2', '100', '200', '255'], 'i': ['0', '1', '-1', '2', '7', '300', '-300'],
             'l': ['0L', '1L', '-1L', '70000L', '-5L']}
# Each place a form may stand takes it with this chance.
USE = {'structcond': 0.06, 'callptr': 0.06}


class CallForms:
    """Mixed into generate.Generator: uses its places, expressions and output."""

    def own_uses(self, form):
        return form in self.forms and self.own[form].random() < USE[form]

    def own_xmem(self, form):
        return 'xmem ' if self.own[form].random() < 0.8 else ''

    # ---- declarations, initial values, the last checksum -----------------
    def declare_call_forms(self):
        o = self.out
        if 'structcond' in self.forms:
            r = self.own['structcond']
            self.struct_first = {}   # per tag: the structure is the first parameter
            for tag, members in STRUCTS:
                c = self.c_types
                o.append('struct %s { %s };' % (tag, ' '.join('%s %s;' % (c(t), MEMBER_NAMES[n])
                                                               for n, t in enumerate(members))))
                o.append('struct %s g%s;' % (tag, tag.lower()))
                body = []
                for n, t in enumerate(members):
                    m = MEMBER_NAMES[n]
                    op = r.choice('+-^')
                    # a char member is widened first: two chars make a char in the dialect
                    src = '(int)p.%s' % m if t == 'c' else 'p.' + m
                    body.append('p.%s = %s %s %s;' % (m, src, op, r.choice(['k', '1', '3'])))
                self.struct_first[tag] = r.random() < 0.5
                params = 'struct %s p, int k' % tag if self.struct_first[tag] else 'int k, struct %s p' % tag
                o.append('%sstruct %s wf%s(%s) { %s return p; }' % (self.own_xmem('structcond'), tag, tag[1],
                                                                    params, ' '.join(body)))
        if 'callptr' in self.forms:
            for name, t in INDEX_FUNCTIONS:
                o.append('%s%s %s(%s i) { return i; }' % (self.own_xmem('callptr'), t, name, t))
            for t in R_MEMBERS:
                o.append('%s%s *pq%s(int k) { return a%s + k; }' % (self.own_xmem('callptr'), self.c_types(t), t, t))
            o.append('%sstruct R *pqs(int k) { return gsa + k; }' % self.own_xmem('callptr'))

    def init_call_forms(self):
        if 'structcond' not in self.forms:
            return
        r = self.own['structcond']
        for tag, members in STRUCTS:
            self.out.append('   ' + ' '.join('g%s.%s = %s;' % (tag.lower(), MEMBER_NAMES[n], r.choice(CONSTANTS[t]))
                                             for n, t in enumerate(members)))

    def checksum_call_forms(self):
        if 'structcond' not in self.forms:
            return
        self.emit(1, ' '.join('ck((unsigned long)g%s.%s);' % (tag.lower(), MEMBER_NAMES[n])
                              for tag, members in STRUCTS for n in range(len(members))))

    # ---- structcond ------------------------------------------------------
    def struct_call(self, st, scope):
        """A call of a structure function, its structure and member type; None when its global changes."""
        r = self.own['structcond']
        tag, members = r.choice(STRUCTS)
        arg = 'g' + tag.lower()
        if arg in st.changed:
            return None
        st.read.add(arg)
        k = self.expr(st, scope, r.randrange(2), 'i')
        n = r.randrange(len(members))
        return '%s.%s' % (self.struct_function_call(tag, k.text), MEMBER_NAMES[n]), members[n]

    def struct_function_call(self, tag, k):
        args = ('g%s' % tag.lower(), k) if self.struct_first[tag] else (k, 'g%s' % tag.lower())
        return 'wf%s(%s, %s)' % (tag[1], args[0], args[1])

    def struct_condition(self, st, scope):
        """A condition on a member of a structure a call returns, or None."""
        call = self.struct_call(st, scope)
        if call is None:
            return None
        text, t = call
        r = self.own['structcond']
        k = r.randrange(4)
        if k == 0:
            return self.Expr(text, 'i')
        if k == 1:
            return self.Expr('!' + text, 'i')
        op = r.choice(['==', '!=', '<', '<=', '>', '>='])
        return self.Expr('%s %s %s' % (text, op, r.choice(CONSTANTS[t])), 'i')

    def struct_conditional(self, st, scope, depth, t):
        """A conditional expression of type t on a member of a returned structure, or None."""
        c = self.struct_condition(st, scope)
        if c is None:
            return None
        a = self.expr(st, scope, depth - 1, t)
        b = self.expr(st, scope, depth - 1, t)
        return self.Expr('(%s) ? %s : %s' % (c.text, a.paren(), b.paren()), t)

    def stmt_struct_conditional(self, indent, scope, depth):
        """A conditional expression as a statement, its branches side effects; or a global given back."""
        st = self.Statement()
        r = self.own['structcond']
        if scope['main'] and r.random() < 0.3:
            tag = r.choice(STRUCTS)[0]
            k = self.expr(st, scope, 1, 'i')
            self.emit(indent, 'g%s = %s;' % (tag.lower(), self.struct_function_call(tag, k.text)))
            return
        c = self.struct_condition(st, scope)
        if c is None:
            return
        sides = [self.side_effect(st, scope, 1, self.pick(self.all_types)) for _ in range(2)]
        if None in sides:
            return
        self.emit(indent, '(%s) ? (%s) : (%s);' % (c.text, sides[0].text, sides[1].text))

    # ---- callptr ---------------------------------------------------------
    def call_index(self, st, scope, depth, last):
        """A call that returns an index from 0 to last."""
        r = self.own['callptr']
        name = r.choice(INDEX_FUNCTIONS)[0]
        return '%s(%s)' % (name, self.index(st, scope, last, depth))

    def call_pointer_place(self, st, scope, depth, t, write=False):
        """An element of a global array reached through a pointer and an index that calls return, or None
        when the array changes in the statement."""
        r = self.own['callptr']
        to_struct = r.random() < 0.3
        base = 'gsa' if to_struct else 'a' + t
        if base in st.changed or (write and base in st.read):
            return None
        last = STRUCT_LAST if to_struct else ARRAY_LAST
        index = self.call_index(st, scope, depth - 1, last)
        pointer = 'pqs' if to_struct else 'pq' + t
        k = r.randrange(4)
        if k == 0:
            address = '%s + %s(0)' % (index, pointer)
        elif k == 1:
            address = '%s(0) + %s' % (pointer, index)
        elif k == 2:
            address = '%s(%d) - %s' % (pointer, last, index)
        else:
            # the pointer's offset and the masked index stay together inside the array
            start = r.randrange(last + 1)
            if r.random() < 0.5:
                address = '%s(%d) + (%s & %d)' % (pointer, start, index, last - start)
            else:
                address = '%s(%d) - (%s & %d)' % (pointer, start, index, start)
        st.read.add(base)
        if write:
            st.changed.add(base)
        if to_struct:
            return self.Expr('(%s)->%s' % (address, R_MEMBERS[t]), t, atom=True)
        return self.Expr('*(%s)' % address, t, atom=True)

    def stmt_call_pointer_store(self, indent, scope, depth):
        """A store through a pointer and an index that calls return (main only: other functions leave the
        globals alone)."""
        st = self.Statement()
        t = self.pick(self.all_types)
        p = self.call_pointer_place(st, scope, 2, t, write=True)
        if p is None:
            return
        e = self.expr(st, scope, 2, t)
        self.emit(indent, '%s = %s;' % (p.text, e.text))

    # ---- the generator's hooks -------------------------------------------
    def call_form_expr(self, st, scope, depth, t):
        """An expression of type t in one of these forms, or None."""
        if self.own_uses('structcond'):
            e = self.struct_conditional(st, scope, depth, t)
            if e is not None:
                return e
        if self.own_uses('callptr'):
            return self.call_pointer_place(st, scope, depth, t)
        return None

    def call_form_condition(self, st, scope):
        if self.own_uses('structcond'):
            return self.struct_condition(st, scope)
        return None

    def call_form_statement(self, indent, scope, depth):
        """Writes a statement of one of these forms; False when none."""
        if self.own_uses('structcond'):
            self.stmt_struct_conditional(indent, scope, depth)
            return True
        if scope['main'] and self.own_uses('callptr'):
            self.stmt_call_pointer_store(indent, scope, depth)
            return True
        return False
