#!/usr/bin/env python3
"""Differential test: random programs (generate.py) run by VEK on each processor
and by the outside oracle (oracle.py); prints the first difference of each
failure and a closing line `difftest: N passed, M failed`.

    difftest.py --vekstage PATH [--seeds FROM-TO] [--cpus quendle,z180] [--jobs N]
                [--known FILE] [--keep DIR] [--cache DIR] [--forms LIST]

--forms names the generator's extra forms the programs may hold (generate.py;
default its DEFAULT_FORMS).

A seed listed in the known-failures file (`SEED CPU|* # fault`) that still fails
is counted as skipped; one that passes again is reported so that it can leave
the list. A program that does not fit a processor's memory is counted as
skipped too, and so is a program whose output differs from the optimised
oracle's when the oracle built without optimisation prints exactly VEK's output
(the oracle does not agree with itself). Exit status 1 when any run failed.
"""
import argparse
import concurrent.futures
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare  # noqa: E402
import generate  # noqa: E402
import oracle  # noqa: E402
import vek  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
NO_ROOM = 'no room'
ORACLE_SPLIT = 'the oracle\'s optimisation levels disagree'


def seed_range(text):
    lo, _, hi = text.partition('-')
    lo, hi = int(lo), int(hi or lo)
    if hi < lo:
        raise argparse.ArgumentTypeError('empty seed range ' + text)
    return range(lo, hi + 1)


def read_known(path):
    """{(seed, cpu)} of the known failures; cpu '*' stands for both."""
    known = set()
    if not path:
        return known
    with open(path) as f:
        for line in f:
            words = line.split('#', 1)[0].split()
            if len(words) >= 2:
                known.add((int(words[0]), words[1]))
    return known


def check_seed(seed, args, work):
    """[(cpu, difference or None)] for one seed; cpu None when the oracle failed,
    difference NO_ROOM when the program does not fit the processor."""
    path = os.path.join(work, 'seed%d.c' % seed)
    with open(path, 'w') as f:
        f.write(generate.generate(seed, args.forms))
    try:
        expected = oracle.cached_run(path, args.cache)
    except oracle.OracleError as e:
        return path, [(None, 'oracle: ' + str(e).replace('\n', ' | '))]
    results = []
    second_opinion = None
    for cpu in args.cpus:
        result = vek.run(args.vekstage, cpu, path)
        if result.does_not_fit():
            results.append((cpu, NO_ROOM))
            continue
        difference = compare.first_difference(expected, result)
        if difference is not None:
            if second_opinion is None:
                try:
                    second_opinion = oracle.unoptimised_run(path)
                except oracle.OracleError:
                    second_opinion = expected
            if second_opinion != expected and compare.first_difference(second_opinion, result) is None:
                difference = ORACLE_SPLIT
        results.append((cpu, difference))
    return path, results


def keep(path, seed, keep_dir):
    os.makedirs(keep_dir, exist_ok=True)
    target = os.path.join(keep_dir, 'seed%d.c' % seed)
    with open(path) as src, open(target, 'w') as dst:
        dst.write(src.read())


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--vekstage', required=True)
    ap.add_argument('--seeds', type=seed_range, default=seed_range('1-100'))
    ap.add_argument('--cpus', default='quendle,z180')
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 1)
    ap.add_argument('--known', help='file of known failing seeds')
    ap.add_argument('--keep', help='folder that receives each failing program')
    ap.add_argument('--cache', help='folder that keeps the oracle\'s outputs')
    ap.add_argument('--forms', type=generate.form_list, default=generate.DEFAULT_FORMS,
                    help='the generator\'s extra forms: a comma list, all or none')
    args = ap.parse_args()
    args.cpus = args.cpus.split(',')
    known = read_known(args.known)
    passed = failed = skipped = 0
    with tempfile.TemporaryDirectory(prefix='difftest-') as work, \
            concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [(seed, pool.submit(check_seed, seed, args, work)) for seed in args.seeds]
        for seed, future in futures:
            path, results = future.result()
            kept = False
            for cpu, difference in results:
                is_known = (seed, '*') in known or (seed, cpu) in known
                if difference is None:
                    passed += 1
                    if is_known:
                        print('seed %d %s: passes now; remove it from the known failures' % (seed, cpu))
                    continue
                if difference is NO_ROOM:
                    skipped += 1
                    print('seed %d %s: does not fit the processor\'s memory' % (seed, cpu))
                    continue
                if difference is ORACLE_SPLIT:
                    skipped += 1
                    print('seed %d %s: %s' % (seed, cpu, ORACLE_SPLIT))
                    continue
                if is_known:
                    skipped += 1
                    print('seed %d %s: known failure: %s' % (seed, cpu, difference))
                    continue
                failed += 1
                print('FAIL seed %d %s: %s' % (seed, cpu or 'oracle', difference))
                if args.keep and not kept:
                    keep(path, seed, args.keep)
                    kept = True
            sys.stdout.flush()
    print('difftest: %d passed, %d failed' % (passed, failed) + (', %d skipped' % skipped if skipped else ''))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
