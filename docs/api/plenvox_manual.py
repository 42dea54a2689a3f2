#!/usr/bin/env python3
"""The API manual from the comments of Plenvox.h and WaveObj.h: a page in
section 3 for every export, plenvox(3) for the whole road, and one HTML page.

    plenvox_manual.py PLENVOX_H WAVEOBJ_H EXPORTS_MAP VERSION DATE OUT_DIR

The comments are read as they are written: paragraphs, "- " lists, code
indented by four, "---- Title ----" section heads, a comment right above an
export's declaration as that export's contract. Every name of the version
script must have a documented declaration, or no manual is written.
"""
import html
import re
import sys
from pathlib import Path

# The road through a file, step by step, with the exports of each step.
ROAD = [
    ("Open the file", ["OpenSampleFile", "CreateSampleFile"]),
    ("Read or write the header, which leaves the file at the samples",
     ["ReadWaveHeader", "WriteWaveHeader"]),
    ("Move blocks of samples", ["ReadIntBlock", "ReadFloatBlock", "WriteIntBlock",
                                "WriteFloatBlock"]),
    ("Go to other places of the file", ["GetFilePointer", "MoveFilePointer",
                                        "ResetFilePointer"]),
    ("Convert, scan and shape the samples",
     ["Int2FloatBlock", "Float2IntBlock", "GetValueRange", "ProcessSampleBlock",
      "TanH", "ArTanH", "dB", "dB1", "Sign"]),
    ("Ask the library's version", ["GetEngineVersion"]),
]
CLOSE_STEP = "Close the handle with the system's own call: close(2) on POSIX."


def comment_lines(body):
    """A comment's text without its frame, as lines."""
    lines = body.split("\n")
    out = []
    for i, line in enumerate(lines):
        if i == 0:
            line = line.strip()
        else:
            line = re.sub(r"^\s*\* ?", "", line, count=1) if re.match(r"^\s*\*", line) else line.strip()
        out.append(line.rstrip())
    while out and not out[-1]:
        out.pop()
    return out


def blocks(lines):
    """Paragraphs, lists and code of a comment: ("p", text), ("list", [items]),
    ("code", [lines])."""
    result = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line:
            i += 1
        elif line.startswith("    "):
            code = []
            while i < len(lines) and (lines[i].startswith("    ") or not lines[i]):
                code.append(lines[i][4:])
                i += 1
            while code and not code[-1]:
                code.pop()
            result.append(("code", code))
        elif line.startswith("- "):
            items = []
            while i < len(lines) and (lines[i].startswith("- ") or lines[i].startswith("  ")):
                if lines[i].startswith("- "):
                    items.append(lines[i][2:])
                else:
                    items[-1] += " " + lines[i].strip()
                i += 1
            result.append(("list", items))
        else:
            text = []
            while i < len(lines) and lines[i] and not lines[i].startswith("- ") \
                    and not lines[i].startswith("    "):
                text.append(lines[i].strip())
                i += 1
            result.append(("p", " ".join(text)))
    return result


def parse(header):
    """The overview, the sections with their exports, and the types."""
    text = Path(header).read_text()
    pieces = list(re.finditer(r"/\*(.*?)\*/", text, re.S))
    overview = comment_lines(pieces[0].group(1))
    sections = []
    functions = {}
    types = []
    for n, piece in enumerate(pieces[1:], 1):
        lines = comment_lines(piece.group(1))
        end = pieces[n + 1].start() if n + 1 < len(pieces) else len(text)
        code = text[piece.end():end]
        head = re.match(r"^---- (.*) ----$", lines[0])
        if head:
            sections.append({"title": head.group(1), "body": blocks(lines[1:]), "functions": []})
            continue
        declaration = re.match(r"\s*PLENVOX_API\s+(.*?)\s*PLENVOX_CALL\s+(\w+)\s*\((.*?)\)\s*;",
                               code, re.S)
        if declaration:
            result, name, params = declaration.groups()
            params = [re.sub(r"\s+", " ", p.strip()) for p in params.split(",")]
            functions[name] = {"name": name, "result": re.sub(r"\s+", " ", result),
                               "params": params, "doc": blocks(lines),
                               "section": sections[-1] if sections else None}
            if sections:
                sections[-1]["functions"].append(name)
            continue
        shown = [re.sub(r"^#\s+", "#", line.split("/*")[0].rstrip())
                 for line in code.split("\n")
                 if re.match(r"^\s*typedef\b", line)
                 or re.match(r"^#\s*define\s+PLENVOX_(INVALID_HANDLE|BAD_POSITION)\b", line)]
        if shown:
            types.append({"doc": blocks(lines), "code": shown})
    return overview, sections, functions, types


def parse_record(waveobj):
    """WaveObj.h's opening comment and the header record as it is declared."""
    text = Path(waveobj).read_text()
    opening = comment_lines(re.match(r"/\*(.*?)\*/", text, re.S).group(1))
    record = re.search(r"typedef struct WaveHeader \{.*?\} WaveHeader;", text, re.S).group(0)
    return blocks(opening[1:]), record.split("\n")


def exports(map_file):
    text = Path(map_file).read_text()
    listed = re.search(r"global:(.*?)local:", text, re.S).group(1)
    return re.findall(r"(\w+)\s*;", listed)


def summary(function):
    """The first clause of the contract, for NAME and the lists."""
    first = function["doc"][0][1]
    clause = re.split(r"(?<=[^.])\. |: |; ", first + " ", maxsplit=1)[0].strip().rstrip(".")
    # A long clause ends at its first comma or aside past the verb and object.
    if len(clause) > 60:
        cut = re.search(r", | \(", clause[30:])
        clause = clause[:30 + cut.start()] if cut else clause
    return clause[0].lower() + clause[1:] if clause[:2].istitle() and clause[1:2].islower() else clause


def prototype(function, width=72):
    """The declaration without the export macros, wrapped as C is written."""
    head = f"{function['result']} {function['name']}("
    lines, line = [], head
    for i, param in enumerate(function["params"]):
        piece = param + (", " if i + 1 < len(function["params"]) else ");")
        if len(line) + len(piece.rstrip()) > width and line != head:
            lines.append(line.rstrip())
            line = " " * len(head)
        line += piece
    lines.append(line.rstrip())
    return lines


class Roff:
    """Man page markup (man(7))."""

    def __init__(self, names):
        self.names = names

    @staticmethod
    def escape(text):
        text = text.replace("\\", "\\e")
        return re.sub(r"(?m)^([.'])", r"\\&\1", text)

    def inline(self, text):
        text = self.escape(text)
        return re.sub(r"\b(%s)\b(?!\.h)" % "|".join(self.names), r"\\fB\1\\fP", text) \
            if self.names else text

    def code(self, lines):
        body = "\n".join(self.escape(line).replace("-", "\\-") for line in lines)
        return f".PP\n.RS 4\n.nf\n{body}\n.fi\n.RE\n"

    def blocks(self, items):
        out = ""
        for kind, value in items:
            if kind == "p":
                out += ".PP\n" + self.inline(value) + "\n"
            elif kind == "list":
                for item in value:
                    out += ".IP \\(bu 2\n" + self.inline(item) + "\n"
            else:
                out += self.code(value)
        return out

    @staticmethod
    def page_head(name, version, date, what):
        # .nh: the names of the exports stay whole.
        return (f'.TH "{name}" 3 "{date}" "Plenvox {version}" "Plenvox Library Functions"\n.nh\n'
                f".SH NAME\n{name} \\- {Roff.escape(what)}\n"
                ".SH LIBRARY\nPlenvox library (libplenvox, \\-lplenvox)\n")


def titled(items):
    """Splits "Heading:" paragraphs followed by a list into titled groups."""
    groups, current = [], [None, []]
    for kind, value in items:
        if kind == "p" and value.endswith(":") and len(value) < 60:
            if current[1] or current[0]:
                groups.append(tuple(current))
            current = [value[:-1], []]
        else:
            current[1].append((kind, value))
    groups.append(tuple(current))
    return groups


def function_page(roff, f, functions, version, date):
    out = Roff.page_head(f["name"], version, date, summary(f))
    out += ".SH SYNOPSIS\n.nf\n.B #include <Plenvox.h>\n.PP\n"
    out += "\n".join(roff.escape(line).replace("-", "\\-") for line in prototype(f)) + "\n.fi\n"
    out += ".SH DESCRIPTION\n" + roff.blocks(f["doc"])
    section = f["section"]
    if section and section["body"]:
        out += ".SH NOTES\n" + roff.blocks(section["body"])
    others = [n for n in (section["functions"] if section else []) if n != f["name"]]
    out += ".SH SEE ALSO\n" + ",\n".join(f".BR {n} (3)" for n in others + ["plenvox"]) + "\n"
    return out


def overview_page(roff, overview, sections, functions, types, record, version, date):
    out = Roff.page_head("plenvox", version, date,
                         "RIFF WAVE headers and sample blocks, level conversion and shaping")
    out += (".SH SYNOPSIS\n.nf\n.B #include <Plenvox.h>\n.PP\n"
            "cc program.c $(pkg\\-config \\-\\-cflags \\-\\-libs plenvox)\n.fi\n")
    groups = titled(blocks(overview[1:]))
    out += ".SH DESCRIPTION\n" + roff.blocks(groups[0][1])
    for title, items in groups[1:]:
        out += f".SS {roff.escape(title)}\n" + roff.blocks(items)
    out += ".SH THE ROAD\n"
    for n, (step, names) in enumerate(ROAD, 1):
        out += f".IP {n}. 4\n{roff.escape(step)}:\n" + \
            ",\n".join(f".BR {name} (3)" for name in names) + "\n"
    out += f".IP {len(ROAD) + 1}. 4\n{roff.escape(CLOSE_STEP)}\n"
    out += ".SH FUNCTIONS\n"
    for section in sections:
        if not section["functions"]:
            continue
        out += f".SS {roff.escape(section['title'])}\n" + roff.blocks(section["body"])
        for name in section["functions"]:
            out += f".TP\n.BR {name} (3)\n{roff.inline(summary(functions[name]))}.\n"
    out += ".SH TYPES\n"
    for t in types:
        out += roff.code(t["code"]) + roff.blocks(t["doc"])
    out += ".SS The header record (WaveObj.h)\n" + roff.blocks(record[0]) + roff.code(record[1])
    for section in sections:
        if not section["functions"]:
            out += f".SH {roff.escape(section['title'].upper())}\n" + roff.blocks(section["body"])
    out += (".SH EXAMPLES\nA whole program, the peak level of a WAV file, is in\n"
            ".IR /usr/share/doc/libplenvox\\-dev/examples/peak.c ,\n"
            "the example of the README.\n"
            ".SH SEE ALSO\n" + ",\n".join(f".BR {n} (3)" for n in sorted(functions)) + "\n")
    return out


class Html:
    def __init__(self, names):
        self.names = names

    def inline(self, text):
        text = html.escape(text, quote=False)
        return re.sub(r"\b(%s)\b(?!\.h)" % "|".join(self.names),
                      r'<a href="#\1"><code>\1</code></a>', text)

    @staticmethod
    def code(lines):
        return "<pre>" + html.escape("\n".join(lines), quote=False) + "</pre>\n"

    def blocks(self, items):
        out = ""
        for kind, value in items:
            if kind == "p":
                out += f"<p>{self.inline(value)}</p>\n"
            elif kind == "list":
                out += "<ul>\n" + "".join(f"<li>{self.inline(v)}</li>\n" for v in value) + "</ul>\n"
            else:
                out += self.code(value)
        return out


def reference_html(overview, sections, functions, types, record, version, date):
    h = Html(list(functions))
    title = f"Plenvox {version}: the API reference"
    out = ("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           f"<title>{title}</title>\n<style>\n"
           "body { max-width: 48em; margin: 2em auto; padding: 0 1em; font-family: sans-serif;"
           " line-height: 1.4; }\npre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }\n"
           "h3 code { font-size: 1.1em; }\n</style>\n</head>\n<body>\n"
           f"<h1>{title}</h1>\n<p>{date}. <code>#include &lt;Plenvox.h&gt;</code>, "
           "linked with <code>-lplenvox</code> "
           "(<code>pkg-config --cflags --libs plenvox</code>).</p>\n")
    groups = titled(blocks(overview[1:]))
    out += h.blocks(groups[0][1])
    for heading, items in groups[1:]:
        out += f"<h2>{html.escape(heading)}</h2>\n" + h.blocks(items)
    out += "<h2>The road</h2>\n<ol>\n"
    for step, names in ROAD:
        out += f"<li>{html.escape(step)}: " + ", ".join(h.inline(n) for n in names) + "</li>\n"
    out += f"<li>{html.escape(CLOSE_STEP)}</li>\n</ol>\n"
    for section in sections:
        out += f"<h2>{html.escape(section['title'])}</h2>\n" + h.blocks(section["body"])
        for name in section["functions"]:
            f = functions[name]
            out += (f'<h3 id="{name}"><code>{name}</code></h3>\n' + h.code(prototype(f))
                    + h.blocks(f["doc"]))
    out += "<h2>Types</h2>\n"
    for t in types:
        out += h.code(t["code"]) + h.blocks(t["doc"])
    out += "<h3 id=\"WaveHeader\">The header record (WaveObj.h)</h3>\n" + h.blocks(record[0]) \
        + h.code(record[1])
    return out + "</body>\n</html>\n"


def main(header, waveobj, map_file, version, date, out_dir):
    overview, sections, functions, types = parse(header)
    record = parse_record(waveobj)
    undocumented = [n for n in exports(map_file) if n not in functions]
    unlisted = [n for n in functions if n not in exports(map_file)]
    off_road = set(functions) ^ {n for _, names in ROAD for n in names}
    if undocumented or unlisted or off_road:
        sys.exit(f"plenvox_manual: without a documented declaration: {undocumented}; "
                 f"not exported: {unlisted}; not on the road of plenvox(3): {sorted(off_road)}")
    out = Path(out_dir)
    (out / "man3").mkdir(parents=True, exist_ok=True)
    roff = Roff(list(functions))
    for name, f in functions.items():
        (out / "man3" / f"{name}.3").write_text(function_page(roff, f, functions, version, date))
    (out / "man3" / "plenvox.3").write_text(
        overview_page(roff, overview, sections, functions, types, record, version, date))
    (out / "plenvox-reference.html").write_text(
        reference_html(overview, sections, functions, types, record, version, date))


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
