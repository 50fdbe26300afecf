#!/usr/bin/env python3
"""Writes the default data of data/Source/: the books and add templates (code page 932, CR LF),
the icons (16 x 16 bitmaps), a picture (baseline JPEG), the chime and alarm tones (WAV) and the
program folder's Readme.txt. Run it after changing anything here; its output is kept in the
repository. The sample style Style/サンプル.vls was written by the program's own style code (built-in style 3
made a style of its own, named サンプル, shown as paper) and is kept as it is.
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "Source")


def write_text(path, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("cp932"))


# ---- Books ------------------------------------------------------------------------------------

# Dates: a field left empty repeats (every year, every month: "25" is the 25th of every month); a
# "?" field of a template takes the date the template is added on ("?w" every week on that date's
# weekday, "?n" its n-th weekday of every month, "?b" the last one). A book item never gets a date
# to fill in: a "?" there would stand for this year and month alone.
BOOKS = {
    "AddPropertys.vld": [
        '=?/?/? "各種追加"',
        '?w "毎週＊の予定"',
        '?n "毎月第ｎ＊の予定"',
        '?b "毎月最後の＊の予定"',
        '#?/?/? "やること"',
        '#A:?/?/? "急ぎのやること"',
        '?/?/? &d(-3) "締め切り"',
        '?/?/? &d(-7) "一週間前から知らせる予定"',
        '?^/?/? "記念日"',
        '?/?/? &i(ケーキ.bmp) "パーティー"',
        '?/?/? &i(電話.bmp) "電話をかける"',
        '?/?/? &i(星.bmp) "お楽しみ"',
        '?/?/? 10:00~11:00 "会議"',
        '?/?/? a09:00 "アラーム付きの予定"',
        '?/?/? &s(日記.vld) "日記|今日の出来事を書きます。"',
        '?/?/? "メモ付きの予定|ここにメモを書きます。"',
        # The add plug-ins, run on the chosen date.
        '?/?/? &n(VelmoraAddBirthday.exe) "誕生日の入力"',
        '?/?/? &n(VelmoraAddDiary.exe) "日記の入力"',
    ],
    "スケジュール.vld": [
        '=?/?/? "スケジュール"',
        'Mo 09:30~10:00 "週の始めの打ち合わせ"',
        'Fr_ "月末の締め"',
        '25 "給料日"',
    ],
    "イベント.vld": [
        '=?/?/? "イベント"',
        '2/3 "節分"',
        '2/14 "バレンタインデー"',
        '3/3 "ひな祭り"',
        '7/7 "七夕"',
        '12/25 "クリスマス"',
        '12/31 "大みそか"',
    ],
    "誕生日.vld": ['=?/?/? "誕生日"'],
    "日記.vld": ['=?/?/? "日記"'],
    "Ａさんのスケジュール.vld": ['=?/?/? "Ａさんのスケジュール"', 'Tu 19:00~20:30 "英会話教室"'],
    "Ｂさんのスケジュール.vld": ['=?/?/? "Ｂさんのスケジュール"', 'Sa2 "サッカーの練習試合"'],
    "Ｃさんのスケジュール.vld": ['=?/?/? "Ｃさんのスケジュール"', '10 "図書館の本の返却日"'],
    "サンプルスケジュール.vld": [
        '=?/?/? "サンプルスケジュール"',
        '#1 "家計簿をつける"',
        'A:15 "支払い期限|忘れずに振り込むこと"',
        'We 12:00~13:00 "昼休みのヨガ"',
        '4/1~4/7 "春の交通安全運動"',
    ],
    "今日の出来事.vld": [
        '=?/?/? "今日の出来事"',
        '10/1 "東海道新幹線が開業（1964年）"',
        '7/20 "アポロ11号が月面に着陸（1969年）"',
        '12/17 "ライト兄弟が初めて動力飛行（1903年）"',
    ],
    "有名人の誕生日.vld": [
        '=?/?/? "有名人の誕生日"',
        '1/27 "モーツァルトの誕生日（1756年）"',
        '2/11 "エジソンの誕生日（1847年）"',
        '3/14 "アインシュタインの誕生日（1879年）"',
        '11/7 "マリー・キュリーの誕生日（1867年）"',
    ],
}


# ---- Bitmaps ----------------------------------------------------------------------------------

def write_bmp(path, pixels):
    """pixels: 16 rows of 16 (r, g, b) tuples, top row first; a 24-bit bottom-up bitmap."""
    height = len(pixels)
    width = len(pixels[0])
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (row_size - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + data)


WHITE = (255, 255, 255)
# The pixels around a mark are the transparent colour of item icons.
BACK = (255, 0, 255)


def glyph(rows, colours):
    """A 16 x 16 picture from 16 text rows; each letter maps to a colour, '.' is the background."""
    out = []
    for row in rows:
        out.append([colours.get(ch, BACK) for ch in row.ljust(16, ".")[:16]])
    return out


def box(colour, inner=None, inner_colour=None):
    rows = ["................"] + [".kkkkkkkkkkkkkk."] + [".kwwwwwwwwwwwwk."] * 12 + [".kkkkkkkkkkkkkk."] + ["................"]
    if inner:
        rows = [r if i < 3 or i >= 3 + len(inner) else r[:3] + inner[i - 3].ljust(10, "w")[:10] + r[13:]
                for i, r in enumerate(rows)]
    return glyph(rows, {"k": (64, 64, 64), "w": colour, "x": inner_colour or (0, 0, 0)})


def letter_mark(colour, letter_rows):
    return box(colour, letter_rows, (255, 255, 255))


LETTER_A = ["...xx.....", "..x..x....", ".x....x...", ".x....x...", ".xxxxxx...", ".x....x...", ".x....x...",
            ".x....x..."]
LETTER_B = [".xxxxx....", ".x....x...", ".x....x...", ".xxxxx....", ".x....x...", ".x....x...", ".x....x...",
            ".xxxxx...."]
LETTER_C = ["..xxxx....", ".x....x...", ".x........", ".x........", ".x........", ".x........", ".x....x...",
            "..xxxx...."]
LETTER_D = [".xxxx.....", ".x...x....", ".x....x...", ".x....x...", ".x....x...", ".x....x...", ".x...x....",
            ".xxxx....."]
CHECK = [".........x", "........x.", ".......x..", "x.....x...", ".x...x....", "..x.x.....", "...x......"]
LINES = ["xxxxxxxxx.", "..........", "xxxxxxx...", "..........", "xxxxxxxxx.", "..........", "xxxxx....."]
CLIP = ["...xxx....", "..x...x...", "..x.x.x...", "..x.x.x...", "..x.x.x...", "..x.x.x...", "..x...x...",
        "...xx....."]
BELL = ["....xx....", "...xxxx...", "..xxxxxx..", "..xxxxxx..", "..xxxxxx..", ".xxxxxxxx.", "....xx...."]
STAR = ["....x.....", "....x.....", "xxxxxxxxx.", ".xxxxxxx..", "..xxxxx...", ".xx...xx..", "x.......x."]

MARKS = {
    "None.bmp": box((255, 255, 255)),
    "Todo.bmp": box((255, 255, 255)),
    "Checked.bmp": box((255, 255, 255), CHECK, (0, 128, 0)),
    "RankA.bmp": letter_mark((200, 40, 40), LETTER_A),
    "RankB.bmp": letter_mark((230, 140, 30), LETTER_B),
    "RankC.bmp": letter_mark((40, 140, 60), LETTER_C),
    "RankD.bmp": letter_mark((40, 90, 200), LETTER_D),
    "Memo.bmp": box((255, 250, 200), LINES, (90, 90, 90)),
    "Attach.bmp": box((230, 230, 230), CLIP, (60, 60, 60)),
    "Alarm.bmp": box((255, 240, 200), BELL, (200, 120, 0)),
    "Original.bmp": box((220, 235, 255), STAR, (40, 80, 160)),
}

ITEM_ICONS = {
    "ケーキ.bmp": glyph(["................", "......r..r......", "......y..y......", "....pppppppp....",
                       "...pwwwwwwwwp...", "...pppppppppp...", "...pwwwwwwwwp...", "...pppppppppp...",
                       "...pwwwwwwwwp...", "...pppppppppp...", "..kkkkkkkkkkkk..", "................"],
                      {"r": (220, 40, 40), "y": (250, 210, 60), "p": (240, 150, 180), "w": WHITE,
                       "k": (120, 80, 40)}),
    "電話.bmp": glyph(["................", "..kkkkkkkkkkkk..", ".kkkkkkkkkkkkkk.", ".kk..........kk.",
                     "....gggggggg....", "...gggwwwwggg...", "...ggwgwgwggg...", "...gggwgwgggg...",
                     "...ggwgwgwggg...", "...gggggggggg...", "...gggggggggg...", "................"],
                    {"k": (40, 40, 40), "g": (60, 140, 60), "w": WHITE}),
    "星.bmp": glyph(["................", ".......yy.......", ".......yy.......", "......yyyy......",
                    "yyyyyyyyyyyyyyyy", ".yyyyyyyyyyyyyy.", "...yyyyyyyyyy...", "....yyyyyyyy....",
                    "...yyyy..yyyy...", "..yyy......yyy..", ".yy..........yy.", "................"],
                   {"y": (240, 190, 20)}),
    "誕生日.bmp": glyph(["................", ".....rr..rr.....", "....r..rr..r....", ".....rrrrrr.....",
                       "..bbbbbrrbbbbb..", "..bbbbbrrbbbbb..", "..rrrrrrrrrrrr..", "...bbbbrrbbbb...",
                       "...bbbbrrbbbb...", "...bbbbrrbbbb...", "...bbbbrrbbbb...", "...bbbbrrbbbb..."],
                      {"r": (220, 40, 60), "b": (60, 120, 220)}),
    "ハート.bmp": glyph(["................", "..rrr.....rrr...", ".rrrrr...rrrrr..", "rrrrrrr.rrrrrrr.",
                       "rrrrrrrrrrrrrrr.", ".rrrrrrrrrrrrr..", "..rrrrrrrrrrr...", "...rrrrrrrrr....",
                       ".....rrrrr......", "......rrr.......", ".......r........", "................"],
                      {"r": (220, 50, 80)}),
}

WEATHER_ICONS = {
    "晴れ.bmp": glyph(["................", ".......o........", "..o....o....o...", "...o.......o....",
                     ".....ooooo......", "....ooooooo.....", "oo..ooooooo..oo.", "....ooooooo.....",
                     ".....ooooo......", "...o.......o....", "..o....o....o...", ".......o........"],
                    {"o": (240, 120, 20)}),
    "曇り.bmp": glyph(["................", "................", "......ggg.......", "....ggggggg.....",
                     "...ggggggggg....", ".gggggggggggggg.", "gggggggggggggggg", "gggggggggggggggg",
                     ".gggggggggggggg.", "................"], {"g": (150, 150, 160)}),
    "雨.bmp": glyph(["................", "......ggg.......", "....ggggggg.....", ".gggggggggggggg.",
                    "gggggggggggggggg", ".gggggggggggggg.", "................", "..b...b...b...b.",
                    ".b...b...b...b..", "b...b...b...b...", "................"],
                   {"g": (120, 120, 140), "b": (40, 90, 220)}),
    "雪.bmp": glyph(["................", "......b.b.......", ".......b........", "..b...bbb...b...",
                    "...b...b...b....", "....b..b..b.....", "bbbbbbbbbbbbbbb.", "....b..b..b.....",
                    "...b...b...b....", "..b...bbb...b...", ".......b........", "......b.b......."],
                   {"b": (80, 150, 230)}),
}


# ---- Sounds -----------------------------------------------------------------------------------

def write_wav(path, notes, rate=22050):
    """notes: (frequency, seconds) pairs; each note fades out; 16-bit mono."""
    samples = bytearray()
    for freq, seconds in notes:
        count = int(rate * seconds)
        for i in range(count):
            t = i / rate
            envelope = math.exp(-4.0 * t / seconds) * min(1.0, i / (rate * 0.005))
            value = 0.45 * envelope * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))
            samples += struct.pack("<h", max(-32767, min(32767, int(value * 32767))))
    header = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(samples), b"WAVE", b"fmt ", 16, 1, 1, rate,
                         rate * 2, 2, 16, b"data", len(samples))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + samples)


# ---- Picture: a baseline JPEG -----------------------------------------------------------------

ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7,
          14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39,
          46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17,
          22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87,
          103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99, 47, 66,
            99, 99, 99, 99, 99, 99] + [99] * 32
# The standard Huffman tables: code counts by length 1..16, then the values.
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435"
    "363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798"
    "999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4"
    "f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a26272829"
    "2a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495"
    "969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3"
    "f4f5f6f7f8f9fa"))


def huffman_codes(table):
    counts, values = table
    codes = {}
    code = 0
    k = 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.n = 0

    def flush(self):
        while self.n:
            self.put(1, 1)


def magnitude(v):
    size = 0 if v == 0 else abs(v).bit_length()
    bits = v if v >= 0 else v + (1 << size) - 1
    return size, bits


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def fdct(block):
    out = [0.0] * 64
    for v in range(8):
        for u in range(8):
            s = 0.0
            for y in range(8):
                for x in range(8):
                    s += block[y * 8 + x] * COS[u][x] * COS[v][y]
            cu = 1 / math.sqrt(2) if u == 0 else 1
            cv = 1 / math.sqrt(2) if v == 0 else 1
            out[v * 8 + u] = 0.25 * cu * cv * s
    return out


def write_jpeg(path, width, height, pixel):
    dc = {0: huffman_codes(DC_LUMA), 1: huffman_codes(DC_CHROMA)}
    ac = {0: huffman_codes(AC_LUMA), 1: huffman_codes(AC_CHROMA)}
    quant = {0: LUMA_Q, 1: CHROMA_Q}
    bits = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            planes = [[], [], []]
            for y in range(8):
                for x in range(8):
                    r, g, b = pixel(min(bx + x, width - 1), min(by + y, height - 1))
                    planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
                    planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
                    planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
            for c in range(3):
                t = 0 if c == 0 else 1
                coef = fdct(planes[c])
                q = [int(round(coef[ZIGZAG[i]] / quant[t][ZIGZAG[i]])) for i in range(64)]
                diff = q[0] - previous[c]
                previous[c] = q[0]
                size, value = magnitude(diff)
                code, length = dc[t][size]
                bits.put(code, length)
                bits.put(value, size)
                run = 0
                for i in range(1, 64):
                    if q[i] == 0:
                        run += 1
                        continue
                    while run > 15:
                        code, length = ac[t][0xF0]
                        bits.put(code, length)
                        run -= 16
                    size, value = magnitude(q[i])
                    code, length = ac[t][(run << 4) | size]
                    bits.put(code, length)
                    bits.put(value, size)
                    run = 0
                if run:
                    code, length = ac[t][0x00]
                    bits.put(code, length)
    bits.flush()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    out = bytearray(b"\xff\xd8")
    out += segment(0xE0, b"JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    for t in (0, 1):
        out += segment(0xDB, bytes([t]) + bytes(quant[t][ZIGZAG[i]] for i in range(64)))
    out += segment(0xC0, struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for cls, t, table in ((0, 0, DC_LUMA), (1, 0, AC_LUMA), (0, 1, DC_CHROMA), (1, 1, AC_CHROMA)):
        out += segment(0xC4, bytes([(cls << 4) | t]) + bytes(table[0]) + bytes(table[1]))
    out += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    out += bits.out + b"\xff\xd9"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)


def landscape(x, y):
    """A sky with a sun over green hills, 160 x 120."""
    hill = 80 + 12 * math.sin(x / 18.0) + 6 * math.sin(x / 7.0)
    if y > hill:
        shade = int(40 * (y - hill) / 40)
        return (60 - shade // 2, 150 - shade, 70 - shade // 2)
    if (x - 120) ** 2 + (y - 30) ** 2 < 15 ** 2:
        return (255, 220, 90)
    return (120 + y, 170 + y // 2, 240)


README = """Velmora

■ はじめに
Velmora は日本語で使うスケジュール帳とカレンダーのプログラムです。予定帳（.vld ファイル）に
日付つきの予定を書き、スタイルを切り替えて日・週・月・年の表やカレンダーとして表示します。

■ 起動のしかた
プログラムフォルダの Velmora を起動してください。初めての起動ではデータフォルダの場所を尋ね、
Source フォルダのデフォルトデータをデータフォルダにコピーします。

■ コマンドライン
/R [予定帳...]  予定帳を読み直します（予定帳の指定がなければ設定された全ての予定帳）
/P              データフォルダの設定とデフォルトデータのコピーを行います
/Q              実行中の Velmora を終了します
/Z              常駐モードで起動します

■ 同期ソフトでデータフォルダをそろえているとき
二台のコンピューターのデータフォルダを同期ソフトでそろえていると、同じ予定帳を両方でほぼ同時に
変えたとき、同期ソフトは片方の予定帳を別の名前のファイルとして残します（競合コピー）。名前は
予定帳の名前のあとに「(conflicted copy)」「.sync-conflict-日時」「の競合コピー」などが付いた
.vld ファイルです。もう一台で加えた予定は、このファイルにだけあることがあります。
Velmora はこのファイルを見つけると、どの予定帳の別の版かをお知らせしますが、中の予定を予定帳に
取り込むことはしません。予定帳バーでこのファイルにチェックを付けて開き、要る予定を選んで
右クリックの「修正」→「保存する予定帳」で元の予定帳へ移してください。終わったらチェックを外し、
このファイルを削除してください。

■ 改変履歴
1.0.0  最初の版
"""


def main():
    for name, lines in BOOKS.items():
        write_text(os.path.join(SOURCE, name), lines)
    for name, pixels in MARKS.items():
        write_bmp(os.path.join(SOURCE, "Icon", name), pixels)
    for name, pixels in ITEM_ICONS.items():
        write_bmp(os.path.join(SOURCE, "Icon", name), pixels + [[BACK] * 16] * (16 - len(pixels)))
    for name, pixels in WEATHER_ICONS.items():
        write_bmp(os.path.join(SOURCE, "Icon", "Weather", name), pixels + [[BACK] * 16] * (16 - len(pixels)))
    write_wav(os.path.join(SOURCE, "Sound", "Chime.wav"), [(784, 0.35), (659, 0.35), (523, 0.6)])
    write_wav(os.path.join(SOURCE, "Sound", "Alarm.wav"), [(880, 0.15), (0.001, 0.05), (880, 0.15), (0.001, 0.05),
                                                           (880, 0.3)])
    # The picture of the "印刷用カレンダー" style, whose image part shows the picture named after
    # the style.
    write_jpeg(os.path.join(SOURCE, "Image", "印刷用カレンダー.jpg"), 160, 120, landscape)
    write_text(os.path.join(HERE, "Readme.txt"), README.rstrip("\n").split("\n"))


if __name__ == "__main__":
    main()
