#!/usr/bin/env python3
"""Turns the public IPADIC source (EUC-JP word lists, matrix.def, char.def)
into a package source tree for sorvel-nlp-pack:

  OUT/smecab/sys.csv      every IPADIC row plus our own word lists, UTF-8,
                          with the accent field the packer needs
  OUT/smecab/matrix.def   as it stands
  OUT/smecab/char.def     without its "#" comments and without ranges past
                          U+FFFF (the class table covers the BMP only);
                          runs of digits are not grouped into unknown words
  OUT/*                   the rule files of RULES, copied

    convert_ipadic.py IPADIC_DIR RULES_DIR OUT_DIR
"""
import glob
import os
import shutil
import sys

# Forms IPADIC names that our form table spells otherwise.
FORM_NAMES = {"基本形-促音便": "音便基本形"}

# IPADIC carries no accents: every word is flat, with no connection rule of
# its own, as the analyser gives a word it does not know.
DEFAULT_ACCENT = "accent=*:accent_con=*"

# Our own word lists in RULES_DIR/words/*.csv:
#   SURFACE,COST,POS1,POS2,POS3,POS4,READING,PRONUNCIATION
# The ids come from IPADIC's left-id.def for that part of speech.
WORDS_DIR = "words"

# RULES_DIR/costs.csv: SURFACE,BASE,FORM,COST rows that replace the cost of
# the IPADIC rows they name.
COSTS_FILE = "costs.csv"


def fail(message):
    sys.stderr.write("convert_ipadic: " + message + "\n")
    sys.exit(1)


def read_euc(path):
    with open(path, "rb") as f:
        data = f.read()
    try:
        return data.decode("euc_jp")
    except UnicodeDecodeError as e:
        fail("%s: not EUC-JP at byte %d" % (path, e.start))


def convert_row(fields):
    """IPADIC's 13 fields -> our key and 13-field record."""
    key, left, right, cost = fields[0:4]
    pos = fields[4:8]
    ctype, cform, base, reading, pron = fields[8:13]
    cform = FORM_NAMES.get(cform, cform)
    # The particle を is spoken オ; IPADIC writes the kana as it is spelt.
    pron = pron.replace("ヲ", "オ")
    return key, ",".join([left, right, cost] + pos + [ctype, cform, base, reading, pron, DEFAULT_ACCENT])


def noun_ids(ipadic):
    """Part of speech (four levels) -> id, for words without a conjugation."""
    ids = {}
    for line in read_euc(os.path.join(ipadic, "left-id.def")).splitlines():
        number, _, feature = line.partition(" ")
        f = feature.split(",")
        if len(f) >= 7 and f[4] == "*" and f[5] == "*" and f[6] == "*":
            ids.setdefault(tuple(f[0:4]), number)
    return ids


def rule_rows(path):
    """(line number, comma-separated fields) of each line of one of our rule
    files that is neither empty nor a "#" comment."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if line and not line.startswith("#"):
                yield number, line.split(",")


def our_words(rules, ids):
    rows = []
    for path in sorted(glob.glob(os.path.join(rules, WORDS_DIR, "*.csv"))):
        for number, f_ in rule_rows(path):
            if len(f_) != 8:
                fail("%s:%d: expected SURFACE,COST,POS1,POS2,POS3,POS4,READING,PRONUNCIATION" %
                     (path, number))
            surface, cost, pos, reading, pron = f_[0], f_[1], f_[2:6], f_[6], f_[7]
            pid = ids.get(tuple(pos))
            if pid is None:
                fail("%s:%d: IPADIC has no id for %s" % (path, number, ",".join(pos)))
            rows.append((surface, ",".join([pid, pid, cost] + pos +
                                           ["*", "*", surface, reading, pron, DEFAULT_ACCENT])))
    return rows


def cost_changes(rules):
    changes = {}
    path = os.path.join(rules, COSTS_FILE)
    if not os.path.exists(path):
        return changes
    for number, f_ in rule_rows(path):
        if len(f_) != 4 or not f_[3].lstrip("-").isdigit():
            fail("%s:%d: expected SURFACE,BASE,FORM,COST" % (path, number))
        changes[tuple(f_[0:3])] = f_[3]
    return changes


# Character classes whose runs IPADIC groups into one unknown word. IPADIC
# gives such a word a part of speech (名詞,数) in its unk.def; our analyser's
# unknown word has none and no reading, so a grouped run of digits ("1234"
# after "-", "二時間半" before かかる, whose kanji share a class with 二) would
# read as nothing and be no number. IPADIC has a word for every digit, so
# without grouping the digits are words the number rules read.
UNGROUPED_CLASSES = {"NUMERIC", "KANJINUMERIC"}


def convert_char_def(text):
    out = []
    for line in text.splitlines():
        line = line.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        first = line.split()[0]
        if first in UNGROUPED_CLASSES:
            fields = line.split()
            if len(fields) != 4:
                fail("char.def: expected NAME INVOKE GROUP LENGTH, found %r" % line)
            line = " ".join([fields[0], fields[1], "0", fields[3]])
        if first.lower().startswith("0x"):
            low = int(first.split("..")[0], 16)
            if low > 0xFFFF:
                continue
            if ".." in first and int(first.split("..")[1], 16) > 0xFFFF:
                line = line.replace(first, first.split("..")[0] + "..0xFFFF", 1)
        out.append(line)
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) != 4:
        fail("usage: convert_ipadic.py IPADIC_DIR RULES_DIR OUT_DIR")
    ipadic, rules, out = sys.argv[1:]
    lists = sorted(glob.glob(os.path.join(ipadic, "*.csv")))
    if not lists:
        fail(ipadic + ": no word lists")
    os.makedirs(os.path.join(out, "smecab"), exist_ok=True)
    count = 0
    costs = cost_changes(rules)
    used = set()
    # Rows that share a key and left id become one word with several
    # readings, the first one its usual reading; IPADIC's cheapest row is
    # the one it prefers (中 ナカ before チュウ), so each such group is
    # written cheapest first, at the place of its first row.
    groups = {}
    for path in lists:
        for number, line in enumerate(read_euc(path).splitlines(), 1):
            if not line:
                continue
            fields = line.split(",")
            if len(fields) != 13:
                fail("%s:%d: expected 13 fields, found %d" % (path, number, len(fields)))
            named = (fields[0], fields[10], fields[9])
            if named in costs:
                fields[3] = costs[named]
                used.add(named)
            try:
                cost = int(fields[3])
            except ValueError:
                fail("%s:%d: the cost %r is not a whole number" % (path, number, fields[3]))
            groups.setdefault((fields[0], fields[1]), []).append((cost, convert_row(fields)))
    with open(os.path.join(out, "smecab", "sys.csv"), "w", encoding="utf-8", newline="\n") as sys_csv:
        for rows in groups.values():
            for _, (key, record) in sorted(rows, key=lambda row: row[0]):
                sys_csv.write(key + "," + record + "\n")
                count += 1
        for key, record in our_words(rules, noun_ids(ipadic)):
            sys_csv.write(key + "," + record + "\n")
            count += 1
    for named in sorted(set(costs) - used):
        fail("%s: no IPADIC row %s" % (COSTS_FILE, ",".join(named)))
    # matrix.def is ASCII: copied byte for byte.
    shutil.copyfile(os.path.join(ipadic, "matrix.def"), os.path.join(out, "smecab", "matrix.def"))
    with open(os.path.join(out, "smecab", "char.def"), "w", encoding="utf-8", newline="\n") as f:
        f.write(convert_char_def(read_euc(os.path.join(ipadic, "char.def"))))
    for entry in sorted(os.listdir(rules)):
        source = os.path.join(rules, entry)
        if os.path.isfile(source) and not entry.endswith((".py", ".csv")) and entry != "README.md":
            shutil.copyfile(source, os.path.join(out, entry))
    sys.stderr.write("convert_ipadic: %d rows from %d word lists\n" % (count, len(lists)))


if __name__ == "__main__":
    main()
