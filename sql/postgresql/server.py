"""A PostgreSQL server of its own, for the regression suite and the
benchmark: a new cluster in a temporary folder, listening on 127.0.0.1 at
a free port only, stopped and removed at the end, also on failure.

    with Server(pg_config, install) as server:
        server.env      # PGHOST, PGPORT, PGUSER for psql and pg_regress

install(destdir) puts the extension under destdir (`make install
DESTDIR=...`): there, the server's share and library folders as pg_config
names them, in the server's temporary folder. The server
must find the extension there, and PostgreSQL 15 reads extensions only from
the share folder it computes from its own executable's place. So the
server's three programs (postgres, initdb, pg_ctl) are copied into the same
tree, whose share and library folders link to everything else of the
installed server's: the installed server is not changed.

PostgreSQL refuses to run as root. Started as root, the server runs as the
user QUORIN_PG_USER (default nobody), through runuser; its folder is the
only one it writes.
"""
import os
import pwd
import shutil
import signal
import socket
import subprocess
import tempfile
import time

PROGRAMS = ("postgres", "initdb", "pg_ctl")
SUPERUSER = "quorin"


def pg_config(program, option):
    return subprocess.run([program, option], check=True, capture_output=True,
                          text=True).stdout.strip()


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def link_missing(source, target):
    """Links every entry of source that target lacks; extension/ entry by entry."""
    os.makedirs(target, exist_ok=True)
    for name in sorted(os.listdir(source)):
        here = os.path.join(target, name)
        there = os.path.join(source, name)
        if name == "extension" and os.path.isdir(there):
            link_missing(there, here)
        elif not os.path.lexists(here):
            os.symlink(there, here)


def _raise_interrupt(signum, frame):
    raise KeyboardInterrupt(f"signal {signum}")


class Server:
    def __init__(self, pg_config_program, install, settings=()):
        self.pg_config = pg_config_program
        self.install = install
        self.settings = list(settings)
        self.user = None
        self.log = None
        self.watchdog = None
        self.folder = None
        self.started = False
        self.port = None

    def _as_server_user(self, command):
        if os.geteuid() != 0:
            return command
        return ["runuser", "-u", self.user, "--", *command]

    def _run(self, command, **kwargs):
        return subprocess.run(self._as_server_user(command), check=True, **kwargs)

    def __enter__(self):
        # A polite end (ctest's, ^C) stops the server too.
        signal.signal(signal.SIGTERM, _raise_interrupt)
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        self.user = os.environ.get("QUORIN_PG_USER", "nobody") if os.geteuid() == 0 else None
        os.umask(0o022)
        self.folder = tempfile.mkdtemp(prefix="quorin-pg-")
        os.chmod(self.folder, 0o755)
        self.destdir = os.path.join(self.folder, "install")
        self.install(self.destdir)
        bindir = pg_config(self.pg_config, "--bindir")
        tree_bin = self.destdir + bindir
        os.makedirs(tree_bin, exist_ok=True)
        for program in PROGRAMS:
            shutil.copy2(os.path.join(bindir, program), tree_bin)
        for option in ("--sharedir", "--pkglibdir"):
            folder = pg_config(self.pg_config, option)
            link_missing(folder, self.destdir + folder)

        # Should this process end without stopping the server (killed at a
        # test's time limit), a watchdog of its own session stops it and
        # removes the folder.
        stop = self._as_server_user([os.path.join(tree_bin, "pg_ctl"), "stop", "-m", "immediate",
                                     "-D", os.path.join(self.folder, "cluster", "data")])
        self.watchdog = subprocess.Popen(
            ["sh", "-c", 'pid=$1 folder=$2; shift 2; while kill -0 "$pid" 2>/dev/null; do sleep 1; '
             'done; "$@" >/dev/null 2>&1; rm -rf "$folder"', "watchdog", str(os.getpid()),
             self.folder, *stop],
            start_new_session=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)

        # The cluster's folder, the one folder the server writes.
        cluster = os.path.join(self.folder, "cluster")
        os.mkdir(cluster)
        if self.user is not None:
            entry = pwd.getpwnam(self.user)
            os.chown(cluster, entry.pw_uid, entry.pw_gid)
        data = os.path.join(cluster, "data")
        self.log = os.path.join(cluster, "server.log")

        self._run([os.path.join(tree_bin, "initdb"), "-D", data, "-U", SUPERUSER, "--auth=trust",
                   "--no-sync", "--encoding=UTF8", "--locale=C"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        options = ["-c listen_addresses=127.0.0.1", "-c unix_socket_directories=''",
                   "-c fsync=off", *("-c " + s for s in self.settings)]
        # A port another program took between the look and the start: try
        # another.
        for attempt in range(5):
            self.port = free_port()
            done = subprocess.run(
                self._as_server_user([os.path.join(tree_bin, "pg_ctl"), "start", "-w", "-t", "60",
                                      "-D", data, "-l", self.log, "-o",
                                      " ".join([f"-p {self.port}", *options])]),
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if done.returncode == 0:
                self.started = True
                break
            with open(self.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
            if "could not bind" not in text and "already in use" not in text:
                raise RuntimeError(f"the server did not start:\n{done.stderr}\n{text}")
        if not self.started:
            raise RuntimeError("the server found no free port")
        self.tree_bin = tree_bin
        self.data = data
        self.env = dict(os.environ, PGHOST="127.0.0.1", PGPORT=str(self.port), PGUSER=SUPERUSER,
                        PGDATABASE="postgres")

    def server_log(self):
        if self.log is None or not os.path.exists(self.log):
            return ""
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def __exit__(self, *exc):
        if self.started:
            # fast: roll back what is running, then stop.
            subprocess.run(self._as_server_user([os.path.join(self.tree_bin, "pg_ctl"), "stop",
                                                 "-w", "-t", "60", "-m", "fast", "-D", self.data]),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.started = False
            # Still there (a stop that hung): end it at once.
            deadline = time.monotonic() + 10
            while os.path.exists(os.path.join(self.data, "postmaster.pid")):
                if time.monotonic() > deadline:
                    subprocess.run(self._as_server_user([os.path.join(self.tree_bin, "pg_ctl"),
                                                         "stop", "-m", "immediate", "-D",
                                                         self.data]),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    break
                time.sleep(0.1)
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None
        if self.watchdog is not None:
            self.watchdog.kill()
            self.watchdog.wait()
            self.watchdog = None
        return False
