#!/usr/bin/env python3
"""Reads an Anki package the way an importer would and prints what it finds.

Prints one JSON object: the deck names, the notes' words (the front's HTML
made text again) and every fault found: a sound tag whose file is not in the
media map, a mapped file missing from the zip, an empty sound file, a card
without its note or in no deck of the collection, notes sharing a guid. Exit status 0 when it could
read the package at all.
"""
import html
import json
import os
import re
import sqlite3
import sys
import tempfile
import zipfile

SOUND = re.compile(r"\[sound:([^\]]+)\]")


def read(package):
    faults = []
    with zipfile.ZipFile(package) as archive:
        names = set(archive.namelist())
        media = json.loads(archive.read("media").decode("utf-8"))
        member_of = {file: member for member, file in media.items()}
        for member in media:
            if member not in names:
                faults.append("media map names %s, not in the zip" % member)
        with tempfile.TemporaryDirectory() as folder:
            archive.extract("collection.anki2", folder)
            db = sqlite3.connect(os.path.join(folder, "collection.anki2"))
            try:
                return inspect(db, archive, names, member_of, faults)
            finally:
                db.close()


def inspect(db, archive, names, member_of, faults):
    version, decks_json, models_json = db.execute("SELECT ver, decks, models FROM col").fetchone()
    decks = json.loads(decks_json)
    models = json.loads(models_json)
    words = []
    for note_id, model_id, fields in db.execute("SELECT id, mid, flds FROM notes ORDER BY id"):
        if str(model_id) not in models:
            faults.append("note %d has no note type" % note_id)
        front, back = fields.split("\x1f")
        words.append(html.unescape(front))
        sounds = SOUND.findall(back)
        if len(sounds) != 1:
            faults.append("note %d holds %d sound tags" % (note_id, len(sounds)))
        for sound in sounds:
            member = member_of.get(sound)
            if member is None:
                faults.append("[sound:%s] is not in the media map" % sound)
            elif member not in names or not archive.read(member):
                faults.append("[sound:%s] maps to %s, missing or empty" % (sound, member))
        if SOUND.search(front):
            faults.append("note %d plays a sound on its front" % note_id)
    for card_id, note_id, deck_id in db.execute("SELECT id, nid, did FROM cards"):
        if db.execute("SELECT 1 FROM notes WHERE id = ?", (note_id,)).fetchone() is None:
            faults.append("card %d has no note" % card_id)
        if str(deck_id) not in decks:
            faults.append("card %d is in no deck" % card_id)
    guids = [guid for (guid,) in db.execute("SELECT guid FROM notes")]
    if len(set(guids)) != len(guids):
        faults.append("notes share a guid: the importer would merge them")
    cards = db.execute("SELECT COUNT(*) FROM cards").fetchone()[0]
    if cards != len(words):
        faults.append("%d cards for %d notes" % (cards, len(words)))
    return {
        "version": version,
        "decks": sorted(deck["name"] for deck in decks.values()),
        "words": words,
        "faults": faults,
    }


if __name__ == "__main__":
    json.dump(read(sys.argv[1]), sys.stdout, ensure_ascii=False)
    sys.stdout.write("\n")
