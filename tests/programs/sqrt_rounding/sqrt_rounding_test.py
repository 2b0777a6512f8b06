"""sqrt of the target's math library is correctly rounded: sqrt_bits.c runs on
the simulated processor and prints the bits of each argument and its root;
the host computes the correctly rounded root of each (in double precision,
whose 53 bits round a square root of a float once more without error) and
every line must match it, a NaN for a NaN.

usage: sqrt_rounding_test.py VEKSTAGE CPU SOURCE
"""
import math
import struct
import subprocess
import sys

STAGE, CPU, SOURCE = sys.argv[1:4]


def to_float(bits):
    return struct.unpack('<f', struct.pack('<I', bits))[0]


def to_bits(value):
    return struct.unpack('<I', struct.pack('<f', value))[0]


def is_nan(bits):
    return (bits & 0x7F800000) == 0x7F800000 and (bits & 0x007FFFFF) != 0


def reference(bits):
    """The correctly rounded root's bits, or None for a NaN."""
    x = to_float(bits)
    if math.isnan(x) or x < 0:
        return None
    return to_bits(math.sqrt(x))  # sqrt(-0.0) is -0.0, sqrt(inf) inf


run = subprocess.run([STAGE, 'exec', '--cpu', CPU, SOURCE], capture_output=True, text=True)
if run.returncode != 0:
    sys.exit('exec failed (%d): %s' % (run.returncode, run.stderr))
lines = run.stdout.split('\n')[:-1]
wrong = []
for line in lines:
    argument, root = (int(word, 16) for word in line.split())
    expected = reference(argument)
    if (expected is None and not is_nan(root)) or (expected is not None and root != expected):
        wrong.append('sqrt(%08x) gave %08x, not %s' % (argument, root,
                                                       'a NaN' if expected is None else '%08x' % expected))
if len(lines) < 4000:
    wrong.append('only %d lines' % len(lines))
print('%d arguments, %d wrong' % (len(lines), len(wrong)))
for text in wrong[:20]:
    print(text)
sys.exit(1 if wrong else 0)
