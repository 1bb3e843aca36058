"""The all-right run under `strace -f`: the program writes no file and talks to nobody but its X
server (and the session and accessibility buses, when there are any).

    /usr/bin/python3 strace_check.py LORVANTE_BINARY session-bus|no-session-bus

session-bus     a session bus runs, as on a desktop: the program may connect to it
no-session-bus  DBUS_SESSION_BUS_ADDRESS is unset, as in a bare X session: no bus to connect to

Checked over every process and thread strace follows, from the program's start to its exit:
  - no open/openat/openat2 with O_WRONLY, O_RDWR, O_CREAT or O_TRUNC, and no creat; no mkdir,
    unlink, rename, link, symlink or truncate that changed anything (a mkdir of a directory that is
    there already, EEXIST, changes nothing);
  - no socket but AF_UNIX ones, no bind or listen, and every connect goes to the X display's socket
    (by path or in the abstract namespace), or to the session bus, or to the accessibility bus;
  - no process started: no fork and no execve other than the program's own.
No path is excluded, not even /dev/null: the program has no reason to open anything for writing.
The session has a font cache of its own, up to date before the run (session.own_font_cache), so
that what fontconfig would do to a stale cache of the system's does not count against the program.
"""

import os
import re
import sys

import e2e
from session import check, main_guard, wait_for
from xsession import Program, Session

SYSCALLS = ("open,openat,openat2,creat,mkdir,mkdirat,unlink,unlinkat,rename,renameat,renameat2,"
            "link,linkat,symlink,symlinkat,truncate,socket,connect,bind,listen,execve,execveat,"
            "clone,clone3,fork,vfork")

WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC")
CHANGES = ("creat", "mkdir", "mkdirat", "unlink", "unlinkat", "rename", "renameat", "renameat2",
           "link", "linkat", "symlink", "symlinkat", "truncate")

LINE = re.compile(r"^(\d+) +(.*)$")
CALL = re.compile(r"^(\w+)\((.*)\) += (.*)$", re.S)
EXIT = re.compile(r"^\+\+\+ exited with (\d+) \+\+\+$")


def calls(trace):
    """(pid, name, arguments, result) of each system call, with the halves of interrupted ones
    joined, and (pid, '+++exit', status) for each process's end."""
    pending = {}
    for raw in trace.splitlines():
        m = LINE.match(raw)
        if not m:
            continue
        pid, rest = int(m.group(1)), m.group(2)
        if rest.endswith("<unfinished ...>"):
            pending[pid] = rest[: -len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"^<\.\.\. \w+ resumed>(.*)$", rest, re.S)
        if resumed:
            rest = pending.pop(pid, "") + resumed.group(1)
        exited = EXIT.match(rest)
        if exited:
            yield pid, "+++exit", "", exited.group(1)
            continue
        c = CALL.match(rest)
        if c:
            yield pid, c.group(1), c.group(2), c.group(3)


def allowed_sockets(session, bus_address):
    number = session.display.lstrip(":")
    paths = {f"/tmp/.X11-unix/X{number}", f"@/tmp/.X11-unix/X{number}"}
    for part in (bus_address or "").split(";"):
        for key, prefix in (("path", ""), ("abstract", "@")):
            m = re.search(rf"(?:^|[:,]){key}=([^,]+)", part)
            if m:
                paths.add(prefix + m.group(1))
    return paths


def a11y_socket(path, session):
    # The accessibility bus that at-spi-bus-launcher starts listens in the user's runtime directory.
    return path.startswith(os.path.join(session.runtime, "at-spi") + "/")


def problems(trace, session, bus_address):
    found = []
    allowed = allowed_sockets(session, bus_address)
    program = None
    threads = set()  # the program's own threads, the main one included
    names = {}
    for pid, name, args, result in calls(trace):
        who = "the program" if pid in threads else f"process {pid} ({names.get(pid, 'started by the program')})"
        if name in ("execve", "execveat"):
            path = re.match(r'^"([^"]*)"', args)
            path = path.group(1) if path else args
            if program is None and result.startswith("0"):
                program = pid
                threads.add(pid)
                continue
            names[pid] = path
            if result.startswith("0"):
                found.append(f"{who} ran {path}")
            continue
        if name in ("clone", "clone3", "fork", "vfork"):
            child = re.search(r"(\d+)\s*$", result) or re.search(r"parent_tid=\[(\d+)\]", args)
            if child and "CLONE_THREAD" in args and pid in threads:
                threads.add(int(child.group(1)))
            elif child and not result.startswith("-"):
                found.append(f"{who} started process {child.group(1)} ({name})")
            continue
        if name == "+++exit":
            continue
        if name in ("open", "openat", "openat2"):
            path = re.search(r'"([^"]*)"', args)
            flags = [f for f in WRITE_FLAGS if re.search(rf"\b{f}\b", args)]
            if flags:
                found.append(f"{who} opened {path.group(1) if path else args} with {'|'.join(flags)} (= {result})")
            continue
        if name in CHANGES:
            if name == "creat" or result.split()[0] == "0":
                found.append(f"{who} called {name}({args}) = {result}")
            continue
        if name == "socket":
            if not args.startswith("AF_UNIX"):
                found.append(f"{who} made a socket {args} = {result}")
            continue
        if name == "connect":
            m = re.search(r'sun_path=(@?)"([^"]*)"', args)
            target = (m.group(1) + m.group(2)) if m else None
            if target is None:
                found.append(f"{who} connected a socket not of the Unix family: connect({args})")
            elif target not in allowed and not a11y_socket(target, session):
                found.append(f"{who} connected to {target}")
            continue
        if name in ("bind", "listen"):
            found.append(f"{who} called {name}({args}) = {result}")
    if program is None:
        found.append("the trace does not show the program starting")
    return found


def program_exit(trace):
    """The exit status of the traced program (the first process in the trace), or None."""
    first = None
    for pid, name, _, result in calls(trace):
        if first is None:
            first = pid
        if name == "+++exit" and pid == first:
            return int(result)
    return None


def run(binary, variant):
    with Session(bus="own" if variant == "session-bus" else None) as session:
        bus_address = session.env.get("DBUS_SESSION_BUS_ADDRESS")
        session.own_font_cache()
        trace_path = os.path.join(session.home, "trace.txt")
        strace = ["strace", "-f", "-q", "-s", "512", "-o", trace_path, "-e", f"trace={SYSCALLS}"]
        program = Program(session, binary, prefix=strace)
        e2e.drive(session, "all-right")

        def read_trace():
            with open(trace_path, encoding="utf-8", errors="replace") as f:
                return f.read()

        # strace ends when every process it follows has ended: one the program left running would
        # keep it waiting, so the program's own end is read from the trace.
        status = wait_for(lambda: (lambda s: None if s is None else (s,))(program_exit(read_trace())),
                          "the program's exit in the trace")[0]
        trace = read_trace()
        check(status == 0, f"exit status {status}, not 0; standard error: {program.stderr()!r}")
        found = problems(trace, session, bus_address)
        if program.process.poll() is None:
            found.append("processes the program started were still running when it had ended")
        check(not found, "under strace:\n  " + "\n  ".join(found))


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("session-bus", "no-session-bus"):
        raise SystemExit(__doc__)
    return main_guard(lambda: run(sys.argv[1], sys.argv[2]))


if __name__ == "__main__":
    sys.exit(main())
