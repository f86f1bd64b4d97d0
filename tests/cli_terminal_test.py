#!/usr/bin/env python3
"""sumwarden-cli on a terminal, end to end: the real program on a pseudo-terminal, as a user runs
it, and Ctrl-C typed on that terminal.

Usage: cli_terminal_test.py PATH-TO-SUMWARDEN-CLI [unittest arguments]
"""
import errno
import fcntl
import hashlib
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time
import unicodedata
import unittest

PROGRAM = None
# Long enough for any machine: the tests wait for what they look for, never for a time.
PATIENCE = 300


def columns_of(text):
    """The terminal columns of text: two for a wide character."""
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in text)


def screen_lines(output):
    """The lines a terminal shows for output: a carriage return goes back to the line's start,
    and what follows overwrites what was there. One cell a character is enough here: the
    program erases a line with as many blanks as the line had columns."""
    lines, line, col = [], [], 0
    for c in output:
        if c == "\r":
            col = 0
        elif c == "\n":
            lines.append("".join(line).rstrip())
            line, col = [], 0
        else:
            if col < len(line):
                line[col] = c
            else:
                line.append(c)
            col += 1
    lines.append("".join(line).rstrip())
    return lines


def progress_draws(output):
    """Each text drawn from a line's start without a line end: the progress lines."""
    draws = []
    for piece in output.replace("\n", "\r").split("\r"):
        if "进度" in piece:
            draws.append(piece)
    return draws


class Terminal:
    """The program on a pseudo-terminal of cols columns, stdout there too unless stdout_path."""

    def __init__(self, args, cols=200, stdout_path=None, cwd=None):
        self.output = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(2, termios.TIOCSWINSZ, struct.pack("HHHH", 50, cols, 0, 0))
                if stdout_path:
                    out = os.open(stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
                    os.dup2(out, 1)
                if cwd:
                    os.chdir(cwd)
                os.execv(PROGRAM, [PROGRAM] + args)
            finally:
                os._exit(127)

    def text(self):
        return self.output.decode("utf-8", errors="replace")

    def read_until(self, done):
        """Reads until done(text so far) holds; False when the program ended first."""
        deadline = time.monotonic() + PATIENCE
        while not done(self.text()):
            if time.monotonic() > deadline or not self._read(deadline - time.monotonic()):
                return done(self.text())
        return True

    def finish(self):
        """Reads to the end and returns the exit status."""
        while self._read(PATIENCE):
            pass
        _, status = os.waitpid(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status)

    def type(self, data):
        os.write(self.fd, data)

    def _read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(timeout, 0))
        if not ready:
            return False
        try:
            data = os.read(self.fd, 65536)
        except OSError as e:
            if e.errno == errno.EIO:
                return False
            raise
        self.output += data
        return bool(data)


class CliTerminalTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.dir)

    def put(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def sparse(self, name, size):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as f:
            f.truncate(size)
        return path

    def check_list(self, huge_names):
        """A list of two small files (one matches, one differs), then huge sparse files that take
        long to read (listed with a value of nothing: they would differ)."""
        self.put("a.txt", b"abc")
        self.put("b.txt", b"abd")
        lines = [hashlib.md5(b"abc").hexdigest() + "  a.txt",
                 hashlib.md5(b"abc").hexdigest() + "  b.txt"]
        for name in huge_names:
            self.sparse(name, 64 << 30)
            lines.append("0" * 32 + "  " + name)
        return self.put("SUMS.md5", ("\n".join(lines) + "\n").encode())

    def assert_clean_lines(self, output, expected):
        """The result lines on the screen are the lines expected, nothing glued to them."""
        shown = [l for l in screen_lines(output) if "：" in l and "进度" not in l]
        glued = [l for l in screen_lines(output) if "：" in l and "进度" in l]
        self.assertEqual(glued, [])
        self.assertEqual(shown[:len(expected)], expected)

    # On a terminal, each result shows as it is decided; Ctrl-C leaves them on the screen, erases
    # the progress line and ends the program with status 130.
    def test_ctrl_c_during_a_check_keeps_the_lines_decided(self):
        huge = ["huge1.iso", "huge2.iso", "huge3.iso"]
        listed = self.check_list(huge)
        term = Terminal(["-c", listed])
        decided = lambda t: "a.txt：一致" in t and "b.txt：不一致" in t
        reading = lambda t: decided(t) and any(
            "huge1.iso" in d and "MB/s" in d for d in progress_draws(t))
        self.assertTrue(term.read_until(reading), term.text())
        term.type(b"\x03")
        self.assertEqual(term.finish(), 130, term.text())
        self.assert_clean_lines(term.text(), ["a.txt：一致", "b.txt：不一致"])
        # The progress line is erased: the last thing on the screen is no figure.
        self.assertNotIn("进度", screen_lines(term.text())[-1])

    # To a file, the lines may wait in a buffer: Ctrl-C still writes those decided.
    def test_ctrl_c_writes_the_lines_a_file_holds_back(self):
        listed = self.check_list(["huge1.iso", "huge2.iso"])
        out = os.path.join(self.dir, "out")
        term = Terminal(["-c", listed], stdout_path=out)
        # The progress names the first huge file once both small ones are decided.
        self.assertTrue(term.read_until(
            lambda t: any("huge1.iso" in d for d in progress_draws(t))), term.text())
        term.type(b"\x03")
        self.assertEqual(term.finish(), 130, term.text())
        with open(out, encoding="utf-8") as f:
            self.assertEqual(f.read(), "a.txt：一致\nb.txt：不一致\n")

    # The progress line of each mode names the file being read and the speed, cut to the
    # terminal's width by columns (a CJK character takes two), and never stays in front of a
    # line of the output.
    def test_progress_shows_name_and_speed_and_leaves_the_output_clean(self):
        name = "很长的文件名" * 8 + ".iso"
        self.sparse(name, 2 << 30)
        self.put("a.txt", b"abc")
        listed = self.put("SUMS.md5", (
            hashlib.md5(b"abc").hexdigest() + "  a.txt\n" + "0" * 32 + "  " + name + "\n" +
            hashlib.md5(b"abc").hexdigest() + "  a.txt\n").encode())
        cols = 60
        runs = [
            (["-c", listed], ["a.txt：一致", name + "：不一致", "a.txt：一致"]),
            (["--format=md5sum", "a.txt", name, "a.txt"],
             [hashlib.md5(b"abc").hexdigest() + "  a.txt"]),
            (["--no-time", "a.txt", name], ["文件名：a.txt"]),
        ]
        for args, expected in runs:
            with self.subTest(args=args[0]):
                term = Terminal(args, cols=cols, cwd=self.dir)
                status = term.finish()
                text = term.text()
                self.assertIn(status, (0, 1), text)
                draws = [d.rstrip() for d in progress_draws(text) if d.strip()]
                self.assertTrue(any("MB/s" in d for d in draws), draws[-3:])
                for d in draws:
                    self.assertLessEqual(columns_of(d), cols - 1, d)
                # The name, too long for the line, is cut at its start and keeps its end.
                self.assertTrue(any("..." in d and "名.iso" in d for d in draws), draws[-3:])
                lines = [l for l in screen_lines(text) if l]
                self.assertEqual([l for l in lines if "进度" in l], [])
                for line in expected:
                    self.assertIn(line, lines)

if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
