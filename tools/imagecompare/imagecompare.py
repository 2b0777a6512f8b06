#!/usr/bin/env python3
"""Image comparison: compiles a corpus with a reference stage tool and a new one
and compares every output byte for byte; prints each difference and a closing
line `imagecompare: N same, M different`.

    imagecompare.py --ref PATH --new PATH [--seeds FROM-TO] [--cpus quendle,z180]
                    [--jobs N] [--speedprogram PATH] [--only-seeds]

The corpus: examples/*.c, tests/programs/*.c, the generated program of the
compile speed measurements (10,000 lines on the Quendle, 7,000 on the Z180,
printed by vekspeedprogram, by default beside the new stage tool) and the
difftest generator's programs of the seeds. Each program is compiled on each
processor with a stopped clock (`compile --epoch 0`: binary image, HEX, map,
listing, debug points; exit status, diagnostics and summary but its time line)
and listed with `compile --asm`. The new stage tool compiles each program twice
in a row, so that a second compile that reuses what the first one kept
(a cache) is compared too; both tools get a fresh cache folder of their own.
Exit status 1 when anything differs.
"""
import argparse
import concurrent.futures
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'tools', 'difftest'))
import generate  # noqa: E402

SPEED_LINES = {'quendle': 10000, 'z180': 7000}
TIMEOUT = 300


def seed_range(text):
    lo, _, hi = text.partition('-')
    lo, hi = int(lo), int(hi or lo)
    if hi < lo:
        raise argparse.ArgumentTypeError('empty seed range ' + text)
    return range(lo, hi + 1)


def run(command, env):
    p = subprocess.run(command, capture_output=True, timeout=TIMEOUT, env=env)
    out = [line for line in p.stdout.split(b'\n') if not line.startswith(b'time ')]
    return p.returncode, b'\n'.join(out), p.stderr


def outputs(tool, cpu, source, out_dir, env):
    """{name: bytes} of everything one compile gave: its files and its texts,
    with the folders of the tool (its target files) and of the output
    replaced by fixed names."""
    os.makedirs(out_dir)
    status, out, err = run([tool, 'compile', '--cpu', cpu, '--epoch', '0', '--out', out_dir, source], env)
    result = {'compile status': str(status).encode(), 'compile stdout': out, 'compile stderr': err}
    for name in sorted(os.listdir(out_dir)):
        with open(os.path.join(out_dir, name), 'rb') as f:
            result['file ' + name] = f.read()
    status, out, err = run([tool, 'compile', '--asm', '--cpu', cpu, source], env)
    result.update({'asm status': str(status).encode(), 'asm stdout': out, 'asm stderr': err})
    folders = [(os.path.dirname(tool).encode(), b'<tool>'), (out_dir.encode(), b'<out>')]
    for name, data in result.items():
        for folder, fixed in folders:
            data = data.replace(folder, fixed)
        result[name] = data
    return result


def differences(expected, got):
    """Names of the outputs that differ (or that only one side has)."""
    return [name for name in sorted(set(expected) | set(got)) if expected.get(name) != got.get(name)]


def compare(job, args, work):
    label, cpu, source = job
    base = os.path.join(work, '%s.%s' % (label.replace('/', '_'), cpu))
    ref = outputs(args.ref, cpu, source, base + '.ref', args.ref_env)
    found = []
    for attempt in (1, 2):
        new = outputs(args.new, cpu, source, base + '.new%d' % attempt, args.new_env)
        found += ['%s (compile %d)' % (name, attempt) for name in differences(ref, new)]
    shutil.rmtree(base + '.ref', ignore_errors=True)
    for attempt in (1, 2):
        shutil.rmtree(base + '.new%d' % attempt, ignore_errors=True)
    return label, cpu, found


def corpus(args, work):
    jobs = []
    files = []
    if not args.only_seeds:
        files = sorted(glob.glob(os.path.join(ROOT, 'examples', '*.c')) +
                       glob.glob(os.path.join(ROOT, 'tests', 'programs', '*.c')))
    for cpu in args.cpus:
        for path in files:
            jobs.append((os.path.relpath(path, ROOT), cpu, path))
        if not args.only_seeds:
            path = os.path.join(work, 'speed_%s.c' % cpu)
            with open(path, 'wb') as f:
                f.write(subprocess.run([args.speedprogram, cpu, str(SPEED_LINES[cpu])], check=True,
                                       capture_output=True).stdout)
            jobs.append(('speed program', cpu, path))
        for seed in args.seeds:
            path = os.path.join(work, 'seed%d.c' % seed)
            if not os.path.exists(path):
                with open(path, 'w') as f:
                    f.write(generate.generate(seed))
            jobs.append(('seed %d' % seed, cpu, path))
    return jobs


def tool_env(work, name):
    env = dict(os.environ)
    env['XDG_CACHE_HOME'] = os.path.join(work, 'cache-' + name)
    return env


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--ref', required=True, help='the reference stage tool')
    ap.add_argument('--new', required=True, help='the stage tool compared with it')
    ap.add_argument('--seeds', type=seed_range, default=seed_range('1-200'))
    ap.add_argument('--cpus', default='quendle,z180')
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--speedprogram', help='vekspeedprogram (default: beside the new stage tool)')
    ap.add_argument('--only-seeds', action='store_true', help='only the difftest generator\'s programs')
    args = ap.parse_args()
    args.cpus = args.cpus.split(',')
    args.ref, args.new = os.path.abspath(args.ref), os.path.abspath(args.new)
    if not args.speedprogram:
        args.speedprogram = os.path.join(os.path.dirname(args.new), 'vekspeedprogram')

    same = different = 0
    with tempfile.TemporaryDirectory(prefix='imagecompare') as work:
        args.ref_env, args.new_env = tool_env(work, 'ref'), tool_env(work, 'new')
        jobs = corpus(args, work)
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for label, cpu, found in pool.map(lambda job: compare(job, args, work), jobs):
                if found:
                    different += 1
                    print('%s on %s: %s' % (label, cpu, ', '.join(found)), flush=True)
                else:
                    same += 1
    print('imagecompare: %d same, %d different' % (same, different))
    return 1 if different else 0


if __name__ == '__main__':
    sys.exit(main())
