#!/usr/bin/env python3
"""Cuts a program on which VEK and the oracle differ down to a small one that
still differs the same way on the same processor.

    reduce.py --vekstage PATH --cpu quendle|z180 PROGRAM.c [-o OUT.c] [--jobs N]

The same way: the same compile error number, the same run-time error number,
or a different output with both runs ending normally. Statements go first
(blocks, single lines, block heads whose body stays), then declarators, then
expressions (a parenthesised part becomes 0, 1 or one of its operands). Lines
that keep the program defined stay: the assignments that give automatic
variables their first value (unless the variable goes too) and the loop
counters' steps. Divisors, shift counts and index masks are left alone.
"""
import argparse
import concurrent.futures
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import oracle  # noqa: E402
import vek  # noqa: E402

# lines whose loss would leave a read undefined: first values of automatic
# variables, pointers' targets, loop counters, returned values
LOCAL_INIT = re.compile(r'^\s+(v[a-z]\d+|r[iu]) = [^;]*;$|^\s+lr\.mc = |^\s+for \(n0 = 0; n0 < 8; n0\+\+\) la\[')
KEEP = re.compile(r'^\s+(L\d+: )?n\d(\+\+| = 0);$|^\s+p[a-z] = a[a-z]; q|^\s+gp = |^\s+fp\d+ = |^\s+es\d+ = |'
                  r'^\s+(if \(n == 0\) )?return |'
                  r'^long fck|^\s+init\(\);$|^\s+for \(n = 0; n < 8; n\+\+\) a[a-z]\[n\] = ')
# a float converted to an integer type only inside its range
FLOAT_GUARD = re.compile(r' > -?\d+\.\d+ && .* < \d+\.\d+ \? \(')
GUARDED = re.compile(r'(/|%|<<|>>|/=|%=|<<=|>>=)\s*$')


def verdict(result, expected):
    """The class of a VEK run against the oracle's lines: None when they agree."""
    errors = [re.search(r'error (\d+)', d) for d in result.diagnostics]
    numbers = [m.group(1) for m in errors if m]
    if result.status == vek.STATUS_INPUT_ERRORS:
        return 'compile error ' + (numbers[0] if numbers else '?')
    if result.status == vek.STATUS_RUN_ERROR:
        return 'run-time error ' + (numbers[0] if numbers else '?')
    if result.status != 0:
        return 'status %d' % result.status
    return 'output' if result.lines != expected else None


class Reducer:
    def __init__(self, args, work):
        self.args, self.work = args, work
        self.count = 0
        self.cache = os.path.join(work, 'oracle')

    def classify(self, text):
        self.count += 1
        path = os.path.join(self.work, 'try%d_%d.c' % (os.getpid(), self.count))
        with open(path, 'w') as f:
            f.write(text)
        try:
            result = vek.run(self.args.vekstage, self.args.cpu, path)
            if result.status == vek.STATUS_INPUT_ERRORS and verdict(result, []) != self.target:
                return None
            try:
                expected = oracle.cached_run(path, self.cache)
            except oracle.OracleError:
                return None
            return verdict(result, expected)
        finally:
            os.remove(path)

    def first_interesting(self, candidates):
        """The first candidate text (in order) that fails the same way, or None."""
        with concurrent.futures.ThreadPoolExecutor(max_workers=self.args.jobs) as pool:
            for start in range(0, len(candidates), self.args.jobs):
                batch = candidates[start:start + self.args.jobs]
                for text, v in zip(batch, pool.map(self.classify, batch)):
                    if v == self.target:
                        return text
        return None

    # ---- statement level -------------------------------------------------
    @staticmethod
    def units(lines):
        """Removable ranges [start, end): blocks with their bodies, then single lines."""
        blocks, singles, stack = [], [], []
        for n, line in enumerate(lines):
            s = line.strip()
            if s.endswith('{') and not s.startswith('}'):
                stack.append(n)
            if s.startswith('}') and stack:
                if s.endswith('{'):       # } else {
                    continue
                start = stack.pop()
                blocks.append((start, n + 1))
            elif not s.endswith('{') and s and not LOCAL_INIT.match(line) and not KEEP.match(line):
                singles.append((n, n + 1))
        return blocks, singles

    def drop_ranges(self, lines):
        """Removes runs of blocks, then of single lines: halves first, then smaller runs."""
        for kind in (0, 1):
            size = max(1, len(self.units(lines)[kind]) // 2)
            while size >= 1:
                i = 0
                while i < len(self.units(lines)[kind]):
                    group = self.units(lines)[kind]
                    candidates = []
                    for k in range(i, min(len(group), i + size * self.args.jobs), size):
                        drop = set()
                        for a, b in group[k:k + size]:
                            drop.update(range(a, b))
                        candidates.append('\n'.join(l for n, l in enumerate(lines) if n not in drop) + '\n')
                    found = self.first_interesting(candidates)
                    if found:
                        i += size * candidates.index(found)
                        lines = found.rstrip('\n').split('\n')
                    else:
                        i += size * len(candidates)
                size //= 2
        return lines

    def until_settled(self, lines, candidates_of):
        """Takes the first interesting candidate of candidates_of(lines) again and again, until none is."""
        while True:
            found = self.first_interesting(['\n'.join(c) + '\n' for c in candidates_of(lines)])
            if not found:
                return lines
            lines = found.rstrip('\n').split('\n')

    def unwrap_blocks(self, lines):
        """A block head and its closing brace go, the body stays (once)."""
        def candidates(lines):
            blocks, _ = self.units(lines)
            for a, b in blocks:
                head = lines[a].strip()
                if not head.startswith(('if', 'for', 'while', 'do', 'switch', '{')):
                    continue
                body = [l for l in lines[a + 1:b - 1] if not l.strip().startswith(('case ', 'default:', '} else'))]
                counter = re.match(r'(\s*)for \((n\d) = 0;', lines[a])
                if counter:   # the body may read the counter
                    body.insert(0, '%s%s = 0;' % counter.groups())
                yield lines[:a] + body + lines[b:]
        return self.until_settled(lines, candidates)

    def drop_variables(self, lines):
        """A local that is only declared and given its first value goes entirely."""
        def candidates(lines):
            for n, line in enumerate(lines):
                m = re.match(r'^\s+(?:register |static )?[a-z ]+ (\w+)(\[\d+\])?;$', line)
                if not m:
                    continue
                name = m.group(1)
                uses = [k for k, l in enumerate(lines) if re.search(r'\b%s\b' % name, l) and k != n]
                if all(LOCAL_INIT.match(lines[k]) for k in uses):
                    yield [l for k, l in enumerate(lines) if k != n and k not in uses]
        return self.until_settled(lines, candidates)

    def drop_declarators(self, lines):
        """One name of a global declaration list at a time."""
        def candidates(lines):
            for n, line in enumerate(lines):
                m = re.match(r'^((?:static |const )?[a-z ]+?) (.*);$', line)
                if not m or '(' in line or '{' in line:
                    continue
                parts = [p.strip() for p in m.group(2).split(',')]
                if len(parts) < 2:
                    continue
                for k in range(len(parts)):
                    rest = parts[:k] + parts[k + 1:]
                    yield lines[:n] + ['%s %s;' % (m.group(1), ', '.join(rest))] + lines[n + 1:]
        return self.until_settled(lines, candidates)

    # ---- expression level ------------------------------------------------
    @staticmethod
    def groups(line):
        """(start, end) of each parenthesised part, the outer ones first."""
        spans, stack = [], []
        for i, ch in enumerate(line):
            if ch == '(':
                stack.append(i)
            elif ch == ')' and stack:
                spans.append((stack.pop(), i + 1))
        return sorted(spans, key=lambda s: (s[0], -s[1]))

    @classmethod
    def protected(cls, line):
        """Spans left whole: divisors, shift counts and indices with their masks."""
        spans = [(a, b) for a, b in cls.groups(line) if GUARDED.search(line[:a])]
        stack = []
        for i, ch in enumerate(line):
            if ch == '[':
                stack.append(i)
            elif ch == ']' and stack:
                spans.append((stack.pop(), i + 1))
        return spans

    @staticmethod
    def operands(inner):
        """The operands of the top-level operator of an expression text."""
        depth = 0
        for ops in (['?'], ['||'], ['&&'], ['|'], ['^'], ['&'], ['==', '!='], ['<=', '>=', '<', '>'],
                    ['<<', '>>'], ['+', '-'], ['*', '/', '%']):
            depth = 0
            for i in range(len(inner) - 1, 0, -1):
                ch = inner[i]
                if ch == ')':
                    depth += 1
                elif ch == '(':
                    depth -= 1
                elif depth == 0:
                    for op in ops:
                        if inner.startswith(op, i) and inner[i - 1] == ' ' and inner[i + len(op):i + len(op) + 1] == ' ':
                            if op == '?':
                                head, _, arms = inner.partition(' ? ')
                                a, _, b = arms.partition(' : ')
                                return [a, b] if a and b else []
                            return [inner[:i - 1], inner[i + len(op) + 1:]]
        return []

    def simplify_expressions(self, lines):
        for n in range(len(lines)):
            if LOCAL_INIT.match(lines[n]) or KEEP.match(lines[n]):
                continue
            progress = True
            while progress:
                progress = False
                line = lines[n]
                candidates = []
                for a, b in self.groups(line):
                    if any(pa <= a and b <= pb for pa, pb in self.protected(line)):
                        continue
                    inner = line[a + 1:b - 1]
                    if FLOAT_GUARD.search(inner):
                        candidates += [line[:a] + '0' + line[b:], line[:a] + '1' + line[b:]]
                        continue
                    if re.fullmatch(r'[a-z ]+\**', inner):   # a cast
                        candidates.append(line[:a] + line[b:].lstrip())
                        continue
                    for repl in ['0', '1'] + ['(%s)' % o for o in self.operands(inner)]:
                        if repl != line[a:b]:
                            candidates.append(line[:a] + repl + line[b:])
                found = self.first_interesting(['\n'.join(lines[:n] + [c] + lines[n + 1:]) + '\n'
                                                for c in candidates])
                if found:
                    lines = found.rstrip('\n').split('\n')
                    progress = True
        return lines

    def reduce(self, text):
        self.target = self.classify(text)
        if self.target is None:
            sys.exit('reduce.py: VEK and the oracle agree on this program')
        print('reducing: %s' % self.target, file=sys.stderr)
        lines = text.rstrip('\n').split('\n')
        while True:
            before = len('\n'.join(lines))
            for step in (self.drop_ranges, self.unwrap_blocks, self.drop_variables, self.drop_declarators,
                         self.simplify_expressions):
                lines = step(lines)
                print('  %s: %d lines (%d runs)' % (step.__name__, len(lines), self.count), file=sys.stderr)
            if len('\n'.join(lines)) >= before:
                return '\n'.join(lines) + '\n'


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--vekstage', required=True)
    ap.add_argument('--cpu', required=True, choices=['quendle', 'z180'])
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    ap.add_argument('-o', '--output')
    ap.add_argument('program')
    args = ap.parse_args()
    with open(args.program) as f:
        text = f.read()
    vek.MAX_CYCLES = 200000000
    vek.RUN_SECONDS = 30
    oracle.RUN_SECONDS = 10
    with tempfile.TemporaryDirectory(prefix='difftest-reduce-') as work:
        result = Reducer(args, work).reduce(text)
    if args.output:
        with open(args.output, 'w') as f:
            f.write(result)
    else:
        sys.stdout.write(result)


if __name__ == '__main__':
    main()
