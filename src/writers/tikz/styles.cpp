// The top of every picture: the unit, the path macros, and one key per
// pen, line kind, colour and point mark, made from the shared geometry so
// that TikZ and SVG draw alike.
//
// Dash lengths are written against \pgflinewidth (a dot is a dash as long
// as the pen is wide): the picture runs a line kind's key after a pen's
// and keeps the result for that pair (\KD).
#include <string>

#include "driver/output.h"
#include "text/sjis.h"
#include "writers/common/geometry.h"
#include "writers/tikz/tikz_styles.h"
#include "writers/tikz/tikz_writer.h"

namespace kestrode {

// The registers are allocated once per document, the macros are local to
// the picture. Paths go straight to PGF's system layer: the picture's
// bounding box is fixed, so the soft path would only be copied once more.
// \KD{ab}{pen}{kind} runs the two keys once, records what they hand PGF's
// driver (line width and dash, already in the driver's own terms) and
// defines \Kab to hand it over again, with \pgflinewidth, which scopes
// restore; \Kab then costs one literal. With the drivers whose literals
// are known, \KM and \KL go further: each hands its point to \pgfsys@invoke
// as \pgfsys@moveto and \pgfsys@lineto would (the same numbers, the
// operator recorded from them once), past the protocol's buffer, which is
// always empty at the picture's top level.
//
// \KV and \KW set a vertical text (one line, paragraph) with \tate where the engine has it, and otherwise turned as tpic turns it
// (also under dvips, which misplaces vertical boxes inside PGF's boxes):
// #1 #2 the turned place, #3 #4 the column's centre, #5 the width, #6 node
// options, #7 the text. \KR prints U+FFFD, which LuaTeX cannot read as
// input, in each Unicode engine, and ? in pdfTeX. A paragraph's column sits half the math axis
// (0.25em) right of the turned box's middle, as the turned minipage does.
const std::string_view kPictureSetup =
    "\\providecommand\\kestrodescale{1}%\n"
    "\\ifdefined\\kestrodeunit\\else\n"
    "  \\csname newdimen\\endcsname\\kestrodeunit\\csname newdimen\\endcsname\\kestrodex\n"
    "  \\csname newdimen\\endcsname\\kestrodey\\csname newdimen\\endcsname\\kestroder\n"
    "\\fi\n"
    "\\begin{tikzpicture}%\n"
    "\\kestrodeunit=\\kestrodescale pt\\relax\\kestrodeunit=0.07227\\kestrodeunit\n"
    "\\tikzset{x=\\kestrodeunit,y=-\\kestrodeunit}%\n"
    "\\def\\Kpgf#1{\\expandafter\\noexpand\\csname pgf#1\\endcsname}%\n"
    "\\edef\\KM#1 #2 {\\Kpgf{sys@moveto}{#1\\kestrodeunit}{-#2\\kestrodeunit}}%\n"
    "\\edef\\KL#1 #2 {\\Kpgf{sys@lineto}{#1\\kestrodeunit}{-#2\\kestrodeunit}}%\n"
    "\\edef\\KC#1 #2 #3 #4 #5 #6 {\\Kpgf{sys@curveto}{#1\\kestrodeunit}{-#2\\kestrodeunit}"
    "{#3\\kestrodeunit}{-#4\\kestrodeunit}{#5\\kestrodeunit}{-#6\\kestrodeunit}}%\n"
    "\\edef\\KZ{\\Kpgf{sys@closepath}}\\edef\\KS{\\Kpgf{sys@stroke}}\\edef\\KF{\\Kpgf{sys@fill}}%\n"
    "\\def\\KD#1#2#3{\\begingroup\\csname pgfsysprotocol@getcurrentprotocol\\endcsname\\Kheld\n"
    "  \\def\\Kempty{}\\csname pgfsysprotocol@setcurrentprotocol\\endcsname\\Kempty\n"
    "  \\csname pgfsysprotocol@bufferedtrue\\endcsname\\pgfkeys{/kestrode/#2,/kestrode/#3}%\n"
    "  \\xdef\\Kgot{\\global\\pgflinewidth=\\the\\pgflinewidth\\relax\n"
    "    \\Kpgf{sysprotocol@literal}{\\csname pgfsysprotocol@currentprotocol\\endcsname}}%\n"
    "  \\csname pgfsysprotocol@setcurrentprotocol\\endcsname\\Kheld\\endgroup\n"
    "  \\expandafter\\let\\csname K#1\\endcsname\\Kgot\\Kgot}%\n"
    "\\def\\KK#1{\\pgfkeys{/kestrode/#1}}%\n"
    "\\def\\KR{\\ifdefined\\directlua\\char\"FFFD \\else\\ifdefined\\XeTeXrevision\\char\"FFFD \\else\n"
    "  \\ifdefined\\kchar\\kchar\"FFFD \\else ?\\fi\\fi\\fi}%\n"
    "\\def\\Kmark#1#2#3{\\kestrodex=#1\\kestrodeunit\\kestrodey=-#2\\kestrodeunit\\kestroder=#3\\kestrodeunit}%\n"
    "\\def\\Kp#1#2{\\pgfqpoint{\\dimexpr\\kestrodex+#1\\kestroder\\relax}{\\dimexpr\\kestrodey-#2\\kestroder\\relax}}%\n"
    "\\edef\\Kdvips{\\detokenize{pgfsys-dvips.def}}\\edef\\Kdriver{\\detokenize\\expandafter{\\pgfsysdriver}}%\n"
    "\\ifdefined\\tate\\ifx\\Kdriver\\Kdvips\\let\\Ktate\\relax\\else\\let\\Ktate\\tate\\fi\\else\\let\\Ktate\\relax\\fi\n"
    "\\expandafter\\let\\expandafter\\Kpt\\csname Pgf@geT\\endcsname\n"
    "\\def\\Krecord#1{\\begingroup\\csname pgfsysprotocol@getcurrentprotocol\\endcsname\\Kheld\n"
    "  \\def\\Kempty{}\\csname pgfsysprotocol@setcurrentprotocol\\endcsname\\Kempty\n"
    "  \\csname pgfsysprotocol@bufferedtrue\\endcsname#1\\xdef\\Kgot{\\csname pgfsysprotocol@currentprotocol\\endcsname}%\n"
    "  \\csname pgfsysprotocol@setcurrentprotocol\\endcsname\\Kheld\\endgroup}%\n"
    "\\def\\Kop#1 #2 #3 #4\\Kend{#3}%\n"
    "\\def\\Kxy{\\expandafter\\Kpt\\the\\kestrodex\\space\\expandafter\\Kpt\\the\\kestrodey\\space}%\n"
    "\\def\\Kdirect#1#2{\\Krecord{\\csname pgfsys@#2\\endcsname{0pt}{0pt}}\\edef#1##1 ##2 {\\kestrodex=##1\\kestrodeunit\n"
    "  \\kestrodex=0.99627\\kestrodex\\kestrodey=-##2\\kestrodeunit\\kestrodey=0.99627\\kestrodey\n"
    "  \\Kpgf{sys@invoke}{\\noexpand\\Kxy\\expandafter\\Kop\\Kgot\\Kend\\space}}}%\n"
    "\\expandafter\\let\\csname Kdirect pgfsys-pdftex.def\\endcsname\\relax\n"
    "\\expandafter\\let\\csname Kdirect pgfsys-luatex.def\\endcsname\\relax\n"
    "\\expandafter\\let\\csname Kdirect pgfsys-xetex.def\\endcsname\\relax\n"
    "\\expandafter\\let\\csname Kdirect pgfsys-dvipdfmx.def\\endcsname\\relax\n"
    "\\expandafter\\let\\csname Kdirect pgfsys-dvips.def\\endcsname\\relax\n"
    "\\ifcsname Kdirect \\Kdriver\\endcsname\\Kdirect\\KM{moveto}\\Kdirect\\KL{lineto}\\fi\n"
    "\\long\\def\\KV#1#2#3#4#5#6#7{\\ifx\\Ktate\\relax\n"
    "  \\node[kestrode text,#6,anchor=center,rotate=-90] at (#1,#2) {#7};\\else\n"
    "  \\node[kestrode text,#6,anchor=center] at (#3,#4) {\\hbox{\\tate#7}};\\fi}%\n"
    "\\long\\def\\KW#1#2#3#4#5#6#7{\\ifx\\Ktate\\relax\n"
    "  \\node[kestrode text,#6,anchor=base west,rotate=-90] at (#1,#2)\n"
    "    {\\begin{minipage}{#5\\kestrodeunit}#7\\end{minipage}};\\else\n"
    "  \\node[kestrode text,#6,anchor=center] at (#3,#4) {\\kern.5em\\vbox{\\tate\\hsize=#5\\kestrodeunit\n"
    "    \\parindent=0pt\\relax#7}};\\fi}%\n"
    "\\tikzset{kestrode text/.style={inner sep=0pt,outer sep=0pt},%\n"
    "  kestrode image/.style={inner sep=0pt,outer sep=0pt,anchor=north west}}%\n";

namespace {

// Milli-inches as points, for lengths that do not scale with the figure.
Fixed points(double mils) { return {mils * 0.07227, 5}; }

void write_dash(Writer& out, const geometry::LineKindShape& k) {
    out.put("{\\pgfsetdash{");
    if (k.period == 0) {
        out.put("}{0pt}}");
        return;
    }
    if (k.dots == 0) {
        out.line("{", points(k.dash), "pt}{", points(k.period - k.dash), "pt}}{0pt}}");
        return;
    }
    if (k.dash == 0) {
        out.line("{\\pgflinewidth}{", points(k.period), "pt-\\pgflinewidth}}{0pt}}");
        return;
    }
    double step = (k.period - k.dash) / (k.dots + 1);
    out.line("{", points(k.dash), "pt}{", points(step), "pt-0.5\\pgflinewidth}");
    for (int i = 0; i < k.dots; ++i)
        out.line("{\\pgflinewidth}{", points(step), i + 1 < k.dots ? "pt-\\pgflinewidth}" : "pt-0.5\\pgflinewidth}");
    out.put("}{0pt}}");
}

// A mark's corners as multiples of its radius.
void write_mark(Writer& out, PointKind kind) {
    PointElement unit;
    unit.attributes.kind = kind;
    unit.radius = 1;
    geometry::Mark m = geometry::point_mark(unit);
    out.put("{\\Kmark{#1}{#2}{#3}");
    if (m.shape == geometry::Mark::circle) {
        out.put("\\pgfpathcircle{\\Kp00}{\\kestroder}");
    } else {
        for (int i = 0; i < m.count; ++i) {
            bool move = i == 0 || (m.shape == geometry::Mark::strokes && i % 2 == 0);
            out.line(move ? "\\pgfpathmoveto{\\Kp{" : "\\pgfpathlineto{\\Kp{", Fixed{m.p[i].x, 5}, "}{",
                     Fixed{m.p[i].y, 5}, "}}");
        }
        if (m.shape == geometry::Mark::polygon) out.put("\\pgfpathclose");
    }
    out.put(m.filled ? "\\pgfusepathqfillstroke}" : "\\pgfusepathqstroke}");
}

}  // namespace

void TikzWriter::write_styles() {
    Writer& out = out_;
    for (int c = 0; c < 7; ++c) {
        const geometry::Rgb& rgb = geometry::kColours[c];
        out.line("\\providecolor{kestrode ", kColourKeys[c], "}{rgb}{", Fixed{rgb.r, 3}, ",", Fixed{rgb.g, 3}, ",",
                 Fixed{rgb.b, 3}, "}%\n");
    }
    out.put("\\pgfkeys{/kestrode/.cd,%\n");
    for (int p = 0; p < 3; ++p)
        out.line("  ", kPenKeys[p], "/.code={\\pgfsetlinewidth{", points(geometry::kPenWidth[p]), "pt}},%\n");
    for (int k = 0; k < 7; ++k) {
        out.line("  ", kKindKeys[k], "/.code=");
        write_dash(out, geometry::kLineKinds[k]);
        out.put(",%\n");
    }
    for (int c = 0; c < 7; ++c)
        out.line("  ", kColourKeys[c], "/.code={\\pgfsetcolor{kestrode ", kColourKeys[c], "}},%\n");
    out.put("  fill/.code 2 args={\\pgfsetfillcolor{#1!#2!white}},%\n");
    for (int m = 0; m < 7; ++m) {
        out.line("  ", kMarkKeys[m], "/.code n args={3}");
        write_mark(out, static_cast<PointKind>(m));
        out.put(",%\n");
    }
    out.put("  restyle/.try}%\n");
}

}  // namespace kestrode
