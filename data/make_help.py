#!/usr/bin/env python3
"""Writes the help pages of data/Help/ from the program's own tables and the sentences of
help_texts.py beside this script:

  index.html         every page, its groups and every setting of it
  option.html        the option dialog: one section per setting, read from the dialog's source
  style.html         the page values of a style (the base style's value table) and the style's own
                     values, the header and footer codes and the items of the font and colour editor
  stylecustbar.html  every value of every part kind (the style settings sidebar's value tables)
  editbar.html       every field of the item edit sidebar

Captions, editors, units, limits and choices come from the tables; what each setting does comes
from help_texts.py. A setting without its sentence stops the script, so no value ships without
one. Run it after changing a table or a sentence; its output is kept in the repository, and the
help test checks that every setting the program shows opens a section that tells what it does.
"""
import html
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
HELP = os.path.join(HERE, "Help")
sys.path.insert(0, HERE)

import help_texts as T  # noqa: E402

SOURCES = {
    "parts": os.path.join(ROOT, "app", "sidebars", "ScheduleStyleValues.cpp"),
    "base": os.path.join(ROOT, "foundation", "view", "BaseStyles.cpp"),
    "layout": os.path.join(ROOT, "app", "sidebars", "LayoutStyleFrames.cpp"),
    "option": os.path.join(ROOT, "app", "dialogs", "VelmoraOptionDialogs.cpp"),
}

# Part kinds in their number order: the table in the source, the kind's caption (as the style
# names its kinds), the anchor of its group and the prefix the sidebar puts before the key
# "Transparent" of that kind.
KINDS = [
    ("ScheduleRows", "スケジュール", "part-schedule", ""),
    ("CalendarRows", "カレンダー", "part-calendar", "calendar"),
    ("DateRows", "暦文字", "part-date", "date"),
    ("AnalogClockRows", "アナログ時計", "part-analogclock", "analogclock"),
    ("DigitalClockRows", "デジタル時計", "part-digitalclock", "digitalclock"),
    ("ImageRows", "画像", "part-image", "image"),
    ("MemoRows", "メモ", "part-memo", ""),
]

# ---- Reading C++ sources ----------------------------------------------------------------------

TOKEN = re.compile(r'\s+|//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\])*"|-?\d+(?:\.\d+)?|\w+|.', re.S)


class Str(str):
    """A string literal of the source, told apart from a name."""


def unescape(literal):
    return literal[1:-1].replace('\\"', '"').replace("\\\\", "\\")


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


class Call:
    def __init__(self, name, args):
        self.name, self.args = name, args


def parse_value(toks, i, constants):
    """One argument: a literal, a number, a name (a known constant gives its text) or a call."""
    t = toks[i]
    if isinstance(t, Str):
        return t, i + 1
    if i + 1 < len(toks) and toks[i + 1] == "(" and re.match(r"\w+$", t):
        args, i = parse_args(toks, i + 2, constants)
        return Call(t, args), i
    if t == "{":
        items, i = parse_args(toks, i + 1, constants, close="}")
        return items, i
    # qualified names (TControlType::ctEdit) keep their last part
    while i + 2 < len(toks) and toks[i + 1] == ":" and toks[i + 2] == ":":
        i += 3
        t = toks[i]
    return constants.get(t, t), i + 1


def parse_args(toks, i, constants, close=")"):
    args = []
    while toks[i] != close:
        if toks[i] == ",":
            i += 1
            continue
        value, i = parse_value(toks, i, constants)
        args.append(value)
    return args, i + 1


def read_source(path):
    with open(path, encoding="utf-8") as f:
        toks = tokens(f.read())
    constants = {}
    for i in range(len(toks) - 6):
        # const char* const Name = "text";
        if toks[i:i + 4] == ["const", "char", "*", "const"] and toks[i + 5] == "=" and isinstance(toks[i + 6], Str):
            constants[toks[i + 4]] = toks[i + 6]
    return toks, constants


def braced_list(toks, constants, start):
    """The items of the first brace list after the token sequence start."""
    n = len(start)
    for i in range(len(toks) - n):
        if toks[i:i + n] == start:
            j = i + n
            while toks[j] != "{":
                j += 1
            # an array initialised with double braces
            if toks[j + 1] == "{" and toks[j + 2] == "{":
                j += 1
            items, _ = parse_args(toks, j + 1, constants, close="}")
            return items
    raise SystemExit(f"table {' '.join(start)} not found")


# The unit labels of the value editor.
UNITS = {"Dot": "ドット", "Mm": "㎜", "Mmm": "㎜", "%": "%", "%m": "%"}
EDITORS = {"ctNone": "none", "ctLabel": "label", "ctCheck": "check", "ctRadio": "radio", "ctCombo": "combo",
           "ctUpDown": "number", "ctEdit": "edit", "ctMemo": "edit", "ctLayout": "layout", "ctCheckList": "checks",
           "ctViewInfo": "view"}


def number(text):
    value = float(text)
    return int(value) if value == int(value) else value


def value_info(key, call):
    """A row from MakeValueInfo(NM, GP, CT, US, MN, MX, SL), possibly inside KeepValueFlags(info, flags)."""
    flags = ""
    if call.name == "KeepValueFlags":
        call, flags = call.args
    assert call.name == "MakeValueInfo", call.name
    a = call.args + ["", 0, 0, ""][len(call.args) - 3:]
    group = {"LayoutStyleGroup": 3, "LayoutPartGroup": 4}.get(a[1], a[1])
    return {"key": key, "caption": a[0], "group": int(group), "editor": EDITORS[a[2]], "unit": a[3],
            "min": number(a[4]), "max": number(a[5]), "choices": a[6], "flags": flags}


def read_part_tables():
    toks, constants = read_source(SOURCES["parts"])
    tables = {}
    for table, _, _, _ in KINDS:
        tables[table] = [part_row(c) for c in braced_list(toks, constants, ["RPartValueRow", ">", table, "="])]
    return tables


def part_row(call):
    a = call.args
    row = {"key": a[0], "caption": a[1], "unit": "", "min": 0, "max": 0, "choices": "", "flags": "", "group": 4}
    if call.name in ("Bool", "Radio"):
        row.update(editor="radio", choices=a[2])
    elif call.name == "Combo":
        row.update(editor="combo", choices=a[2])
    elif call.name == "AntiArius":
        row.update(editor="radio", choices=constants_antiarius())
    elif call.name == "Number":
        row.update(editor="number", unit=a[2], min=number(a[3]), max=number(a[4]))
    elif call.name == "Percent":
        row.update(editor="number", unit="%", min=number(a[2]), max=100)
    elif call.name == "Edit":
        row.update(editor="edit")
    elif call.name == "Checks":
        row.update(editor="checks", choices=a[2])
    elif call.name == "View":
        row.update(editor="view", unit=a[2], flags=a[3])
    else:
        raise ValueError(f"unknown row kind {call.name}")
    return row


def constants_antiarius():
    _, constants = read_source(SOURCES["parts"])
    return constants["AntiAriusItems"]


def read_base_table():
    toks, constants = read_source(SOURCES["base"])
    rows = []
    for key, call in braced_list(toks, constants, ["RValueRow", ",", "BaseStyleValueIDCount", ">", "rows", "="]):
        if call.name == "ViewRow":
            info = Call("KeepValueFlags", [Call("MakeValueInfo", [call.args[0], "1", "ctViewInfo", "Mmm"]), call.args[1]])
        else:
            info = Call("MakeValueInfo", call.args)
        rows.append(value_info(key, info))
    return rows


def read_layout_tables():
    toks, constants = read_source(SOURCES["layout"])
    style = [value_info(key, call) for key, call in braced_list(toks, constants, ["RStyleRow", ",", "3", ">", "rows", "="])]
    parts = braced_list(toks, constants, ["RValueInfo", ",", "CommonPartValueCount", ">", "rows", "="])
    keys = braced_list(toks, constants, ["CommonPartKeys", "[", "]", "="])
    # local number 0 (the kind) is not listed; 1 to 3 are the common values by node position
    common = [value_info(key, call) for key, call in zip(keys, parts[1:])]
    return style, common


def read_option_dialog():
    """The settings of the option dialog as the person sees them: (tab, caption) in page order."""
    with open(SOURCES["option"], encoding="utf-8") as f:
        text = f.read()
    tabs = dict(re.findall(r'(\w+)->SetCaption\("([^"]+)"\)', text))
    settings = []
    for kind, parent, caption in re.findall(r'Make<(TCheckBox|TLabel)>\((\w+), "([^"]+)"', text):
        if kind == "TLabel" and not caption.endswith(":"):
            continue
        settings.append((tabs[parent], bare(caption)))
    return [tabs[t] for t in dict.fromkeys(re.findall(r'auto\* (\w+) = New<TTabSheet>', text))], settings


def bare(caption):
    """A caption without its accelerator "(&X)" and its closing colon."""
    return re.sub(r"\(&\w\)$", "", caption.rstrip(":"))


def choices_of(comma_text):
    """The choices of a comma text as the program's lists split it: commas, blanks outside quotes."""
    items, i, n = [], 0, len(comma_text)
    while i < n and comma_text[i] <= " ":
        i += 1
    while i < n:
        if comma_text[i] == '"':
            j = comma_text.index('"', i + 1)
            items.append(comma_text[i + 1:j])
            i = j + 1
        else:
            j = i
            while j < n and comma_text[j] > " " and comma_text[j] != ",":
                j += 1
            items.append(comma_text[i:j])
            i = j
        while i < n and comma_text[i] <= " ":
            i += 1
        if i < n and comma_text[i] == ",":
            i += 1
            while i < n and comma_text[i] <= " ":
                i += 1
    return items


# ---- Sections ---------------------------------------------------------------------------------

e = html.escape

# The items of the font and colour editor by the flags of a value, in the editor's order.
VIEW_ITEMS = [("ST", "表示状態"), ("FN", "フォント名"), ("FS", "文字サイズ"), ("FN", "太字斜体"), ("DR", "装飾"),
              ("LW", "線の太さ"), ("TC", "文字色"), ("BC", "背景色"), ("DC", "装飾色")]


def form(row):
    """The line that shows how the value is entered: its choices, its range or its editor items."""
    editor = row["editor"]
    if editor in ("radio", "combo", "checks") and row["choices"]:
        items = "".join(f"「{e(c)}」" for c in choices_of(row["choices"]))
        return f"選択肢{'（いくつでも選べます）' if editor == 'checks' else ''}：{items}"
    if editor == "number":
        unit = UNITS.get(row["unit"], row["unit"])
        limits = f"範囲：{row['min']}～{row['max']}" if row["min"] < row["max"] else ""
        unit_text = f"単位：{e(unit)}" if unit else ""
        return "　".join(t for t in (limits, unit_text) if t)
    if editor == "layout":
        return "単位：％（頁の幅と高さに対する割合）"
    if editor == "view":
        flags = row["flags"].split()
        items = "、".join(dict.fromkeys(name for flag, name in VIEW_ITEMS if not flags or flag in flags))
        return f'設定できる項目：{items}（<a href="style.html#viewinfo">フォントと色の設定</a>）'
    return ""


def paragraphs(text):
    """A sentence of help_texts: one text or a list of texts; the first says what the setting does."""
    return [text] if isinstance(text, str) else list(text)


def blocks(text, row):
    texts = paragraphs(text)
    out = [f'<p class="what">{texts[0]}</p>'] + [t if t.startswith("<") else f"<p>{t}</p>" for t in texts[1:]]
    line = form(row) if row else ""
    if line:
        out.append(f'<p class="form">{line}</p>')
    return out


def section(anchor_id, heading, body):
    return [f'<section id="{anchor_id}">', f"<h3>{heading}</h3>", *body, "</section>"]


def need(texts, key, where):
    if key not in texts:
        raise SystemExit(f"no help sentence for {where} (key {key!r} in help_texts.py)")
    return texts[key]


class Page:
    """A page: its groups (h2) and their sections, listed at its top and in the index."""

    def __init__(self, name, title, intro):
        self.name, self.title, self.intro = name, title, intro
        self.groups = []  # (id, title, [(section id, caption)], body lines)

    def group(self, anchor_id, title):
        self.groups.append((anchor_id, title, [], []))

    def add(self, anchor_id, caption, body, listed=True):
        _, _, listing, lines = self.groups[-1]
        if listed:
            listing.append((anchor_id, caption))
        lines.extend(body)

    def text(self):
        body = [f"<p>{p}</p>" if not p.startswith("<") else p for p in paragraphs(self.intro)]
        body += ['<nav class="toc">', "<h2>目次</h2>", "<ul>"]
        for gid, gtitle, listing, _ in self.groups:
            links = "、".join(f'<a href="#{sid}">{e(cap)}</a>' for sid, cap in listing)
            body.append(f'<li><a href="#{gid}">{e(gtitle)}</a>' + (f"：{links}" if links else "") + "</li>")
        body += ["</ul>", "</nav>"]
        for gid, gtitle, _, lines in self.groups:
            body.append(f'<h2 id="{gid}">{e(gtitle)}</h2>')
            body.extend(lines)
        return document(self.title, body)


STYLE_SHEET = ("body{font-family:sans-serif;max-width:50em;margin:1em auto;padding:0 1em;line-height:1.6}"
               "h3{margin:1.2em 0 0.2em}h4{margin:0.6em 0 0.1em}p{margin:0.2em 0}"
               "p.form{color:#555;font-size:90%}nav li{margin-bottom:0.3em}"
               "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:0.1em 0.5em;text-align:left}")


def document(title, body):
    return "\n".join([
        "<!DOCTYPE html>",
        '<html lang="ja">',
        f'<head><meta charset="utf-8"><title>{e(title)}</title>',
        f"<style>{STYLE_SHEET}</style></head>",
        "<body>",
        f"<h1>{e(title)}</h1>",
        *body,
        '<p><a href="index.html">目次へ戻る</a></p>',
        "</body>",
        "</html>",
        "",
    ])


# ---- Pages ------------------------------------------------------------------------------------

def option_page():
    tabs, settings = read_option_dialog()
    page = Page("option.html", "オプションの設定", T.OPTION_INTRO)
    known = {caption for caption, _, _ in T.OPTIONS}
    for caption in (c for _, c in settings):
        if caption not in known:
            raise SystemExit(f"no help sentence for the option setting {caption!r} (OPTIONS in help_texts.py)")
    for tab in tabs:
        page.group(T.OPTION_TABS[tab], tab)
        for caption, anchor_id, text in T.OPTIONS:
            if (tab, caption) in settings:
                page.add(anchor_id, caption, section(anchor_id, e(caption), blocks(text, None)))
    return page


def style_page(base, style_rows):
    page = Page("style.html", "スタイルの設定", T.STYLE_INTRO)
    groups = {}
    for row in base:
        groups.setdefault(T.BASE_GROUP_OF(row["key"]), []).append(row)
    for gid, gtitle in T.BASE_GROUPS:
        page.group(gid, gtitle)
        for row in groups.get(gid, []):
            a = row["key"].lower()
            text = need(T.BASE, row["key"], f"the page value {row['caption']}")
            page.add(a, row["caption"], section(a, e(row["caption"]), blocks(text, row)))
    page.group("group-whole", "全体")
    for row in style_rows:
        if row["group"] < 0:
            continue
        a = row["key"].lower()
        text = need(T.STYLE, row["key"], f"the style value {row['caption']}")
        page.add(a, row["caption"], section(a, e(row["caption"]), blocks(text, row)))
    page.group("headerfootercodes", "ヘッダとフッタの書式")
    page.add("", "", T.HEADER_FOOTER_CODES, listed=False)
    page.group("viewinfo", "フォントと色の設定")
    page.add("", "", T.VIEW_INFO_ITEMS, listed=False)
    return page


def part_anchor(kind, row):
    prefix = KINDS[kind][3] if row["key"] == "Transparent" else ""
    return (prefix + row["key"]).lower()


def part_text(kind, row, shared):
    """The sentence of a part value: by "kind:key"; by the key alone only for a key of one kind."""
    key = row["key"]
    text = T.PARTS.get(f"{kind}:{key}") or (None if shared else T.PARTS.get(key))
    if not text:
        where = f"PARTS['{kind}:{key}']" if shared else f"PARTS[{key!r}]"
        raise SystemExit(f"no help sentence for {KINDS[kind][1]} / {row['caption']} ({where} in help_texts.py)")
    return text


def parts_page(tables, common):
    page = Page("stylecustbar.html", "スタイルのパーツの設定", T.PARTS_INTRO)
    page.group("part-common", "すべてのパーツに共通の設定")
    for row in common:
        a = row["key"]
        text = need(T.COMMON, a, f"the common part value {row['caption']}")
        page.add(a, row["caption"], section(a, e(row["caption"]), blocks(text, row)))
    # A key that several kinds share has one section, under the first kind, with a part per kind.
    users, kinds_of_key = {}, {}
    for k, (table, _, _, _) in enumerate(KINDS):
        for row in tables[table]:
            users.setdefault(part_anchor(k, row), []).append((k, row))
            kinds_of_key.setdefault(row["key"], set()).add(k)

    def text_of(k, row):
        return part_text(k, row, len(kinds_of_key[row["key"]]) > 1)

    done = set()
    for k, (table, name, gid, _) in enumerate(KINDS):
        page.group(gid, name)
        for row in tables[table]:
            a = part_anchor(k, row)
            if a in done:
                first = e(KINDS[users[a][0][0]][1])
                page.add(a, row["caption"], [f'<p class="see"><a href="#{a}">{e(row["caption"])}</a>：'
                                             f'{first}の同じ項目のところで、{e(name)}についても説明しています。</p>'])
                continue
            done.add(a)
            shared = users[a]
            if len(shared) == 1:
                page.add(a, row["caption"], section(a, e(row["caption"]), blocks(text_of(k, row), row)))
                continue
            captions = "／".join(e(c) for c in dict.fromkeys(r["caption"] for _, r in shared))
            body = []
            for sk, srow in shared:
                body.append(f"<h4>{e(KINDS[sk][1])}</h4>")
                body += blocks(text_of(sk, srow), srow)
            page.add(a, row["caption"], section(a, captions, body))
    return page


def edit_page():
    page = Page("editbar.html", "予定の編集", T.EDIT_INTRO)
    page.group("fields", "予定編集バーの項目")
    for key, caption, text in T.EDIT_FIELDS:
        page.add(key, caption, section(key, e(caption), blocks(text, None)))
    return page


def index_page(pages):
    body = [f"<p>{p}</p>" for p in paragraphs(T.INDEX_INTRO)]
    for page in pages:
        body.append(f'<h2><a href="{page.name}">{e(page.title)}</a></h2>')
        body.append("<ul>")
        for gid, gtitle, listing, _ in page.groups:
            links = "、".join(f'<a href="{page.name}#{sid}">{e(cap)}</a>' for sid, cap in listing)
            body.append(f'<li><a href="{page.name}#{gid}">{e(gtitle)}</a>' + (f"：{links}" if links else "") + "</li>")
        body.append("</ul>")
    return document("Velmora ヘルプ", body)


def write(name, text):
    with open(os.path.join(HELP, name), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    base = read_base_table()
    style_rows, common = read_layout_tables()
    pages = [option_page(), style_page(base, style_rows), parts_page(read_part_tables(), common), edit_page()]
    for page in pages:
        write(page.name, page.text())
    write("index.html", index_page(pages))


if __name__ == "__main__":
    main()
