#!/usr/bin/env python3
"""Writes the help pages of data/Help/ that explain single settings: stylecustbar.html (every value
of every part kind of a style, one anchor per value key) and editbar.html (every field of the item
edit sidebar). The style values are read from the sidebar's own value tables
(app/sidebars/ScheduleStyleValues.cpp): caption, editor, unit, limits and choices make the text of
each value; the notes below add what a table cannot say. The item edit fields have no table and
are written here by hand. Run it after changing a value table or a note; its output is kept in the
repository, and the help test checks that every link the program makes finds its anchor.
"""
import html
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
HELP = os.path.join(HERE, "Help")
VALUE_TABLES = os.path.join(ROOT, "app", "sidebars", "ScheduleStyleValues.cpp")

# Part kinds in their number order: the table in the source, the group caption and the prefix the
# sidebar puts before the key "Transparent" of that kind.
KINDS = [
    ("ScheduleRows", "スケジュール", ""),
    ("CalendarRows", "カレンダー", "calendar"),
    ("DateRows", "暦文字", "date"),
    ("AnalogClockRows", "アナログ時計", "analogclock"),
    ("DigitalClockRows", "デジタル時計", "digitalclock"),
    ("ImageRows", "画像", "image"),
    ("MemoRows", "メモ", ""),
]

# ---- Reading the value tables ---------------------------------------------------------------

TOKEN = re.compile(r'\s+|//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\])*"|-?\d+(?:\.\d+)?|\w+|.', re.S)


def tokens(text):
    out = []
    for m in TOKEN.finditer(text):
        t = m.group(0)
        if t.isspace() or t.startswith("//") or t.startswith("/*"):
            continue
        if t.startswith('"') and out and isinstance(out[-1], Str):
            out[-1] = Str(out[-1] + unescape(t))  # adjacent literals join
        elif t.startswith('"'):
            out.append(Str(unescape(t)))
        else:
            out.append(t)
    return out


class Str(str):
    """A string literal of the source, told apart from a name."""


def unescape(literal):
    return literal[1:-1].replace('\\"', '"').replace("\\\\", "\\")


def read_tables(path):
    with open(path, encoding="utf-8") as f:
        toks = tokens(f.read())
    constants = {}
    tables = {}
    i = 0
    while i < len(toks):
        # const char* const Name = "text";
        if toks[i:i + 4] == ["const", "char", "*", "const"] and i + 6 < len(toks) \
                and toks[i + 5] == "=" and isinstance(toks[i + 6], Str):
            constants[toks[i + 4]] = toks[i + 6]
            i += 7
            continue
        # const std::vector<RPartValueRow> Name = { Call(...), ... };
        if toks[i] == "RPartValueRow" and i + 4 < len(toks) and toks[i + 1] == ">" \
                and toks[i + 3] == "=" and toks[i + 4] == "{":
            name = toks[i + 2]
            rows, i = read_rows(toks, i + 5, constants)
            tables[name] = rows
            continue
        i += 1
    return tables


def read_rows(toks, i, constants):
    rows = []
    while toks[i] != "}":
        call = toks[i]
        assert toks[i + 1] == "(", f"unexpected {call} {toks[i + 1]}"
        i += 2
        args = []
        while toks[i] != ")":
            t = toks[i]
            if t != ",":
                args.append(t if isinstance(t, Str) else constants.get(t, t))
            i += 1
        rows.append(make_row(call, args))
        i += 1
        if toks[i] == ",":
            i += 1
    return rows, i + 1


def number(text):
    value = float(text)
    return int(value) if value == int(value) else value


def make_row(call, args):
    row = {"key": args[0], "caption": args[1], "unit": "", "min": 0, "max": 0, "choices": "", "flags": ""}
    if call in ("Bool", "Radio"):
        row.update(editor="radio", choices=args[2])
    elif call == "Combo":
        row.update(editor="combo", choices=args[2])
    elif call == "AntiArius":
        row.update(editor="radio", choices="なし（高速）,低品質（中速）,高品質（低速）")
    elif call == "Number":
        row.update(editor="number", unit=args[2], min=number(args[3]), max=number(args[4]))
    elif call == "Percent":
        row.update(editor="number", unit="%", min=number(args[2]), max=100)
    elif call == "Edit":
        row.update(editor="edit")
    elif call == "Checks":
        row.update(editor="checks", choices=args[2])
    elif call == "View":
        row.update(editor="view", unit=args[2], flags=args[3])
    else:
        raise ValueError(f"unknown row kind {call}")
    return row


# ---- Notes a table cannot give ----------------------------------------------------------------

# By key for every kind, or by "kind:key" for one kind (kinds numbered as KINDS).
NOTES = {
    "0:vertical": "「横方向」では日付が左から右へ、「縦方向」では上から下へ並びます。",
    "multiyear": "有効にすると、同じ月日の複数の年を並べて表示します。",
    "monthreset": "表示の中心になる月（主月）以外の日を別の色で表示します。一周期あたりの日数×周期数が31以上のときだけ有効にできます。",
    "dateinfoissameschedulecolor": "日にちの部分の背景を予定の部分と同じ色にするかどうかを選びます。",
    "schedulereturn": "有効にすると、枠に入りきらない予定の文字を折り返して表示します。",
    "arrowareavisible": "複数日にわたる予定を矢印で表示する欄を設けます。",
    "timeareavisible": "時刻付きの予定を時間軸の上に表示する時間枠を設けます。",
    "timeareaverticaldivide": "日の枠を時間枠と予定の一覧とに分ける向きです。",
    "disponlytoday": "事前通知（予告）の予定を今日の枠にだけ表示します。",
    "drankonlytoday": "Ｄランク（記録）の予定を今日の枠にだけ表示します。",
    "checkedstrikeout": "ToDo にチェックを付けた予定に打ち消し線を引くかどうかを選びます。",
    "memounderline": "メモの付いた予定に下線を引くかどうかを選びます。",
    "transparent": "有効にすると、パーツの背景を塗らず、下にあるものが透けて見えます。",
    "cycle": "一行（または一列）に並べる日数です。7 で一週間、1 で一日ずつになります。",
    "term": "一周期を何回繰り返して表示するかです。一周期あたりの日数×周期数が表示される日数になります。",
    "0:topmonth": "表示を始める月を固定します。「固定しない」では日付カーソルの月から始まります。",
    "0:topday": "表示を始める日を固定します。「固定しない」では日付カーソルの日から始まります。",
    "0:topweek": "表示を始める曜日を固定します。「固定しない」では日付カーソルの日から始まります。",
    "0:addyear": "表示の開始を日付カーソルからずらす年数です。",
    "0:addmonth": "表示の開始を日付カーソルからずらす月数です。",
    "0:addday": "表示の開始を日付カーソルからずらす日数です。",
    "columnlevelstyle": "横の見出しの書式です。選べる書式は、見出しに年、月、日、曜日、週のどれが出るかによって変わります。",
    "columnverticalstyle": "縦の見出しの書式です。選べる書式は、見出しに年、月、日、曜日、週のどれが出るかによって変わります。",
    "dateinfostr": "日にちの横に表示する暦情報（六曜、旧暦、二十四節気など）を書式で指定します。",
    "scheduletimestyle": "予定に付ける時刻の書式をそろえます。「統一しない」では予定ごとの書式のままです。",
    "arrowkind": "複数日にわたる予定の矢印の形です。",
    "timeareapercent": "日の枠のうち時間枠に使う割合です。",
    "timescalestarthour": "時間軸の最初の時刻です。",
    "timescaleendhour": "時間軸の最後の時刻です。24 より大きくすると翌日の朝まで同じ日に表示します。",
    "groupdividecount": "日の枠を予定帳ごとに分ける数です。予定帳がこの数より多いときは、残りは最後の欄に入ります。",
    "hintblocksizewidth": "日の枠を拡大表示するときの幅です。",
    "hintblocksizeheight": "日の枠を拡大表示するときの高さです。",
    "blockdivideinfo": "日の枠をさらに分割する数を、ブロックごとにカンマで区切って書きます。",
    "todofilter": "チェックを外した種類の予定は表示されません。すべて外すと「通常の予定」に戻ります。",
    "rankfilter": "チェックを外したランクの予定は表示されません。すべて外すと「Ｂランク（通常の予定）」に戻ります。",
    "dispfilter": "チェックを外した種類の予定は表示されません。すべて外すと「通常の予定」に戻ります。",
    "timefilter": "チェックを外した種類の予定は表示されません。すべて外すと「通常の予定」に戻ります。",
    "almanacfilter": "チェックを外した種類の暦の予定は表示されません。すべて外すと「通常の予定」に戻ります。",
    "cursor": "選んでいる日を示す枠です。",
    "blank": "表の中で日付のない部分です。",
    "colcount": "横に並べる月の数です。",
    "rowcount": "縦に並べる月の数です。",
    "1:topweek": "週の最初に置く曜日です。",
    "usestartdate": "表示する日付を、日付カーソルに合わせるか、スケジュールの先頭の日付に合わせるかを選びます。",
    "1:addmonth": "表示する月を基準からずらす月数です。",
    "2:addyear": "表示する日付を基準からずらす年数です。",
    "2:addmonth": "表示する日付を基準からずらす月数です。",
    "2:addday": "表示する日付を基準からずらす日数です。",
    "startmonth": "表示を始める月を固定します。",
    "margin": "月と月の間の余白です。",
    "caption": "日付の前に付ける文字です。",
    "kind": "表示する暦の種類です。",
    "style": "日付の書式です。選べる書式は「日付種別」によって変わります。",
    "fontsizeauto": "有効にすると、文字がパーツの大きさに収まるように文字サイズを調整します。",
    "verticalangle": "文字を回転させる角度です。",
    "smooth": "有効にすると、秒針がなめらかに動きます。",
    "drawgray": "7セグメント表示の点いていない部分を薄く表示します。",
    "filename": "表示する画像ファイルの名前です。データフォルダの Image フォルダにあるファイルは名前だけで指定できます。",
    "addproperty": "メモのパーツから予定を追加するときに使う予定の記述です。",
}

UNITS = {"Dot": "ドット", "Mm": "mm", "Mmm": "mm", "%": "％", "%m": "％"}

VIEW_FLAGS = [("ST", "表示の有無"), ("FN", "フォント名"), ("FS", "文字サイズ"), ("DR", "飾り"),
              ("LW", "線の太さ"), ("TC", "文字色"), ("BC", "背景色"), ("DC", "飾りの色")]


def describe(row):
    """The generated text of one value, from its table row."""
    e = html.escape
    caption = e(row["caption"])
    choices = "、".join(f"「{e(c)}」" for c in row["choices"].split(",") if c)
    if row["editor"] == "radio":
        return f"{caption}を次から選びます：{choices}。"
    if row["editor"] == "combo":
        return f"{caption}を一覧から選びます" + (f"：{choices}。" if choices else "。")
    if row["editor"] == "number":
        unit = UNITS.get(row["unit"], row["unit"])
        text = f"{caption}を数値で指定します"
        if unit:
            text += f"（単位：{e(unit)}）"
        if row["min"] < row["max"]:
            text += f"。{row['min']}から{row['max']}まで指定できます"
        return text + "。"
    if row["editor"] == "edit":
        return f"{caption}を文字で入力します。"
    if row["editor"] == "checks":
        return f"表示する予定の種類にチェックを付けます：{choices}。"
    if row["editor"] == "view":
        flags = row["flags"].split()
        parts = "、".join(name for flag, name in VIEW_FLAGS if not flags or flag in flags)
        return f"{caption}の表示を設定します。設定できる項目：{parts}。"
    raise ValueError(row["editor"])


def anchor(kind, row):
    prefix = KINDS[kind][2] if row["key"] == "Transparent" else ""
    return (prefix + row["key"]).lower()


def note(kind, row):
    key = row["key"].lower()
    return NOTES.get(f"{kind}:{key}") or NOTES.get(key, "")


# ---- Pages ------------------------------------------------------------------------------------

def page(title, body):
    return "\n".join([
        "<!DOCTYPE html>",
        '<html lang="ja">',
        f'<head><meta charset="utf-8"><title>{title}</title>',
        "<style>body{font-family:sans-serif;max-width:48em;margin:1em auto;line-height:1.6}"
        "h3{margin-bottom:0.2em}p{margin-top:0.2em}</style></head>",
        "<body>",
        f"<h1>{title}</h1>",
        *body,
        '<p><a href="index.html">目次へ戻る</a></p>',
        "</body>",
        "</html>",
        "",
    ])


def value_section(anchor_id, caption, texts):
    return [f'<h3 id="{anchor_id}">{html.escape(caption)}</h3>'] + [f"<p>{t}</p>" for t in texts if t]


COMMON = [
    ("ismain", "メイン指定", "同じ種類のパーツが複数あるとき、ツールバーの移動や予定の追加の対象になるパーツにします。"
     "メインにできるのは種類ごとに一つだけで、ほかのパーツの指定は外れます。"),
    ("layout", "位置と大きさ", "パーツの左端と上端の位置、幅と高さを、頁に対する割合（％）で指定します。"),
    ("back", "背景", "パーツの背景色を設定します。"),
]


def stylecustbar(tables):
    body = [
        "<p>スタイルは、スケジュール、カレンダー、暦文字、時計、画像、メモのパーツを頁に並べて作ります。"
        "スタイルの設定バーの一覧でパーツの項目を選ぶと、下に値が表示され、その場で変えられます。"
        "ここでは、パーツの項目を一つずつ説明します。</p>",
        "<h2>目次</h2>",
        "<ul>",
        '<li><a href="#part-common">すべてのパーツに共通の設定</a></li>',
    ]
    body += [f'<li><a href="#part-{KINDS[k][0][:-4].lower()}">{name}</a></li>'
             for k, (_, name, _) in enumerate(KINDS)]
    body += ["</ul>", '<h2 id="part-common">すべてのパーツに共通の設定</h2>']
    for key, caption, text in COMMON:
        body += value_section(key, caption, [text])

    # A key that several kinds share has one section, under the first kind, naming each kind.
    users = {}
    for k, (table, _, _) in enumerate(KINDS):
        for row in tables[table]:
            users.setdefault(anchor(k, row), []).append((k, row))
    done = set()
    for k, (table, name, _) in enumerate(KINDS):
        body.append(f'<h2 id="part-{table[:-4].lower()}">{name}</h2>')
        for row in tables[table]:
            a = anchor(k, row)
            if a in done:
                body.append(f'<p>{html.escape(row["caption"])}：<a href="#{a}">{html.escape(row["caption"])}</a>'
                            f"を見てください。</p>")
                continue
            done.add(a)
            shared = users[a]
            if len(shared) == 1:
                body += value_section(a, row["caption"], [describe(row), note(k, row)])
            else:
                texts = [f"{KINDS[sk][1]}：{describe(srow)}{note(sk, srow)}" for sk, srow in shared]
                body += value_section(a, row["caption"], texts)
    return page("スタイルのパーツの設定", body)


# The item edit sidebar's fields by help key, in the order of the sidebar.
EDIT_FIELDS = [
    ("caption", "件名", "予定の見出しになる文字です。空にはできません。"),
    ("date", "日付", "予定の日付です。「毎週月曜日」「毎月最後の金曜日」のような繰り返しも指定できます。"
     "一つの予定に複数の日付を持たせることができ、日付をダブルクリックすると編集できます。"),
    ("time", "時刻", "予定の開始時刻と終了時刻です。アラームや関連ファイルの起動もここで指定します。"),
    ("cond", "条件", "日付に加えて満たすべき条件の一覧です。条件を選ぶと、その条件の日付と動作が下に表示されます。"),
    ("conddate", "条件日付", "条件になる日付です。予定の日付がこの日付と一致するかどうかを調べます。"),
    ("condcondition", "条件年月日に、", "条件日付と「一致したら」予定を有効にするか、「一致しなかったら」有効にするかを選びます。"),
    ("condshift", "どうする？", "条件に合ったときに予定をそのまま有効にするか、過去または未来へ移動するか、"
     "指定した日数だけ移動するかを選びます。移動の回数や日数は右の数値で指定します。"),
    ("dispdate", "日付で指定（予告）", "予定の何日前から知らせるかを、日付の指定で一覧に加えます。"),
    ("dispdatestyle", "予告の日付の書式", "予告に表示する残り日数の書式です（「x日」「xヶ月」など）。"),
    ("disptime", "時刻で指定（予告）", "予定の時刻の何分前から知らせるかを一覧に加えます。"),
    ("disptimestyle", "予告の時刻の書式", "予告に表示する残り時間の書式です（「x時間x分」「x分」）。"),
    ("view", "文字設定", "この予定だけのフォント、文字色、背景色です。「有効にする」を選ぶと予定の表示に使われ、"
     "「予告にも適用」では予告の表示にも使われます。"),
    ("icon", "アイコン", "予定の前に表示するアイコンです。データフォルダの Icon フォルダにある画像から選びます。"),
    ("option", "オプション文字", "プラグインなどが使う補足の文字です。"),
    ("optiondeath", "没年オプション文字", "誕生日の予定で、没年のときに使う補足の文字です。"),
    ("todo", "ToDo", "やることとして扱い、チェックの印を表示します。チェックを付けると済んだことになります。"),
    ("pholiday", "個人的な休日", "この予定の日を私休日として表示します。"),
    ("book", "保存する予定帳", "予定を保存する予定帳です。別の予定帳を選ぶと、予定はその予定帳へ移ります。"),
    ("rank", "重要度", "予定のランクです。Ａランクは重要、Ｄランクは記録として表示が分かれます。"),
    ("num", "数値", "予定に付ける数値です。"),
    ("attach", "関連", "予定に関連付けたファイルの一覧です。予定から開くことができます。"),
    ("memo", "メモ", "予定に付けるメモです。メモの付いた予定にはメモのアイコンが表示されます。"),
]


def editbar():
    body = ["<p>予定の編集バーでは、選んだ予定の件名、日付、時刻、条件、予告、表示、そのほかの項目を変えられます。"
            "ヘルプボタンを押すと、最後に選んだ項目の説明が開きます。</p>"]
    for key, caption, text in EDIT_FIELDS:
        body += value_section(key, caption, [text])
    return page("予定の編集", body)


def write(name, text):
    with open(os.path.join(HELP, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    tables = read_tables(VALUE_TABLES)
    missing = [table for table, _, _ in KINDS if table not in tables]
    if missing:
        raise SystemExit(f"value tables not found: {missing}")
    write("stylecustbar.html", stylecustbar(tables))
    write("editbar.html", editbar())


if __name__ == "__main__":
    main()
