"""The command lines that the README and the user guide give as examples run as
written, from the top folder of the sources, and end with status 0.

A command line is an indented code line, or an inline code span, that starts
with `vekstage` (a `printf '...' |` before it is its standard input). Synopses
(capital placeholders, [options]) are no examples and are not run. A line that
needs what a test machine lacks (a serial device, a remote host, a broadcast,
a file of the user's that the guide does not ship) is left out and printed
with the reason. `vekstage board --tcp PORT ... &` starts a simulated board on
a free port for the lines after it on the same page, which name the port.

usage: guide_commands_test.py VEKSTAGE_FOLDER SOURCES SCRATCH
"""
import os
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import time

BIN, SOURCES, SCRATCH = (os.path.abspath(a) for a in sys.argv[1:4])
PAGES = ['README.md'] + sorted(os.path.join('docs', p) for p in os.listdir(os.path.join(SOURCES, 'docs'))
                               if p.endswith('.md'))
COMMAND = re.compile(r"^(?:printf '[^']*' \| )?vekstage \S")
CODE_LINE = re.compile(r'^ {4,}(\S.*)$')
INLINE_SPAN = re.compile(r'`([^`]+)`')
PLACEHOLDER = re.compile(r'\b[A-Z][A-Z_]+\b|\[|\.\.\.')
OPERAND_FILE = re.compile(r'\.(c|txt|vkp|phrase|asm|hex|vks|lib)$')
LOCAL_HOSTS = ('127.0.0.1', 'localhost', '[::1]')
TIME_LIMIT = 120


def command_lines(page):
    """(line number, command) of each example command on a page, in order."""
    found = []
    in_fence = False
    with open(os.path.join(SOURCES, page), encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            if line.lstrip().startswith('```'):
                in_fence = not in_fence
                continue
            code = CODE_LINE.match(line.rstrip('\n'))
            texts = [code.group(1)] if code or in_fence else INLINE_SPAN.findall(line)
            if in_fence and not code:
                texts = [line.strip()]
            for text in texts:
                text = re.sub(r'\s+#\s.*$', '', text).strip()
                if COMMAND.match(text):
                    found.append((number, text))
    return found


def is_example(words):
    """A whole command: it names a file to work on, or starts a board in the background."""
    if words[1] == 'board':
        return words[-1] == '&' and '--tcp' in words[:-2]
    return any(OPERAND_FILE.search(word) for word in words[2:])


def reason_left_out(words):
    """Why a command cannot run on a test machine, or None."""
    if '--serial' in words:
        return 'needs a serial device'
    if '--pty' in words:
        return 'serves a pseudo-terminal until stopped'
    if '--tcp' in words:
        host = words[words.index('--tcp') + 1]
        if words[1] != 'board' and not host.startswith(LOCAL_HOSTS):
            return 'needs a board on the network'
    for word in words[2:]:
        if OPERAND_FILE.search(word) and not os.path.exists(os.path.join(SOURCES, word)):
            return "names the user's own file %s" % word
    return None


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def wait_for_port(port, board):
    deadline = time.monotonic() + TIME_LIMIT
    while time.monotonic() < deadline and board.poll() is None:
        try:
            with socket.create_connection(('127.0.0.1', port), timeout=1):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def environment():
    env = dict(os.environ)
    env['PATH'] = BIN + os.pathsep + env.get('PATH', '')
    env['XDG_CACHE_HOME'] = os.path.join(SCRATCH, 'cache')
    return env


def run_page(page, failures, ran, left_out):
    boards = []
    ports = {}
    try:
        for number, text in command_lines(page):
            where = '%s:%d: %s' % (page, number, text)
            pipe, command = text.split(' | ', 1) if text.startswith('printf ') else (None, text)
            words = shlex.split(command)
            if PLACEHOLDER.search(command) or not is_example(words):
                continue
            reason = reason_left_out(words)
            if reason:
                left_out.append('%s (%s)' % (where, reason))
                continue
            for documented, actual in ports.items():
                command = command.replace(':%s' % documented, ':%d' % actual)
            if words[1] == 'board':
                documented = words[words.index('--tcp') + 1].rsplit(':', 1)[-1]
                ports[documented] = free_port()
                argv = shlex.split(command.rstrip('& '))
                argv[argv.index('--tcp') + 1] = str(ports[documented])
                board = subprocess.Popen(argv, cwd=SOURCES, env=environment(), stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE)
                boards.append(board)
                if not wait_for_port(ports[documented], board):
                    failures.append('%s: the board did not listen' % where)
                ran.append(where)
                continue
            started = time.monotonic()
            stdin = subprocess.run(pipe, shell=True, capture_output=True).stdout if pipe else b''
            try:
                p = subprocess.run(shlex.split(command), cwd=SOURCES, env=environment(), input=stdin,
                                   capture_output=True, timeout=TIME_LIMIT)
            except subprocess.TimeoutExpired:
                failures.append('%s: still running after %d s' % (where, TIME_LIMIT))
                continue
            ran.append(where)
            print('ran (%.1f s): %s' % (time.monotonic() - started, where), flush=True)
            if p.returncode != 0:
                failures.append('%s: status %d\n%s' % (where, p.returncode, p.stderr.decode('latin-1')[-2000:]))
    finally:
        for board in boards:
            board.send_signal(signal.SIGTERM)
            try:
                board.wait(timeout=30)
            except subprocess.TimeoutExpired:
                board.kill()


def main():
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(SCRATCH)
    failures, ran, left_out = [], [], []
    for page in PAGES:
        run_page(page, failures, ran, left_out)
    for line in left_out:
        print('left out: ' + line)
    if not ran:
        failures.append('no example command found in %s' % ', '.join(PAGES))
    for failure in failures:
        print('FAIL ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
