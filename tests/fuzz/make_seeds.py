#!/usr/bin/env python3
"""Writes the fuzz targets' seed inputs to tests/data/fuzz/<target>/ (run from anywhere).

The seeds are small on purpose: the packaged files, a few damaged copies of each, and for the
store the forms the game writes (made with Python's sqlite3 in the store's own schema, with
512-byte pages so a store is a few KB). Inputs that once made a target fail are kept beside
them under their own names (key-out-of-order.bin, check-out-of-memory.bin, header-read-only.bin,
schema-out-of-memory.bin); this script leaves those alone."""
import os
import sqlite3
import struct
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")
OUT = os.path.join(ROOT, "tests", "data", "fuzz")

# The store's table, exactly as engine/Prefs.cpp creates it.
SCHEMA = ("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL, "
          "CHECK ((type = 'int' AND typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647)"
          " OR (type = 'float' AND typeof(value) = 'integer' AND value BETWEEN 0 AND 4294967295)"
          " OR (type = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID")


def write(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def packaged(name):
    with open(os.path.join(ASSETS, name), "rb") as f:
        return f.read()


def damaged(target, stem, data):
    """The file as shipped, empty, cut in the middle, and with every 13th byte flipped."""
    write(target, stem + ".xml", data)
    write(target, stem + "-empty.xml", b"")
    write(target, stem + "-truncated.xml", data[: len(data) // 2])
    write(target, stem + "-garbled.xml", bytes(b ^ 0x5A if i % 13 == 7 else b for i, b in enumerate(data)))


def settings():
    t = "fuzz_settings"
    damaged(t, "shipped", packaged("Config/TarnUtilsSettings.xml"))
    cases = {
        "no-languages": "<TarnUtilsSettings><languages/></TarnUtilsSettings>",
        "bad-bool": "<TarnUtilsSettings><useAds>maybe</useAds></TarnUtilsSettings>",
        "bad-coin": "<TarnUtilsSettings><defaultCoin>1e39</defaultCoin></TarnUtilsSettings>",
        "nan-coin": "<TarnUtilsSettings><defaultCoin>nan</defaultCoin></TarnUtilsSettings>",
        "negative-coin": "<TarnUtilsSettings><defaultCoin> -5.5 </defaultCoin></TarnUtilsSettings>",
        "unknown": "<TarnUtilsSettings><colour>red</colour><languages><lang>en</lang></languages></TarnUtilsSettings>",
        "twice": "<TarnUtilsSettings><useAds>true</useAds><useAds>0</useAds></TarnUtilsSettings>",
        "wrong-root": "<Settings><useAds>true</useAds></Settings>",
        "key": "<TarnUtilsSettings><mediationAndroidId>app-key-123456</mediationAndroidId>"
               "<useAds>nope</useAds></TarnUtilsSettings>",
        "ads-mode": "<TarnUtilsSettings><adsMode>instant</adsMode><languages><string>tr</string>"
                    "<string></string></languages></TarnUtilsSettings>",
        "odd-language": "<TarnUtilsSettings><languages><string>../../etc</string></languages></TarnUtilsSettings>",
    }
    for name, text in cases.items():
        write(t, name + ".xml", text)


def achievements():
    t = "fuzz_achievements"
    damaged(t, "shipped", packaged("AchievementData.xml"))
    rows = {
        "unknown-criterion": '<item id="1" type="3"><title>A</title><allCriteria>speed</allCriteria>'
                             '<condition>speed,&gt;,1,+</condition></item>',
        "short-condition": '<item id="1" type="0"><title>B</title><allCriteria>time,gameWon</allCriteria>'
                           '<condition>time,&lt;,5,=</condition></item>',
        "bad-target": '<item id="1" type="1"><title>C</title><allCriteria>time</allCriteria>'
                      '<condition>time,&lt;,soon,=</condition></item>',
        "nan-fold": '<item id="1" type="2"><title>D</title><allCriteria>gameWon</allCriteria>'
                    '<condition>gameWon,==,0,/</condition></item>',
        "no-criteria": '<item id="1" type="3"><title>E</title><condition>,,,</condition></item>',
        "no-type": '<item id="1"><title>F</title><allCriteria>powerUp</allCriteria>'
                   '<condition>powerUp,&gt;=,1e40,*</condition></item>',
        "twice": '<item id="1" type="3"><title>G</title><allCriteria>time,time</allCriteria>'
                 '<condition>time,&gt;,1,+,time,&lt;,2,-</condition></item>'
                 '<item id="2" type="3"><title>G</title><allCriteria>gameWon</allCriteria>'
                 '<condition>gameWon,==,1,=</condition></item>',
    }
    for name, item in rows.items():
        write(t, name + ".xml", "<AchievementData>" + item + "</AchievementData>")


def command_line():
    t = "fuzz_command_line"
    cases = {
        "autoplay": ["--headless", "--autoplay", "--level", "3", "--ads", "instant", "--seed", "7"],
        "modes": ["--mode=classic", "--miss-rate", "0.25", "--frames", "600", "--window", "1080x1920"],
        "assets": ["--assets", "/tmp", "--assets-only", "--check-data"],
        "tour": ["--tour", "--shots", "shots", "--prefs", "p.sqlite", "--verbose", "--print-prefs"],
        "bad-number": ["--frames", "99999999999999999999", "--seed=-1"],
        "bad-value": ["--miss-rate", "nan", "--window", "0x0", "--mode", "arcade"],
        "no-value": ["--scene"],
        "flag-value": ["--headless=yes", "-h", "level3"],
    }
    for name, args in cases.items():
        write(t, name + ".bin", b"\0".join(a.encode() for a in args))


def store_file(rows, keep_wal=False, extra=None):
    """A store with rows (key, type, value), as its file bytes and -wal bytes."""
    folder = tempfile.mkdtemp()
    path = os.path.join(folder, "s.sqlite")
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size = 512")
    db.execute(SCHEMA)
    db.execute("PRAGMA user_version = 1")
    db.execute("PRAGMA journal_mode = WAL")
    db.execute("PRAGMA wal_autocheckpoint = 0")
    db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", rows[: len(rows) // 2])
    db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", rows[len(rows) // 2:])
    if extra:
        db.execute(extra)
    with open(path, "rb") as f:
        main = f.read()
    wal = b""
    if keep_wal and os.path.exists(path + "-wal"):
        with open(path + "-wal", "rb") as f:
            wal = f.read()
    db.close()
    if not keep_wal:
        with open(path, "rb") as f:
            main = f.read()
    return main, wal


def prefs_file():
    t = "fuzz_prefs_file"
    rows = [("version", "int", 1), ("coins", "float", struct.unpack("<I", struct.pack("<f", 450.0))[0]),
            ("Stars_1", "string", "3"), ("Status_1", "string", "true"), ("Level_1", "string", "118.68305;3"),
            ("language", "string", "en"), ("playerWonAchievements", "string", "First Steps,Sharp Eyes"),
            ("MoneyRewardAdDateTime", "string", "2025-03-01 14:05:09 +0100")]

    def seed(name, main, wal=b""):
        write(t, name + ".bin", struct.pack("<I", len(main)) + main + wal)

    main, _ = store_file(rows)
    seed("store", main)
    main, wal = store_file(rows, keep_wal=True)
    seed("store-wal", main, wal)
    seed("store-torn-wal", main, wal[: len(wal) - 100])
    seed("store-cut", main[: len(main) // 2])
    seed("store-no-wal-header", main, wal[32:])
    main, _ = store_file([])
    seed("empty-store", main)
    seed("empty-file", b"")
    seed("not-sqlite", b"SQLite format 2\0" + b"\0" * 84)
    # Another table beside ours, and rows of another type than their column says.
    main, _ = store_file(rows, extra="CREATE TABLE other(x)")
    seed("other-table", main)
    main, _ = store_file([("Stars_1", "string", "3"), ("coins", "string", "lots")])
    seed("wrong-types", main)
    # Keys stored as bytes (one alone, one beside the text key of the same name), and a store
    # from a newer version with a table of its own.
    main, _ = store_file([r for r in rows if r[0] != "coins"] + [(b"coins", "float", rows[1][2]), (b"Stars_1", "string", "1")])
    seed("key-stored-as-bytes", main)
    main, _ = store_file(rows, extra="CREATE TABLE later(x)")
    main = main[:60] + struct.pack(">I", 2) + main[64:]
    seed("newer-version", main)


def stored_values():
    t = "fuzz_stored_values"
    keys = ["version", "LastLevel", "Level_1", "Stars_1", "Status_1", "Stars_2", "Status_2", "Stars_3", "Status_3",
            "Mode_ClassicMode", "Mode_TimedMode", "playerWonAchievements", "levelModeAchievements",
            "classicModeAchievements", "generalAchievements", "MoneyRewardAdDateTime", "coins", "xp", "lastDate",
            "curretDay", "music", "sound", "notification", "language"]

    def rec(key, kind, value):
        out = bytes([keys.index(key)]) if key in keys else bytes([255]) + key.encode() + b"\0"
        if kind == "int":
            return out + b"\0" + struct.pack("<i", value)
        if kind == "float":
            return out + b"\1" + struct.pack("<f", value)
        return out + b"\2" + value.encode() + b"\0"

    cases = {
        "sound": [("Stars_1", "string", "3"), ("Status_1", "string", "true"), ("coins", "float", 450.0),
                  ("language", "string", "en"), ("lastDate", "string", "01/03/2025 23:59:59")],
        "wrong-types": [("Stars_1", "int", 3), ("Status_1", "int", 1), ("coins", "string", "450"),
                        ("LastLevel", "string", "7"), ("version", "float", 1.0)],
        "garbage-text": [("Stars_1", "string", "three"), ("Status_1", "string", "yes"), ("Stars_2", "string", "99999999999"),
                         ("MoneyRewardAdDateTime", "string", "yesterday"), ("lastDate", "string", "31/02/2025 25:61:61"),
                         ("playerWonAchievements", "string", ",,First Steps,,"), ("language", "string", "../../x")],
        "extremes": [("coins", "float", float("inf")), ("xp", "float", float("nan")), ("curretDay", "int", 2147483647),
                     ("LastLevel", "int", -2147483648), ("Stars_1", "string", "-3"), ("version", "int", 99)],
        "dates": [("MoneyRewardAdDateTime", "string", "9999-12-31 23:59:59 -2359"),
                  ("lastDate", "string", "00/00/0000 00:00:00"), ("Level_1", "string", ";;;")],
        "lists": [("levelModeAchievements", "string", "First Steps," * 20), ("generalAchievements", "string", ","),
                  ("Mode_ClassicMode", "string", "x;y;z"), ("music", "string", "1"), ("sound", "int", 2)],
        "other-key": [("Stars_0", "string", "3"), ("Status_-1", "string", "true"), ("", "string", "")],
    }
    for name, records in cases.items():
        write(t, name + ".bin", b"".join(rec(*r) for r in records) + struct.pack("<f", 30.0))


if __name__ == "__main__":
    settings()
    achievements()
    command_line()
    prefs_file()
    stored_values()
