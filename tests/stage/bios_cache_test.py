"""The kept BIOS image step seen from the stage tool: every output file of a
build is the same without the cache, with an empty one and with the entry the
first build left; a cut, damaged or foreign entry is refused and made again;
a cache folder that cannot be written only costs the time; and an entry that
is taken is really used (an entry whose bytes were changed, with its check
made again, changes the image).

usage: bios_cache_test.py VEKSTAGE SCRATCH
"""
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
STAGE, SCRATCH = sys.argv[1], sys.argv[2]
PROGRAMS = [os.path.join(HERE, 'hello.c'), os.path.join(ROOT, 'examples', 'float.c')]
failures = []


def check(name, condition, detail):
    if not condition:
        failures.append('%s: %s' % (name, detail))


def fresh(*parts):
    path = os.path.join(SCRATCH, *parts)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def build(program, cpu, cache, extra=()):
    """{name: bytes} of the build's files and its report (without the time
    line), its output folder named alike in every build."""
    env = {k: v for k, v in os.environ.items() if k != 'VEK_NO_CACHE'}
    env['XDG_CACHE_HOME'] = cache
    out = fresh('out')
    p = subprocess.run([STAGE, 'compile', '--cpu', cpu, '--epoch', '0', '--out', out] + list(extra) + [program],
                       capture_output=True, env=env, timeout=300)
    result = {'status': str(p.returncode).encode(),
              'stdout': b'\n'.join(l for l in p.stdout.split(b'\n') if not l.startswith(b'time ')),
              'stderr': p.stderr}
    for name in sorted(os.listdir(out)):
        with open(os.path.join(out, name), 'rb') as f:
            result['file ' + name] = f.read()
    return {k: v.replace(out.encode(), b'<out>') for k, v in result.items()}


def differences(a, b):
    return [k for k in sorted(set(a) | set(b)) if a.get(k) != b.get(k)]


def entries(cache):
    folder = os.path.join(cache, 'vek')
    if not os.path.isdir(folder):
        return {}
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), 'rb') as f:
            found[name] = f.read()
    return found


def entry_check(data):
    """The cache's hash: eight bytes a step, little-endian, after the length."""
    mask = (1 << 64) - 1

    def mix(h, word):
        word = (word * 0xBF58476D1CE4E5B9) & mask
        word ^= word >> 31
        return ((h ^ word) * 0x9E3779B97F4A7C15) & mask

    h = mix(0x6A09E667F3BCC908, len(data))
    for at in range(0, len(data), 8):
        h = mix(h, int.from_bytes(data[at:at + 8], 'little'))
    h ^= h >> 33
    h = (h * 0xFF51AFD7ED558CCD) & mask
    h ^= h >> 33
    h = (h * 0xC4CEB9FE1A85EC53) & mask
    return h ^ (h >> 33)


def rechecked(entry):
    """The entry with its check made again over its body."""
    magic, _, rest = entry.partition(b'\n')
    body = rest[17:]
    return magic + b'\n' + (b'%016x' % entry_check(body)) + b'\n' + body


# Images the same with and without the cache, cold and warm, on both processors.
for cpu in ['quendle', 'z180']:
    for program in PROGRAMS:
        name = '%s on %s' % (os.path.basename(program), cpu)
        cache = fresh('cache', cpu)
        plain = build(program, cpu, cache, ['--no-cache'])
        check(name + ' --no-cache', plain['status'] == b'0', plain['stderr'])
        check(name + ' --no-cache', entries(cache) == {}, 'wrote %s' % list(entries(cache)))
        cold = build(program, cpu, cache)
        kept = entries(cache)
        check(name + ' cold', len(kept) == 1, 'entries %s' % list(kept))
        warm = build(program, cpu, cache)
        check(name + ' cold', differences(plain, cold) == [], differences(plain, cold))
        check(name + ' warm', differences(plain, warm) == [], differences(plain, warm))
        check(name + ' warm', entries(cache) == kept, 'the entry changed')

# A bad entry is refused, the build is as without the cache, and the entry is
# made again.
program, cpu = PROGRAMS[0], 'quendle'
cache = fresh('cache', 'bad')
plain = build(program, cpu, cache, ['--no-cache'])
build(program, cpu, cache)
(good_name, good), = entries(cache).items()
foreign_cache = fresh('cache', 'foreign')
build(program, 'z180', foreign_cache)
(_, foreign), = entries(foreign_cache).items()
damaged = bytearray(good)
damaged[len(damaged) // 2] ^= 0x01
BAD = [
    ('empty', b''),
    ('cut in half', good[:len(good) // 2]),
    ('last byte missing', good[:-1]),
    ('one bit changed', bytes(damaged)),
    ('another key', foreign),
    ('no entry at all', b'\x00' * 64),
]
for label, bad in BAD:
    with open(os.path.join(cache, 'vek', good_name), 'wb') as f:
        f.write(bad)
    got = build(program, cpu, cache)
    check('entry ' + label, differences(plain, got) == [], differences(plain, got))
    check('entry ' + label, entries(cache) == {good_name: good}, 'not made again')

# An entry that is taken is used: a changed block byte with a good check
# changes the image.
block = good.rfind(b'\ndata ')
colon = good.index(b':', block)
changed = bytearray(good)
changed[colon + 1] ^= 0xFF
with open(os.path.join(cache, 'vek', good_name), 'wb') as f:
    f.write(rechecked(bytes(changed)))
got = build(program, cpu, cache)
check('used entry', got.get('file hello.BIN') != plain.get('file hello.BIN'), 'the image did not change')

# Each input of the step on a copy of the stage tool with its target files: a
# changed BIOS or library directory makes a new entry; a step that reads the
# clock or imports a file keeps none; the files are those of a build without
# the cache every time.
STAGE_ORIGINAL = STAGE
tool_dir = os.path.dirname(os.path.abspath(STAGE))
TARGET_FILES = ['Lib.dir', 'default.h', 'lib', 'bios', 'vek-english.so']


def copied_tool():
    folder = fresh('tool')
    shutil.copy2(STAGE_ORIGINAL, folder)
    for name in TARGET_FILES:
        source = os.path.join(tool_dir, name)
        if os.path.isdir(source):
            shutil.copytree(source, os.path.join(folder, name))
        else:
            shutil.copy2(source, folder)
    return folder


def append(path, text):
    with open(path, 'ab') as f:
        f.write(text)


INPUTS = [
    ('BIOS text', 1, lambda t: append(os.path.join(t, 'bios', 'QuendleBios.c'), b'\nint bios_extra;\n')),
    ('library directory', 1, lambda t: append(os.path.join(t, 'Lib.dir'), b'* one more line\n')),
    ('clock read', 0, lambda t: append(os.path.join(t, 'bios', 'QuendleBios.c'), b'\nchar bios_day[] = __DATE__;\n')),
    ('imported file', 0, lambda t: (append(os.path.join(t, 'blob.bin'), b'\x01\x02\x03'),
                                    append(os.path.join(t, 'bios', 'QuendleBios.c'),
                                           b'\n#ximport "blob.bin" bios_blob\n'))),
]
cache = fresh('cache', 'inputs')
for label, made, change in INPUTS:
    folder = copied_tool()
    STAGE = os.path.join(folder, os.path.basename(STAGE_ORIGINAL))
    build(program, cpu, cache)
    before = len(entries(cache))
    change(folder)
    got = build(program, cpu, cache)
    plain = build(program, cpu, cache, ['--no-cache'])
    check('input ' + label, plain['status'] == b'0', plain['stderr'])
    check('input ' + label, differences(plain, got) == [], differences(plain, got))
    check('input ' + label, len(entries(cache)) == before + made,
          '%d entries after %d, not %d more' % (len(entries(cache)), before, made))
STAGE = STAGE_ORIGINAL
plain = build(program, cpu, cache, ['--no-cache'])

# A cache folder that cannot be made: the build goes on as without one.
blocked = fresh('cache', 'blocked')
with open(os.path.join(blocked, 'vek'), 'wb') as f:
    f.write(b'a file where the folder would be')
got = build(program, cpu, blocked)
check('blocked folder', differences(plain, got) == [], differences(plain, got))

for failure in failures:
    print('FAIL', failure)
print('%d passed, %d failed' % (1 if not failures else 0, len(failures)))
sys.exit(1 if failures else 0)
