"""The first difference between the oracle's output and a VEK run."""

# A runaway program prints lines of any length: a report shows their start.
SHOWN = 80


def shown(line):
    return line if len(line) <= SHOWN else line[:SHOWN] + '... (%d characters)' % len(line)


def first_difference(expected, result):
    """None when the run printed what the oracle did and ended normally, else a text:
    the first differing output line with both values, or why the run stopped."""
    for n, want in enumerate(expected):
        if n >= len(result.lines):
            why = result.problem() or 'output ends'
            return 'line %d: expected "%s", got nothing (%s)' % (n + 1, want, why)
        if result.lines[n] != want:
            return 'line %d: expected "%s", got "%s"' % (n + 1, want, shown(result.lines[n]))
    if len(result.lines) > len(expected):
        return 'line %d: expected nothing, got "%s"' % (len(expected) + 1, shown(result.lines[len(expected)]))
    problem = result.problem()
    if problem:
        return 'after the last line: ' + problem
    return None
