"""Runs a program with the stage tool on one processor."""
import subprocess
import time

RUN_SECONDS = 120
MAX_CYCLES = 2000000000
# The run itself stops here (the rest of RUN_SECONDS is for the compile).
RUN_LIMIT_SECONDS = 90

# The stage tool's exit statuses that a run can end with.
STATUS_INPUT_ERRORS = 1     # compile errors
STATUS_RUN_ERROR = 4        # the program stopped with a run-time error
STATUS_LIMIT = 5            # the cycle or time limit

# A program whose code outgrows the processor's memory is refused with one of
# these errors: it says nothing about the code generated for it.
NO_ROOM_ERRORS = (' error 432: ', ' error 433: ', ' error 2070: ', ' error 2071: ', ' error 2072: ')


class VekResult:
    def __init__(self, status, lines, diagnostics):
        self.status, self.lines, self.diagnostics = status, lines, diagnostics

    def does_not_fit(self):
        """True when the compile stopped because the program does not fit."""
        return self.status == STATUS_INPUT_ERRORS and any(
            e in d for d in self.diagnostics for e in NO_ROOM_ERRORS)

    def problem(self):
        """A one-line reason when the run did not end normally, else None."""
        if self.status == 0:
            return None
        errors = [d for d in self.diagnostics if ' error ' in d or d.startswith('vekstage')]
        reason = errors[0] if errors else 'exit status %d' % self.status
        return 'status %d: %s' % (self.status, reason)


def run(vekstage, cpu, source_path):
    command = [vekstage, 'exec', '--cpu', cpu, '--max-cycles', str(MAX_CYCLES), '--timeout', str(RUN_LIMIT_SECONDS),
               source_path]
    for attempt in range(60):
        try:
            p = subprocess.run(command, capture_output=True, timeout=RUN_SECONDS)
            break
        except subprocess.TimeoutExpired:
            return VekResult(-1, [], ['vekstage: no end within %d s' % RUN_SECONDS])
        except OSError:   # the stage tool is being rebuilt: wait for the new one
            if attempt == 59:
                raise
            time.sleep(5)
    out = p.stdout.decode('latin-1')
    lines = out.split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    return VekResult(p.returncode, lines, p.stderr.decode('latin-1').splitlines())
