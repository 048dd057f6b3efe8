#!/usr/bin/env python3
"""Hostile pass over a run's exits and outside data: full devices and disks, signals, cut-short
tours, a missing data folder, outsized texts and pictures, files that are not what their names
say, damaged stored values. Each case runs the real `varrow` and is classed as
  crash    ended by a signal it did not ask for, or a sanitizer report
  hang     still running at the deadline (killed)
  false-ok exit 0 although something failed (the case says what must not pass)
  ok       the exit and its line tell the truth
and the table is printed as Markdown.

    bench/hostile_exits.py build/asan/app/varrow > bench/results/hostile-exits.md
"""
import os, re, signal, sqlite3, struct, subprocess, sys, tempfile, time, zlib

VARROW = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/asan/app/varrow")
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
ENV.pop("VARROW_PREFS", None)
SANITIZER = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|AddressSanitizer:DEADLYSIGNAL")
rows = []


def run(args, timeout=300, env=ENV, sig=None, wait_for=None, delay=1.0):
    """Runs varrow; with sig, sends it once the stdout line wait_for has come (or after delay s)."""
    p = subprocess.Popen([VARROW] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, text=True, errors="replace")
    early = ""
    if sig is not None:
        start = time.time()
        if wait_for:
            while time.time() - start < timeout:
                line = p.stdout.readline()
                early += line
                if wait_for in line or (not line and p.poll() is not None):
                    break
        else:
            time.sleep(delay)
        if p.poll() is None:
            p.send_signal(sig)
    try:
        out, err = p.communicate(timeout=timeout)
        return p.returncode, early + out, err, False
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        return p.returncode, early + out, err, True


HANG_AFTER = int(sys.argv[sys.argv.index("--hang-after") + 1]) if "--hang-after" in sys.argv else None


def record(item, case, args, expect, must_say=None, env=ENV, sig=None, wait_for=None, timeout=300):
    """expect: the exit status that tells the truth; must_say: text the output must hold."""
    timeout = min(timeout, HANG_AFTER) if HANG_AFTER else timeout
    t0 = time.time()
    rc, out, err, hung = run(args, timeout=timeout, env=env, sig=sig, wait_for=wait_for)
    secs = time.time() - t0
    text = out + err
    if hung:
        verdict = "hang"
    elif (rc < 0 and -rc != sig) or SANITIZER.search(err):
        verdict = "crash"
    elif rc == 0 and expect != 0:
        verdict = "false-ok"
    elif rc != expect or (must_say and must_say not in text):
        verdict = "wrong"
    else:
        verdict = "ok"
    lines = [l for l in text.splitlines() if l.strip()]
    said = next((l for l in reversed(lines) if must_say and must_say in l), lines[-1] if lines else "")
    rows.append((item, case, rc, f"{secs:.1f}", verdict, said[:140].replace("|", "/")))


def png_header(w, h, junk=b""):
    ihdr = b"IHDR" + struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + ihdr + struct.pack(">I", zlib.crc32(ihdr)) + junk


def big_png(w, h):
    row = b"\x00" + b"\x00" * (w * 3)
    raw = zlib.compress(row * h, 9)
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def fill(folder):
    """Writes zeros into folder's filesystem until it takes no more."""
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC)
    try:
        while os.write(fd, b"\0" * 4096) > 0:
            pass
    except OSError:
        pass
    os.close(fd)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def long_texts(extra):
    text = open(os.path.join(ASSETS, "Language_en.xml"), encoding="utf-8").read()
    fill = ("abcdefghijklmnopqrstuvwxyz" * (extra // 26 + 1))[:extra]
    return re.sub(r">([^<\n]+)</", lambda m: ">" + m.group(1) + fill + "</", text)


def store(path, **values):
    """A store made by the game, then values written as the game writes strings."""
    subprocess.run([VARROW, "--headless", "--scene", "MenuScene", "--frames", "2", "--prefs", path], env=ENV, capture_output=True)
    db = sqlite3.connect(path)
    for k, v in values.items():
        db.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?, 'string', ?)", (k, v))
    db.commit()
    db.close()


def saved_record(path):
    """The game in play a stopped level-25 game left in the store at path."""
    subprocess.run([VARROW, "--headless", "--autoplay", "--level", "25", "--miss-rate", "0.5", "--seed", "3", "--frames", "300", "--prefs", path],
                   env=ENV, capture_output=True)
    c = sqlite3.connect(path)
    row = c.execute("SELECT value FROM prefs WHERE key='gameInPlay'").fetchone()
    c.close()
    return row[0] if row else ""


def with_field(record, name, edit):
    return ";".join(name + " " + edit(f[len(name) + 1:]) if f.startswith(name + " ") else f for f in record.split(";"))


def put(path, key, value):
    c = sqlite3.connect(path)
    c.execute("INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?, 'string', ?)", (key, value))
    c.commit()
    c.close()


def data_and_command_line_cases(tmp, db):
    """The second pass's data files, command line and saved game's edges (issue items 25.12-17, 24.20-23)."""
    # 25.12 The object index.
    for name, index in (("missing", None), ("empty", b""), ("binary", os.urandom(3000)), ("naming no picture", b"ghost\nphantom\n")):
        for only in (False, True):
            if index is None and not only:
                continue  # the packaged index is found behind DIR then
            folder = os.path.join(tmp, f"index-{name.replace(' ', '-')}-{int(only)}")
            os.makedirs(os.path.join(folder, "Images/objects"))
            if index is not None:
                write(os.path.join(folder, "Images/objects/index.txt"), index)
            args = ["--assets", folder]
            if only:
                for entry in os.listdir(ASSETS):
                    if entry != "Images":
                        os.symlink(os.path.join(ASSETS, entry), os.path.join(folder, entry))
                for sub in ("backgrounds", "ui"):
                    os.symlink(os.path.join(ASSETS, "Images", sub), os.path.join(folder, "Images", sub))
                for f in os.listdir(os.path.join(ASSETS, "Images/objects")):
                    if f.endswith(".png"):
                        os.symlink(os.path.join(ASSETS, "Images/objects", f), os.path.join(folder, "Images/objects", f))
                args.append("--assets-only")
            label = f"object index {name}{' --assets-only' if only else ''}"
            record("25.12", label + ", level game", ["--headless", "--autoplay", "--level", "1", "--prefs", db("ix.db")] + args, 1,
                   "the game cannot start without objects", timeout=120)
            record("25.12", label + ", --check-data", ["--check-data"] + args, 1, "Images/objects/index.txt: ", timeout=120)
    # 25.13 Autoplay where there is no game.
    for scene in ("MenuScene", "GameplayScene", "PrototypeScene", "PopupExampleScene"):
        record("25.13", f"--scene {scene} --autoplay", ["--headless", "--scene", scene, "--autoplay", "--prefs", db("sc.db")], 2,
               "--autoplay: the built-in player needs a game", timeout=60)
    # 25.14 A player who never finds.
    record("25.14", "--miss-rate 0.99999994, classic", ["--headless", "--autoplay", "--mode", "classic", "--miss-rate", "0.99999994", "--prefs", db("mr.db")], 1,
           "the built-in player gave up after 300 taps and pans in a row without a find", timeout=300)
    # 25.15 Cut short or unwritten, and silent.
    record("25.15", "--frames 1 --level 1", ["--headless", "--autoplay", "--frames", "1", "--level", "1", "--prefs", db("fr.db")], 1, "cut short by --frames 1")
    record("25.15", "--field-log /dev/full", ["--headless", "--autoplay", "--level", "1", "--field-log", "/dev/full", "--prefs", db("fl.db")], 1,
           "--field-log: '/dev/full' cannot be written")
    record("25.15", "--mode classic --level 3", ["--headless", "--autoplay", "--mode", "classic", "--level", "3"], 2, "levels belong to --mode level")
    # 25.16 Stored texts printed raw.
    hostile = db("hostile-lang.db")
    store(hostile, language="x\n[error] Prefs: forged\x1b[2J\u202e")
    t0 = time.time()
    rc, out, err, hung = run(["--headless", "--scene", "MenuScene", "--frames", "5", "--prefs", hostile], timeout=min(60, HANG_AFTER or 60))
    said = next((l for l in err.splitlines() if "the stored \"language\"" in l), "")
    forged = "\x1b" in err or "\u202e" in err or any(l.startswith("[error] Prefs: forged") for l in err.splitlines())
    verdict = "hang" if hung else "crash" if SANITIZER.search(err) else "ok" if rc == 0 and said and not forged else "wrong"
    rows.append(("25.16", "stored language with a line break, fake log line, ANSI escape, RTL override", rc, f"{time.time() - t0:.1f}", verdict, said[:140]))
    many = os.path.join(tmp, "many-long-texts")
    body = "".join(f"<K{i}>" + "x" * 1100 + f"</K{i}>" for i in range(10_000))
    text = open(os.path.join(ASSETS, "Language_en.xml"), encoding="utf-8").read()
    # The 10,000 texts just inside the file's root element.
    write(os.path.join(many, "Language_en.xml"), re.sub(r"(<[^?!][^>]*>)", lambda m: m.group(1) + body, text, count=1))
    t0 = time.time()
    rc, out, err, hung = run(["--headless", "--autoplay", "--level", "1", "--assets", many, "--prefs", db("many.db")], timeout=HANG_AFTER or 300)
    cut = [l for l in err.splitlines() if "cut to 1024" in l]
    verdict = "hang" if hung else "crash" if SANITIZER.search(err) else "ok" if rc == 0 and len(cut) == 1 and "and 9997 more" in cut[0] else "wrong"
    rows.append(("25.16", "10,000 overlong language texts, level game", rc, f"{time.time() - t0:.1f}", verdict, (cut[0] if cut else "")[:140].replace("|", "/")))
    # 25.17 Pictures inside the limit, memory outside it; sounds the game can't play.
    if "--skip-big" in sys.argv:  # a build from before the fix takes gigabytes on it
        rows.append(("25.17", "every object picture 4096 x 4096, level game", "", "", "skipped", "--skip-big"))
    pics = os.path.join(tmp, "big-objects")
    big = big_png(4096, 4096)
    for f in os.listdir(os.path.join(ASSETS, "Images/objects")):
        if f.endswith(".png"):
            write(os.path.join(pics, "Images/objects", f), big)
    t0 = time.time()
    p = None if "--skip-big" in sys.argv else subprocess.Popen(["/usr/bin/time", "-f", "rss=%M", VARROW, "--headless", "--autoplay", "--level", "1", "--assets", pics, "--prefs", db("big.db")],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, text=True, errors="replace")
    if p:
        try:
            out, err = p.communicate(timeout=HANG_AFTER or 600)
        except subprocess.TimeoutExpired:
            p.kill()
            out, err = p.communicate()
        rss = int(re.search(r"rss=(\d+)", err).group(1)) // 1024 if re.search(r"rss=(\d+)", err) else -1
        said = next((l for l in err.splitlines() if "kept scaled down" in l), "")
        verdict = "crash" if SANITIZER.search(err) else "ok" if p.returncode == 0 and said and "game: mode=level" in out else "wrong"
        rows.append(("25.17", f"every object picture 4096 x 4096, level game ({rss} MB resident under ASan)", p.returncode, f"{time.time() - t0:.1f}", verdict, said[:140]))
    record("25.17", "every object picture 4096 x 4096, --check-data", ["--check-data", "--assets", pics], 1, "far larger than an object is drawn")
    snd = os.path.join(tmp, "odd-sounds")
    fmt = struct.pack("<HHIIHH", 1, 1, 44100, 88200, 2, 16)
    write(os.path.join(snd, "sound/Button_18_Pack2.ogg"), b"RIFF" + struct.pack("<I", 36 + 8) + b"WAVEfmt " + struct.pack("<I", 16) + fmt + b"data" + struct.pack("<I", 8) + b"\0" * 8)
    record("25.17", "--check-data: a WAV named .ogg", ["--check-data", "--assets", snd], 1, "wav data in a file named .ogg")
    snd2 = os.path.join(tmp, "odd-sounds-2")
    fmt255 = struct.pack("<HHIIHH", 1, 255, 44100, 88200 * 255, 2 * 255, 16)
    write(os.path.join(snd2, "sound/Button_1_Pack2.wav"), b"RIFF" + struct.pack("<I", 36 + 8) + b"WAVEfmt " + struct.pack("<I", 16) + fmt255 + b"data" + struct.pack("<I", 8) + b"\0" * 8)
    record("25.17", "--check-data: a sound claiming 255 channels", ["--check-data", "--assets", snd2], 1, "255 channels, more than the 8")

    # 24.20-23 The saved game, at its edges (records made by hand from a real one).
    gs = db("saved.db")
    good = saved_record(gs)
    edits = (
        ("24.20", "record with another seed", lambda r: with_field(r, "seed", lambda v: str(int(v) ^ 1)), "describes another field"),
        ("24.20", "record with another field", lambda r: with_field(r, "field", lambda v: v[:-1] + ("1" if v[-1] == "0" else "0")), "describes another field"),
        ("24.20", "record with a target not on the field",
         lambda r: with_field(with_field(with_field(r, "targets", lambda v: "ghost:1"), "left", lambda v: "1"), "which", lambda v: "0"), "not on the field"),
        ("24.21", "damaged record", lambda r: with_field(r, "level", lambda v: "\n[error] fake"), "cannot be read (bad level '\\n[error] fake')"),
        ("24.22", "record dated 25 h ahead", lambda r: with_field(r, "saved", lambda v: str(int(v) + 25 * 3600)), "is dated 25 hours ahead"),
    )
    for item, case, edit, why in edits:
        put(gs, "gameInPlay", edit(good))
        record(item, case + ", --resume", ["--headless", "--autoplay", "--resume", "--prefs", gs], 1, why)
        c = sqlite3.connect(gs)
        left = c.execute("SELECT COUNT(*) FROM prefs WHERE key='gameInPlay'").fetchone()[0]
        c.close()
        if left:
            rows[-1] = rows[-1][:4] + ("wrong",) + (rows[-1][5] + " (the record is still there)",)
    put(gs, "gameInPlay", with_field(good, "seed", lambda v: str(int(v) ^ 1)))
    record("24.20", "record with another seed, menu", ["--headless", "--scene", "MenuScene", "--frames", "30", "--prefs", gs], 0, "describes another field")
    empty = os.path.join(tmp, "nothing-here")
    os.makedirs(empty)
    for where in ("new.sqlite", "no/such/folder/new.sqlite"):
        record("24.23", f"--resume with no store at {where}", ["--headless", "--autoplay", "--resume", "--prefs", os.path.join(empty, where)], 1, "there is no store at")
        if os.listdir(empty):
            rows[-1] = rows[-1][:4] + ("wrong",) + ("left behind: " + ", ".join(os.listdir(empty)),)


def main():
    tmp = tempfile.mkdtemp(prefix="varrow-hostile-")
    db = lambda name: os.path.join(tmp, name)
    if "--only-data" in sys.argv:
        # Just the data files, command line and saved game's cases (a build from before them
        # hangs on several: --hang-after S kills each after S seconds).
        data_and_command_line_cases(tmp, db)
        return table(True, "the data files', command line's and saved game's cases only")
    disk = os.path.join(tmp, "disk")
    os.makedirs(disk)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "tmpfs", disk], capture_output=True).returncode == 0

    # 8. Failed screenshot writes.
    record(8, "--screenshot /dev/full", ["--headless", "--scene", "MenuScene", "--frames", "5", "--screenshot", "/dev/full", "--prefs", db("s1.db")], 1, "No space left on device")
    record(8, "--screenshot into a missing folder", ["--headless", "--scene", "MenuScene", "--frames", "5", "--screenshot", db("no/such/dir/s.png"), "--prefs", db("s2.db")], 1, "cannot be written")
    record(8, "--screenshot at a folder", ["--headless", "--scene", "MenuScene", "--frames", "5", "--screenshot", tmp, "--prefs", db("s3.db")], 1, "cannot be written")
    if mounted:
        fill(disk)
        record(8, "--screenshot on a full 1 MB tmpfs", ["--headless", "--scene", "MenuScene", "--frames", "5", "--screenshot", os.path.join(disk, "s.png"), "--prefs", db("s4.db")], 1, "No space left on device")
        os.remove(os.path.join(disk, "filler"))
    write(db("blocker"), "x")
    record(8, "tour whose screenshot folder can't be made", ["--headless", "--tour", "--shots", db("blocker") + "/shots", "--prefs", db("s5.db")], 1, "could not be written")

    # 9. Results that could not be saved.
    env = {k: v for k, v in ENV.items() if k not in ("HOME", "XDG_DATA_HOME")}
    record(9, "level game, no per-user data folder", ["--headless", "--autoplay", "--level", "1"], 1, "saved=no", env=env)
    newer = db("newer.db")
    store(newer)
    c = sqlite3.connect(newer); c.execute("PRAGMA user_version=2"); c.commit(); c.close()
    record(9, "level game on a store from a newer version", ["--headless", "--autoplay", "--level", "1", "--prefs", newer], 1, "saved=no")
    if mounted:
        # The disk fills once the store is open: the game's end can't be written.
        p = subprocess.Popen([VARROW, "--headless", "--autoplay", "--level", "1", "--prefs", os.path.join(disk, "g.db")], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=ENV, text=True)
        t0 = time.time()
        while not os.path.exists(os.path.join(disk, "g.db-wal")) and time.time() - t0 < 60:
            time.sleep(0.01)
        fill(disk)
        out, err = p.communicate(timeout=300)
        verdict = "false-ok" if p.returncode == 0 else ("ok" if "saved=no" in out and p.returncode == 1 else "wrong")
        rows.append((9, "level game on a disk that fills up", p.returncode, f"{time.time() - t0:.1f}", verdict, next((l for l in out.splitlines() if "saved=" in l), "")[:140]))
        os.remove(os.path.join(disk, "filler"))
    record(9, "level game on a healthy store (control)", ["--headless", "--autoplay", "--level", "1", "--prefs", db("ok.db")], 0)

    # 10. Signals.
    for sig, name in ((signal.SIGTERM, "SIGTERM"), (signal.SIGINT, "SIGINT"), (signal.SIGHUP, "SIGHUP")):
        record(10, f"{name} after the tour's first game", ["--headless", "--tour", "--shots", db("shots"), "--prefs", db(f"sig-{name}.db")], 128 + sig, f"stopped by {name}", sig=sig, wait_for="game: mode=level level=1")
    record(10, "SIGTERM during a timed game (1 s in)", ["--headless", "--autoplay", "--mode", "timed", "--prefs", db("sig-timed.db")], 128 + signal.SIGTERM, "stopped by SIGTERM", sig=signal.SIGTERM)

    # 11. Every non-zero exit says why.
    record(11, "--headless --frames 120 (the tour cut short)", ["--headless", "--frames", "120", "--shots", db("shots2"), "--prefs", db("f.db")], 1, "--frames 120")
    record(11, "--headless --frames 1", ["--headless", "--frames", "1", "--shots", db("shots3"), "--prefs", db("f1.db")], 1, "--frames 1")
    record(11, "--scene Nowhere", ["--headless", "--scene", "Nowhere", "--prefs", db("n.db")], 2, "unknown scene")
    record(11, "--window 0x0", ["--headless", "--window", "0x0"], 2, "--window")

    # 12. Outsized texts.
    big = os.path.join(tmp, "big-text")
    write(os.path.join(big, "Language_en.xml"), open(os.path.join(ASSETS, "Language_en.xml"), encoding="utf-8").read().replace("<LevelMode>Levels", "<LevelMode>Levels" + "x" * 50_000_000))
    record(12, "50,000,000 characters in one text, level game", ["--headless", "--autoplay", "--level", "1", "--assets", big, "--prefs", db("t1.db")], 0, "game: mode=level")
    record(12, "50,000,000 characters in one text, --check-data", ["--check-data", "--assets", big], 1, "LevelMode: a text of")
    huge = os.path.join(tmp, "huge-texts")
    write(os.path.join(huge, "Language_en.xml"), long_texts(1_000_000))
    record(12, "1,000,000 characters in every text, level game", ["--headless", "--autoplay", "--level", "1", "--assets", huge, "--prefs", db("t2.db")], 0, "game: mode=level")
    record(12, "1,000,000 characters in every text, SIGTERM in the tour", ["--headless", "--tour", "--assets", huge, "--shots", db("shots4"), "--prefs", db("t3.db")], 128 + signal.SIGTERM, "stopped by SIGTERM", sig=signal.SIGTERM, wait_for="game: mode=level level=1")
    mid = os.path.join(tmp, "mid-texts")
    write(os.path.join(mid, "Language_en.xml"), long_texts(100_000))
    record(12, "100,000 characters in every text, level game", ["--headless", "--autoplay", "--level", "1", "--assets", mid, "--prefs", db("t4.db")], 0, "game: mode=level")
    lang = db("lang20mb.db")
    store(lang, language="e" * 20_000_000)
    record(12, "20 MB stored language, level game", ["--headless", "--autoplay", "--level", "1", "--prefs", lang], 0, "game: mode=level")

    # 13. Oversized pictures and window.
    pics = os.path.join(tmp, "big-pictures")
    for bg in ("felt", "paper", "wood"):
        write(os.path.join(pics, "Images/backgrounds", bg + ".png"), big_png(20000, 20000))
    record(13, "20000 x 20000 backgrounds (1.2 MB files), level game", ["--headless", "--autoplay", "--level", "1", "--assets", pics, "--prefs", db("p1.db")], 0, "more than 4096 on a side")
    record(13, "--window 16384x16384, menu", ["--headless", "--window", "16384x16384", "--scene", "MenuScene", "--frames", "30", "--prefs", db("w.db")], 0, "using 4096 x 4096")
    record(13, "--window 16384x16384, level game", ["--headless", "--window", "16384x16384", "--autoplay", "--level", "1", "--prefs", db("w2.db")], 0, "game: mode=level")

    # 14. --check-data on files that are not what their names say.
    bad = os.path.join(tmp, "bad-files")
    write(os.path.join(bad, "Images/objects/apple.png"), "a text file\n")
    write(os.path.join(bad, "Images/objects/banana.png"), os.urandom(3000))
    write(os.path.join(bad, "Images/backgrounds/felt.png"), png_header(20000, 20000))
    fmt0 = struct.pack("<HHIIHH", 1, 0, 44100, 0, 0, 16)
    write(os.path.join(bad, "sound/zero.wav"), b"RIFF" + struct.pack("<I", 36 + 8) + b"WAVEfmt " + struct.pack("<I", 16) + fmt0 + b"data" + struct.pack("<I", 8) + b"\0" * 8)
    fmt1 = struct.pack("<HHIIHH", 1, 1, 44100, 88200, 2, 16)
    write(os.path.join(bad, "sound/absurd.wav"), b"RIFF" + struct.pack("<I", 36 + 8) + b"WAVEfmt " + struct.pack("<I", 16) + fmt1 + b"data" + struct.pack("<I", 0xFFFFFF00) + b"\0" * 8)
    for name, path in (("a text file as a picture", "Images/objects/apple.png"), ("random bytes as a picture", "Images/objects/banana.png"),
                       ("a 20000 x 20000 picture header", "Images/backgrounds/felt.png"), ("a WAV with 0 channels", "sound/zero.wav"),
                       ("a WAV with an absurd chunk size", "sound/absurd.wav")):
        record(14, "--check-data: " + name, ["--check-data", "--assets", bad], 1, path + ":")
    # 15. Pictures damaged after a good header, decoded by the worker threads under ASan.
    dmg = os.path.join(tmp, "damaged-pictures")
    for i, f in enumerate(sorted(os.listdir(os.path.join(ASSETS, "Images/objects")))):
        if f.endswith(".png"):
            write(os.path.join(dmg, "Images/objects", f), png_header(64, 64, os.urandom(2000)))
    record(15, "every object picture damaged after its header, level game", ["--headless", "--autoplay", "--level", "1", "--assets", dmg, "--prefs", db("d.db")], 0, "game: mode=level")

    # 16-18, 20. Stored values and levels.
    de = db("de.db"); store(de, language="de")
    record(16, "stored language 'de', level game", ["--headless", "--autoplay", "--level", "1", "--prefs", de], 0, "'de' is not a language this game has")
    gift = db("gift.db"); store(gift, MoneyRewardAdDateTime="2100-01-01 12:00:00 +0000")
    record(17, "next gift stored at 2100, menu", ["--headless", "--scene", "MenuScene", "--frames", "30", "--prefs", gift], 0, "ahead of the clock")
    for lv in ("26", "100000"):
        record(18, f"--level {lv}", ["--headless", "--autoplay", "--level", lv, "--prefs", db("l.db")], 1, f"--level {lv}: the level data has no level")
    record(18, "--level 999999 (out of the option's range)", ["--headless", "--autoplay", "--level", "999999"], 2, "--level: '999999' is out of range")
    # (The daily counter, 20, is a kit component the game does not place: its case is a unit test.)
    c = sqlite3.connect(gift)
    rows.append((17, "  ... the stored gift time afterwards", "", "", "ok" if not str(c.execute("SELECT value FROM prefs WHERE key='MoneyRewardAdDateTime'").fetchone()[0]).startswith("2100") else "wrong",
                 str(c.execute("SELECT value FROM prefs WHERE key='MoneyRewardAdDateTime'").fetchone()[0])))
    c.close()

    data_and_command_line_cases(tmp, db)

    if mounted:
        subprocess.run(["umount", "-l", disk])
    table(mounted)


def table(mounted, only=""):
    counts = {v: sum(1 for r in rows if r[4] == v) for v in ("ok", "crash", "hang", "false-ok", "wrong")}
    print("# Hostile pass: honest exits and outside data\n")
    print(f"`bench/hostile_exits.py {os.path.relpath(VARROW)}` on {time.strftime('%Y-%m-%d')}, ASan build, headless (dummy SDL drivers)"
          + ("" if mounted else "; tmpfs cases skipped (mount not permitted)") + (f"; {only}" if only else "") + ".\n")
    print(f"**{len(rows)} cases: {counts['crash']} crashes, {counts['hang']} hangs, {counts['false-ok']} successes reported on failure, "
          f"{counts['wrong']} wrong exits or missing lines, {counts['ok']} ok.**\n")
    print("| item | case | exit | s | verdict | the line that says it |")
    print("|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(str(x) for x in r) + " |")


main()
