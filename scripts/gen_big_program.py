#!/usr/bin/env python3
"""Writes a long plain C program for the compiler's tests, with its expected output.

Run by hand from the repository root when the program's shape changes:

    python3 scripts/gen_big_program.py [--errors FILE]

It writes tests/programs/big_program.c with big_program.expected (the program's
output, worked out here at the target's widths: int 16 bits, long 32, char
unsigned 8); with --errors also FILE, the same program with one error on each
statement line inside a function. BIG_BLOCKS sets the number of generated
functions; a third of them go to extended memory.
"""
import os
import random
import sys

BLOCKS = int(os.environ.get("BIG_BLOCKS", "72"))
SEED = 14


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def s32(v):
    v &= 0xFFFFFFFF
    return v - 0x100000000 if v & 0x80000000 else v


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def cmod(a, b):
    return a - cdiv(a, b) * b


class Block:
    """One generated function, its call in main and the value it prints."""

    def __init__(self, k, rnd):
        self.k = k
        self.kind = k % 6
        self.c = [rnd.randint(2, 97) for _ in range(4)]
        self.arg = rnd.randint(1, 9)
        self.lines = []
        self.value = None
        getattr(self, "make%d" % self.kind)()
        # Every third group of six functions goes to extended memory, so that
        # the root code of both processors holds the rest.
        if (k // 6) % 3 == 1:
            head = next(i for i, line in enumerate(self.lines) if "f%d(" % k in line)
            self.lines[head] = "xmem " + self.lines[head]
        # Each result goes through a structure of its own type on its way out.
        self.lines = [
            "struct out%d {" % k,
            "   char name[4];",
            "   int count;",
            "   long value;",
            "   struct rec *link;",
            "};",
            "struct out%d o%d;" % (k, k),
        ] + self.lines

    # Loops over an array with long accumulation.
    def make0(self):
        k, (a, b, c, d), n = self.k, self.c, self.arg
        self.lines = [
            "long f%d(int n)" % k,
            "{",
            "   int i;",
            "   long acc;",
            "   int arr[8];",
            "   acc = %dL;" % (a * 1000 + b),
            "   for (i = 0; i < 8; i++) {",
            "      arr[i] = i * %d + n;" % c,
            "   }",
            "   i = 0;",
            "   while (i < 8) {",
            "      acc = acc * %d + arr[i];" % d,
            "      i++;",
            "   }",
            "   return acc;",
            "}",
        ]
        arr = [s16(i * c + n) for i in range(8)]
        acc = a * 1000 + b
        for v in arr:
            acc = s32(acc * d + v)
        self.value = acc
        self.long = True

    # A switch with fall-through and default over several arguments.
    def make1(self):
        k, (a, b, c, d), n = self.k, self.c, self.arg
        self.lines = [
            "int f%d(int n)" % k,
            "{",
            "   int r;",
            "   int t;",
            "   t = 0;",
            "   for (r = 0; r < n + 5; r++) {",
            "      switch ((r + n) % 5) {",
            "      case 0:",
            "         t += %d;" % a,
            "         break;",
            "      case 1:",
            "         t -= %d;" % b,
            "      case 2:",
            "         t = t * %d;" % c,
            "         break;",
            "      case 3:",
            "         continue;",
            "      default:",
            "         t = t - r * %d;" % d,
            "      }",
            "      t++;",
            "   }",
            "   return t;",
            "}",
        ]
        t = 0
        for r in range(n + 5):
            m = (r + n) % 5
            if m == 3:
                continue
            if m == 0:
                t = s16(t + a)
            elif m in (1, 2):
                if m == 1:
                    t = s16(t - b)
                t = s16(t * c)
            else:
                t = s16(t - r * d)
            t = s16(t + 1)
        self.value = t
        self.long = False

    # Recursion.
    def make2(self):
        k, (a, b, c, d), n = self.k, self.c, self.arg
        self.lines = [
            "int f%d(int n)" % k,
            "{",
            "   if (n <= 0)",
            "      return %d;" % a,
            "   if (n & 1)",
            "      return n * %d + f%d(n - 1);" % (b, k),
            "   return f%d(n - 1) - %d;" % (k, c),
            "}",
        ]

        def f(m):
            if m <= 0:
                return a
            if m & 1:
                return s16(m * b + f(m - 1))
            return s16(f(m - 1) - c)

        self.value = f(n + d)
        self.arg = n + d
        self.long = False

    # A structure reached through a pointer, with an array member.
    def make3(self):
        k, (a, b, c, d), n = self.k, self.c, self.arg
        self.lines = [
            "struct rec s%d;" % k,
            "int f%d(int n)" % k,
            "{",
            "   struct rec *p;",
            "   int j, a, b;",
            "   long w;",
            "   int *q;",
            "   p = &s%d;" % k,
            "   q = p->v;",
            "   a = n + %d;" % a,
            "   b = a * %d;" % b,
            "   p->a = a;",
            "   p->b = b;",
            "   w = (long)b * %d;" % (c * 100),
            "   p->c = w;",
            "   for (j = 0; j < 4; j++)",
            "      q[j] = a - j * %d;" % d,
            "   p->tag = 'a' + n % 26;",
            "   w = p->c;",
            "   j = (int)(w % 1000);",
            "   return p->a + p->b + j + p->v[3] + p->tag;",
            "}",
        ]
        pa = s16(n + a)
        pb = s16(pa * b)
        pc = s32(pb * c * 100)
        v3 = s16(pa - 3 * d)
        tag = (ord('a') + n % 26) & 0xFF
        self.value = s16(pa + pb + s16(cmod(pc, 1000)) + v3 + tag)
        self.long = False

    # Long division and remainder in a do loop.
    def make4(self):
        k, (a, b, c, d), n = self.k, self.c, self.arg
        x = a * 100000 + b * 1000 + c * n
        self.lines = [
            "long f%d(long x)" % k,
            "{",
            "   long r;",
            "   int k;",
            "   r = 0;",
            "   k = 0;",
            "   do {",
            "      r += x % 10;",
            "      x /= 10;",
            "      k++;",
            "   } while (x != 0);",
            "   return r * %d + k;" % d,
            "}",
        ]
        r = 0
        kk = 0
        v = x
        while True:
            r += v % 10
            v //= 10
            kk += 1
            if v == 0:
                break
        self.value = s32(r * d + kk)
        self.arg = "%dL" % x
        self.long = True

    # Two-dimensional arrays, unsigned chars and shifts.
    def make5(self):
        k, (a, b, c, d), n = self.k, self.c, self.arg
        self.lines = [
            "unsigned char g%d[3][4];" % k,
            "int f%d(int n)" % k,
            "{",
            "   int i, j, s;",
            "   for (i = 0; i < 3; i++)",
            "      for (j = 0; j < 4; j++)",
            "         g%d[i][j] = i * %d + j * %d + n;" % (k, a, b),
            "   s = 0;",
            "   for (i = 0; i < 3; i++) {",
            "      j = 0;",
            "      while (1) {",
            "         if (j == 4)",
            "            break;",
            "         s = s + (g%d[i][j] << 1) - (g%d[i][j] >> 2);" % (k, k),
            "         j++;",
            "      }",
            "   }",
            "   return s ^ %d;" % (c * d),
            "}",
        ]
        s = 0
        for i in range(3):
            for j in range(4):
                g = (i * a + j * b + n) & 0xFF
                s = s16(s + (g << 1) - (g >> 2))
        self.value = s16(s ^ (c * d))
        self.long = False


PRELUDE = [
    "/* A long plain C program (made by scripts/gen_big_program.py): structures,",
    "   arrays, loops, switch, recursion and long arithmetic; every function's",
    "   result is printed. */",
    "int dkPutc();",
    "struct rec { int a; int b; long c; char tag; int v[4]; };",
    "void putl(long v)",
    "{",
    "   if (v < 0) {",
    "      dkPutc('-');",
    "      v = -v;",
    "   }",
    "   if (v >= 10)",
    "      putl(v / 10);",
    "   dkPutc('0' + (int)(v % 10));",
    "}",
    "void show(int k, long v)",
    "{",
    "   putl(k);",
    "   dkPutc(':');",
    "   putl(v);",
    "   dkPutc('\\n');",
    "}",
]


def generate():
    rnd = random.Random(SEED)
    blocks = [Block(k, rnd) for k in range(BLOCKS)]
    lines = list(PRELUDE)
    for b in blocks:
        lines.extend(b.lines)
    # main calls the functions in groups so that no function grows too long.
    groups = [blocks[i:i + 25] for i in range(0, len(blocks), 25)]
    for gi, group in enumerate(groups):
        lines.append("void run%d()" % gi)
        lines.append("{")
        for b in group:
            lines.append("   o%d.value = f%d(%s);" % (b.k, b.k, b.arg))
            lines.append("   show(%d, o%d.value);" % (b.k, b.k))
        lines.append("}")
    lines.append("main()")
    lines.append("{")
    for gi in range(len(groups)):
        lines.append("   run%d();" % gi)
    lines.append("}")
    expected = "".join("%d:%d\n" % (b.k, b.value) for b in blocks)
    return lines, expected


# The same lines with one error on each statement line inside a function.
def make_errors(lines):
    out = []
    inside = 0
    for line in lines:
        body = line.strip()
        # A function body opens with a brace alone on its line.
        if not inside and body != "{":
            out.append(line)
            continue
        if inside and body.endswith(";") and not body.startswith(("int ", "long ", "struct ", "unsigned ")):
            if body.startswith(("break", "continue")):
                out.append(line.replace(body, body[:-1] + " 1;"))
            elif body.startswith("return"):
                out.append(line[:-1] + " )" + ";")
            elif "=" in body and not body.startswith("for"):
                pos = line.index("=")
                out.append(line[:pos + 1] + " nowhere +" + line[pos + 1:])
            else:
                out.append(line[:-1] + " junk;")
        else:
            out.append(line)
        inside += body.count("{") - body.count("}")
    return out


def main():
    lines, expected = generate()
    with open("tests/programs/big_program.c", "w") as f:
        f.write("\n".join(lines) + "\n")
    with open("tests/programs/big_program.expected", "w") as f:
        f.write(expected)
    sys.stdout.write("%d lines\n" % len(lines))
    if len(sys.argv) == 3 and sys.argv[1] == "--errors":
        err = make_errors(lines)
        with open(sys.argv[2], "w") as f:
            f.write("\n".join(err) + "\n")
        sys.stdout.write("%s: %d lines with an error\n" % (sys.argv[2], sum(a != b for a, b in zip(lines, err))))


if __name__ == "__main__":
    main()
