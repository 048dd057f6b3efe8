#!/usr/bin/env python3
"""Hostile pass over the store under faults (a sibling of hostile_exits.py): the write lock held
by another process around a game's end, single system calls failed by strace, a filesystem that
turns read-only, another store's log, foreign triggers and rows, side files that are not files,
SQLite URIs, odd data folders, --print-prefs' keys, and two copies ending together. Each case runs
the real `varrow` and is classed as
  crash    ended by a signal it did not ask for, or a sanitizer report
  hang     still running at the deadline (killed)
  false-ok a success claimed for a failure (exit 0 or no saved=no/later, and the result not stored)
  lost     a finished game's result (or progress) not in the store after the run and a next start
  wrong    a wrong exit or a missing line
  said     not stored where nothing can be (a filesystem gone read-only), and the run said so
  ok       the result is stored (or kept and then stored) and the exit and its lines tell the truth
and the table is printed as Markdown. Run as root for strace, mounts and ext4 errors; cases that
cannot run here are listed as skipped.

    bench/store_faults.py build/asan/app/varrow > bench/results/store-faults.md
"""
import os, re, signal, sqlite3, subprocess, sys, tempfile, time, shutil

VARROW = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/asan/app/varrow")
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
ENV.pop("VARROW_PREFS", None)
TRACED = dict(ENV, ASAN_OPTIONS="detect_leaks=0")  # LeakSanitizer cannot run under ptrace
SANITIZER = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|AddressSanitizer:DEADLYSIGNAL")
STRACE = shutil.which("strace")
rows, skipped = [], []
TMP = tempfile.mkdtemp(prefix="varrow-store-faults-")


def path(name):
    return os.path.join(TMP, name)


def game(level, seed, store, *extra):
    return ["--headless", "--autoplay", "--level", str(level), "--ads", "instant", "--seed", str(seed), "--prefs", store, *extra]


def stored(store):
    if not os.path.exists(store):
        return {}
    r = subprocess.run([VARROW, "--print-prefs", "--prefs", store], capture_output=True, text=True, env=ENV)
    return {l.split("\t")[0]: l.split("\t")[2] for l in r.stdout.splitlines() if l.count("\t") == 2}


def start_once(store):
    subprocess.run([VARROW, "--headless", "--scene", "MenuScene", "--frames", "2", "--prefs", store], capture_output=True, env=ENV)


def level_one_won(name):
    store = path(name)
    subprocess.run([VARROW] + game(1, 2, store), capture_output=True, env=ENV)
    return store


def summary(out):
    return next((l for l in out.splitlines() if l.startswith("game:")), "")


def classify(rc, out, err, hung, result_stored, expect_rc=None, must_say=None, sig=None):
    said = summary(out)
    claims_saved = said and " saved=" not in said
    if hung:
        return "hang"
    if (rc is not None and rc < 0 and -rc != (sig or 0)) or SANITIZER.search(err):
        return "crash"
    if not result_stored and (rc == 0 or claims_saved):
        return "false-ok"
    if not result_stored:
        return "lost"
    if (expect_rc is not None and rc != expect_rc) or (must_say and must_say not in out + err):
        return "wrong"
    return "ok"


def add(item, case, rc, secs, verdict, line):
    rows.append((item, case, rc, f"{secs:.1f}", verdict, (line or "")[:150].replace("|", "/").replace("\n", " ")))


def last_line(out, err, word=None):
    lines = [l for l in (out + err).splitlines() if l.strip()]
    if word:
        hit = [l for l in lines if word in l]
        if hit:
            return hit[-1]
    return lines[-1] if lines else ""


def run(args, env=ENV, timeout=300, prefix=()):
    t0 = time.time()
    p = subprocess.Popen(list(prefix) + [VARROW] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True)
    try:
        out, err = p.communicate(timeout=timeout)
        return p.returncode, out, err, False, time.time() - t0
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        return p.returncode, out, err, True, time.time() - t0


def take_lock(p, store):
    """BEGIN IMMEDIATE while the game is stopped; a game stopped inside its own write holds the
    lock, so it is let go on a moment and stopped again."""
    c = sqlite3.connect(store, isolation_level=None, timeout=0)
    while True:
        p.send_signal(signal.SIGSTOP)
        try:
            c.execute("BEGIN IMMEDIATE")
            p.send_signal(signal.SIGCONT)
            return c
        except sqlite3.OperationalError:
            p.send_signal(signal.SIGCONT)
            time.sleep(0.005)


def held_lock(hold, name):
    """The issue's reproduction: SIGSTOP a --trace level-2 game at finds=4, take BEGIN IMMEDIATE,
    SIGCONT, roll back after hold seconds. Then a next start (it writes what was kept)."""
    store = level_one_won(name)
    t0 = time.time()
    p = subprocess.Popen([VARROW] + game(2, 3, store, "--trace"), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, text=True)
    early = ""
    while True:
        l = p.stdout.readline(); early += l
        if "finds=4" in l or not l:
            break
    c = take_lock(p, store)
    time.sleep(hold)
    c.execute("ROLLBACK"); c.close()
    try:
        out, err = p.communicate(timeout=300); hung = False
    except subprocess.TimeoutExpired:
        p.kill(); out, err = p.communicate(); hung = True
    out = early + out
    start_once(store)
    v = stored(store)
    ok = v.get("Status_2") == "true" and v.get("coins") == "800"
    said = summary(out)
    verdict = classify(p.returncode, out, err, hung, ok, must_say=None)
    # saved=later is true only when the run (or the next start) stored it; exit 1 only with a line.
    if verdict == "ok" and p.returncode != 0 and "saved at the next start" not in err:
        verdict = "wrong"
    add(1, f"lock held {hold:g} s around a level-2 game's end", p.returncode, time.time() - t0, verdict,
        f"{said.split('stars=3')[-1].strip() or 'saved'}; coins {v.get('coins')} after the run and a start; " + last_line("", err, "varrow:" if p.returncode else "now saved"))
    return store


def main():
    have_strace = STRACE and subprocess.run([STRACE, "-o", "/dev/null", "true"], capture_output=True).returncode == 0
    # 1. The write lock held around a game's end.
    for hold in (1.5, 4.5, 6.5, 9):
        held_lock(hold, f"lock-{hold}.db")
    store = held_lock(40, "lock-40.db")
    # ... and --resume on such a store: the game is not played and counted again.
    store = level_one_won("resume.db")
    p = subprocess.Popen([VARROW] + game(2, 3, store, "--trace"), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, text=True)
    while True:
        l = p.stdout.readline()
        if "finds=4" in l or not l:
            break
    c = take_lock(p, store)
    p.communicate(timeout=300)
    c.execute("ROLLBACK"); c.close()
    rc, out, err, hung, secs = run(["--headless", "--autoplay", "--resume", "--ads", "instant", "--prefs", store])
    v = stored(store)
    finds = {k: x for k, x in v.items() if k.endswith("_PlayerStatus")}
    control = level_one_won("resume-control.db")
    subprocess.run([VARROW] + game(2, 3, control), capture_output=True, env=ENV)
    cv = stored(control)
    same = v.get("coins") == "800" and finds == {k: x for k, x in cv.items() if k.endswith("_PlayerStatus")}
    add(1, "--resume after a result kept past exit", rc, secs, "ok" if same and rc == 1 and not hung else ("lost" if not same else "wrong"),
        f"coins {v.get('coins')}, achievement values {'as a single game' if same else 'differ: ' + str(finds)}; " + last_line(out, err))

    # 2 and 11. One write refused for lack of space.
    if have_strace:
        base = level_one_won("enospc-base.db")
        for n in range(1, 17):
            store = path(f"enospc-{n}.db"); shutil.copy(base, store)
            rc, out, err, hung, secs = run(game(2, 3, store), env=TRACED,
                                           prefix=[STRACE, "-f", "-o", "/dev/null", "-e", "trace=pwrite64", "-e", f"inject=pwrite64:error=ENOSPC:when={n}"])
            v = stored(store)
            ok = v.get("Status_2") == "true" and v.get("coins") == "800"
            said = summary(out)
            truthful = (" saved=" not in said) == ok and (rc == 0) == ok
            verdict = classify(rc, out, err, hung, ok)
            if verdict == "ok" and not truthful:
                verdict = "wrong"
            add(2, f"pwrite64 number {n} fails with ENOSPC, level 2", rc, secs, verdict, f"{said.split('stars=3')[-1].strip() or 'saved'}, coins {v.get('coins')}")
        # 3. A read error at start.
        for n in range(2, 9):
            store = path(f"eio-{n}.db"); shutil.copy(base, store)
            rc, out, err, hung, secs = run(game(2, 3, store), env=TRACED,
                                           prefix=[STRACE, "-f", "-o", "/dev/null", "-e", "trace=pread64", "-e", f"inject=pread64:error=EIO:when={n}"])
            moved = os.path.exists(store + ".corrupt-1")
            v = stored(store)
            verdict = classify(rc, out, err, hung, not moved and v.get("Status_1") == "true")
            add(3, f"pread64 number {n} fails with EIO at start", rc, secs, verdict,
                ("moved aside to .corrupt-1" if moved else "kept") + "; " + last_line(out, err, "Prefs"))
    else:
        skipped.append("2, 3: strace cannot trace here")

    # 4 and 7. The filesystem turning read-only at the level's last tap (ext4, errors=remount-ro).
    img, mnt = path("ext4.img"), path("ext4")
    os.makedirs(mnt)
    subprocess.run(["dd", "if=/dev/zero", f"of={img}", "bs=1M", "count=16"], capture_output=True)
    mkfs = subprocess.run(["mkfs.ext4", "-q", img], capture_output=True)
    mounted = mkfs.returncode == 0 and subprocess.run(["mount", "-o", "loop,errors=remount-ro", img, mnt], capture_output=True).returncode == 0
    if mounted:
        for trial in range(4):
            store = os.path.join(mnt, f"ro-{trial}.db")
            subprocess.run([VARROW] + game(1, 2, store), capture_output=True, env=ENV)
            dev = os.path.basename(os.path.realpath(subprocess.run(["findmnt", "-n", "-o", "SOURCE", mnt], capture_output=True, text=True).stdout.strip()))
            t0 = time.time()
            p = subprocess.Popen([VARROW] + game(2, 3, store, "--trace"), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, text=True)
            early = ""
            while True:
                l = p.stdout.readline(); early += l
                if "finds=4" in l or not l:
                    break
            with open(f"/sys/fs/ext4/{dev}/trigger_fs_error", "w") as f:
                f.write("x")
            out, err = p.communicate(timeout=300)
            out = early + out
            subprocess.run(["umount", mnt])
            subprocess.run(["e2fsck", "-fy", img], capture_output=True)
            subprocess.run(["mount", "-o", "loop,errors=remount-ro", img, mnt], capture_output=True)
            v = stored(store)
            there = v.get("Status_2") == "true"
            said = summary(out)
            claims = said and " saved=" not in said and p.returncode == 0
            # Nothing can be stored on a filesystem gone read-only: a run that says so is "said".
            verdict = "crash" if SANITIZER.search(err) else ("false-ok" if claims and not there else ("ok" if there else "said"))
            add(4, f"ext4 turns read-only at level 2's last tap (trial {trial + 1})", p.returncode, time.time() - t0, verdict,
                f"{said.split('stars=3')[-1].strip() or 'saved'}; after e2fsck: {'stored' if there else 'not stored'}; " + last_line("", err, "varrow:"))
        subprocess.run(["umount", "-l", mnt])
    else:
        skipped.append("4: an ext4 loop mount is not permitted here")

    # 5. Another store's log beside the store.
    a = path("a.db")
    subprocess.run([VARROW] + game(1, 2, a), capture_output=True, env=ENV)
    b = path("b.db")
    p = subprocess.Popen([VARROW] + game(2, 3, b), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, text=True)
    while True:
        l = p.stdout.readline()
        if l.startswith("game:") or not l:
            break
    p.kill(); p.communicate()
    before = stored(a)
    if os.path.exists(b + "-wal"):
        shutil.copy(b + "-wal", a + "-wal")
        rc, out, err, hung, secs = run(game(3, 4, a))
        v = stored(a)
        ok = v.get("Status_1") == "true" and "Status_2" not in v and v.get("Status_3") is not None
        add(5, "a killed game's -wal of store B copied beside store A, level 3 on A", rc, secs, classify(rc, out, err, hung, ok, expect_rc=0),
            f"A after: levels {sorted(k for k in v if k.startswith('Status_'))}, coins {v.get('coins')}; " + last_line(out, err, "log"))
    else:
        skipped.append("5: the killed game left no log")

    # 6. A foreign trigger or row.
    for case, sql in (("a trigger on the store's table", "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END"),
                      ("a trigger on a table not ours", "CREATE TABLE theirs(x); CREATE TRIGGER t AFTER INSERT ON theirs BEGIN SELECT 1; END"),
                      ("a row of type 'INT'", "PRAGMA ignore_check_constraints=1; INSERT INTO prefs VALUES('odd', 'INT', 3)"),
                      ("a REAL value in an int row", "PRAGMA ignore_check_constraints=1; INSERT INTO prefs VALUES('odd', 'int', 1.5)")):
        store = level_one_won("foreign-" + str(len(rows)) + ".db")
        c = sqlite3.connect(store); c.executescript(sql); c.commit(); c.close()
        rc, out, err, hung, secs = run(game(2, 3, store))
        v = stored(store)
        ok = not os.path.exists(store + ".corrupt-1") and v.get("Status_1") == "true" and v.get("Status_2") == "true"
        add(6, case + ", level 2", rc, secs, classify(rc, out, err, hung, ok, expect_rc=0), last_line(out, err, "Prefs"))

    # 8. Side files that are not regular files.
    for suffix in ("-journal", "-wal", "-shm", ".lock"):
        store = level_one_won("fifo" + suffix.replace(".", "_") + ".db")
        if os.path.exists(store + suffix):
            os.remove(store + suffix)
        os.mkfifo(store + suffix)
        rc, out, err, hung, secs = run(game(2, 3, store), timeout=120)
        said = summary(out)
        unsaved = "saved=no" in said
        verdict = "hang" if hung else ("crash" if SANITIZER.search(err) else ("false-ok" if rc == 0 or not unsaved else ("ok" if rc == 1 and "not a store's side file" in err else "wrong")))
        add(8, f"a FIFO at the store's {suffix}", rc, secs, verdict, last_line(out, err, "side file"))
        if os.path.lexists(store + suffix):
            os.remove(store + suffix)

    # 9. SQLite URIs.
    cwd = path("uris"); os.makedirs(cwd)
    for name in ("file:uri.db?mode=memory", "file::memory:", "file:plain.db"):
        t0 = time.time()
        p = subprocess.run([VARROW] + game(1, 2, name), capture_output=True, text=True, env=ENV, cwd=cwd, timeout=300)
        v = stored(os.path.join(cwd, name))
        ok = v.get("Status_1") == "true" and not os.path.exists(os.path.join(cwd, "plain.db"))
        add(9, f"--prefs '{name}'", p.returncode, time.time() - t0, classify(p.returncode, p.stdout, p.stderr, False, ok, expect_rc=0),
            f"a file named '{name}' holds the result" if ok else "no file of that name holds it")
    rc, out, err, hung, secs = run(game(1, 2, ":memory:"))
    helps = ":memory:" in subprocess.run([VARROW, "--help"], capture_output=True, text=True).stdout
    add(9, "--prefs :memory: (documented throwaway store)", rc, secs, "ok" if rc == 0 and "saved=no" in out and helps else "wrong",
        summary(out)[-20:] + ("; --help names it as the one exception" if helps else "; --help says nothing"))

    # 10. Paths that mean something else.
    home = path("home"); os.makedirs(home)
    for xdg in ("", "relative/data"):
        env = dict(ENV, HOME=home, XDG_DATA_HOME=xdg)
        t0 = time.time()
        p = subprocess.run([VARROW] + ["--headless", "--autoplay", "--level", "1", "--ads", "instant", "--seed", "2"], capture_output=True, text=True, env=env, cwd=path("uris"), timeout=300)
        where = os.path.join(home, ".local/share/tarnwick/varrow/prefs.sqlite")
        ok = stored(where).get("Status_1") == "true" and not os.path.exists(os.path.join(path("uris"), "relative"))
        add(10, f"XDG_DATA_HOME='{xdg}'", p.returncode, time.time() - t0, classify(p.returncode, p.stdout, p.stderr, False, ok, expect_rc=0),
            "the store is at ~/.local/share/tarnwick/varrow/" if ok else "the store is elsewhere")
    for value, says in ((path("nofolder") + "/", "names a folder"), ("", "names no file")):
        rc, out, err, hung, secs = run(["--headless", "--autoplay", "--level", "1", "--prefs", value])
        made = os.path.exists(path("nofolder"))
        verdict = "false-ok" if rc == 0 else ("ok" if rc == 2 and says in err and not made else "wrong")
        add(10, f"--prefs '{os.path.basename(value.rstrip('/')) + '/' if value else ''}'", rc, secs, verdict, err.splitlines()[0] if err else "")

    # 11. Smaller store faults.
    store = level_one_won("nul.db")
    c = sqlite3.connect(store); c.execute("INSERT INTO prefs VALUES(?, 'string', 'x')", ("coins\0x",)); c.commit(); c.close()
    t0 = time.time()
    p = subprocess.run([VARROW, "--print-prefs", "--prefs", store], capture_output=True, text=True)
    coins_lines = [l for l in p.stdout.splitlines() if l.startswith("coins\t")]
    add(11, "--print-prefs with a key 'coins\\0x'", p.returncode, time.time() - t0, "ok" if len(coins_lines) == 1 and "coins\\x00x\t" in p.stdout else "wrong",
        next((l for l in p.stdout.splitlines() if l.startswith("coins\\")), "cut at the NUL: a second 'coins' line").replace("\t", " "))
    store = level_one_won("rich.db")
    c = sqlite3.connect(store); c.execute("UPDATE prefs SET value = 1343554297 WHERE key = 'coins'"); c.commit(); c.close()  # 1e10 as float bits
    rc, out, err, hung, secs = run(game(2, 3, store))
    add(11, "a balance of 10^10 coins, level 2 pays 350", rc, secs, "ok" if "held at" in err and rc == 0 else "wrong", last_line(out, err, "coins"))
    if have_strace:
        big = path("big.db")
        w = subprocess.Popen([sys.executable, "-c", f"""
import sqlite3, sys
c = sqlite3.connect({big!r}, isolation_level=None); c.execute('PRAGMA journal_mode=WAL')
c.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL) WITHOUT ROWID")
c.execute('BEGIN'); [c.execute("INSERT INTO prefs VALUES(?, 'string', ?)", ('k%d' % i, 'v' * 4000)) for i in range(8000)]; c.execute('COMMIT')
print('ready', flush=True); sys.stdin.read()"""], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        w.stdout.readline()
        tmp = path("tmpdir"); os.makedirs(tmp)
        env = dict(TRACED, TMPDIR=tmp)
        rc, out, err, hung, secs = run(["--print-prefs", "--prefs", big], env=env,
                                       prefix=[STRACE, "-f", "-o", "/dev/null", "-e", "trace=pread64", "-e", "inject=pread64:signal=SIGKILL:when=40"])
        after_kill = sum(len(fs) for _, _, fs in os.walk(tmp))
        rc2, out2, err2, hung2, secs2 = run(["--print-prefs", "--prefs", big], env=dict(ENV, TMPDIR=tmp))
        left = sum(len(fs) for _, _, fs in os.walk(tmp))
        w.stdin.close(); w.wait()
        add(11, "--print-prefs killed on a 33 MB store with a -wal, then another", rc, secs + secs2, "ok" if left == 0 and rc2 == 0 else "wrong",
            f"{after_kill} file(s) left by the killed reader, {left} after the next one")

    # 1. Two copies ending together, one stopped inside its end commit.
    if have_strace:
        store = path("two.db"); start_once(store)
        t0 = time.time()
        b = subprocess.Popen([VARROW] + game(2, 3, store, "--trace"), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, text=True)
        while True:
            l = b.stdout.readline()
            if "finds=4" in l or not l:
                break
        b.send_signal(signal.SIGSTOP)
        a = subprocess.Popen([STRACE, "-o", "/dev/stderr", "-e", "trace=fdatasync", "-e", "inject=fdatasync:signal=SIGSTOP:when=1", VARROW] + game(1, 2, store),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=TRACED, text=True)
        while True:
            l = a.stderr.readline()
            if "stopped by SIGSTOP" in l or not l:
                break
        b.send_signal(signal.SIGCONT)
        bo, be = b.communicate(timeout=300)
        stopped_for = time.time() - t0
        pid = int(open(f"/proc/{a.pid}/task/{a.pid}/children").read().split()[0])
        os.kill(pid, signal.SIGCONT)
        ao, ae = a.communicate(timeout=300)
        start_once(store)
        v = stored(store)
        ok = v.get("Status_1") == "true" and v.get("Status_2") == "true" and v.get("coins") == "800"
        add(1, "two copies end together, one stopped inside its end commit", f"{a.returncode}/{b.returncode}", time.time() - t0,
            classify(b.returncode, bo, be, False, ok), f"stopped about {stopped_for:.0f} s; coins {v.get('coins')} after both and a start")

    counts = {k: sum(1 for r in rows if r[4] == k) for k in ("ok", "said", "crash", "hang", "false-ok", "lost", "wrong")}
    print("# Hostile pass: the store under faults\n")
    print(f"`bench/store_faults.py {os.path.relpath(VARROW)}` on {time.strftime('%Y-%m-%d')}, headless (dummy SDL drivers), as root"
          + (f"; skipped: {'; '.join(skipped)}" if skipped else "") + ".\n")
    print(f"**{len(rows)} cases: {counts['crash']} crashes, {counts['hang']} hangs, {counts['lost']} results lost, "
          f"{counts['false-ok']} successes claimed for a failure, {counts['wrong']} wrong exits or lines, {counts['ok']} ok, "
          f"{counts['said']} not storable on a read-only filesystem and said so.**\n")
    print("| item | case | exit | s | verdict | what it said or left |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(str(x) for x in r) + " |")
    shutil.rmtree(TMP, ignore_errors=True)


main()
