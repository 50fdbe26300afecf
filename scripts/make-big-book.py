#!/usr/bin/env python3
"""Writes a large schedule book for measuring how long the program takes to open it.

Usage: make-big-book.py FOLDER [MEGABYTES | --items=COUNT]

FOLDER/big.vld gets a header line and dated items of a fixed seed (times, ranks, to-dos,
repeating patterns, memos) in code page 932 with CR LF line ends until the file holds about
MEGABYTES (default 50) megabytes, or exactly COUNT items (the first COUNT of the same sequence).
The book is made where it is measured and never committed.
"""
import os
import random
import sys


def line(rng, n):
    year = 2000 + rng.randrange(30)
    month = rng.randrange(1, 13)
    day = rng.randrange(1, 29)
    kind = rng.randrange(10)
    caption = rng.choice(["会議", "打合せ", "出張", "締切", "誕生日", "通院", "買物", "Review", "Lunch"]) + str(n)
    if kind == 0:
        return f'#{year}/{month}/{day} "{caption}"'
    if kind == 1:
        return f'{month}/Su{rng.randrange(1, 5)} "{caption}|毎月の予定"'
    if kind == 2:
        return f'{year}/{month}/{day}~{year}/{month}/{min(day + 3, 28)} "{caption}"'
    if kind == 3:
        return f'A:{year}/{month}/{day} a{rng.randrange(24):02}:{rng.randrange(60):02} "{caption}"'
    hour = rng.randrange(8, 20)
    return f'{year}/{month}/{day} {hour}:00~{hour + 1}:30 "{caption}"'


def main():
    folder = sys.argv[1]
    size_or_items = sys.argv[2] if len(sys.argv) > 2 else "50"
    items = int(size_or_items[len("--items="):]) if size_or_items.startswith("--items=") else None
    target = int(float(size_or_items) * 1024 * 1024) if items is None else None
    rng = random.Random(52)
    os.makedirs(folder, exist_ok=True)
    lines = ['=?/?/? "大きな予定帳"']
    size = len(lines[0].encode("cp932")) + 2
    n = 0
    while (n < items) if items is not None else (size < target):
        text = line(rng, n)
        lines.append(text)
        size += len(text.encode("cp932")) + 2
        n += 1
    with open(os.path.join(folder, "big.vld"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    print(f"{len(lines)} lines, {size} bytes")


if __name__ == "__main__":
    main()
