/*
 * Turns a converted figure into a grey raster by running outside programs in the caller's
 * directory, one shell command per step. typeset() writes a small document around the figure, runs
 * TeX, a DVI driver and pdftoppm, and stops at the first step with a nonzero status. The steps
 * hand their results on as files with fixed names such as doc.dvi and doc.pdf, so two runs must
 * not use one directory at the same time. The driver's printed messages are sorted into counted
 * and other ones.
 */
#include "typeset.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <sys/wait.h>

namespace kestrode::e2e {

std::string Pipeline::name() const {
    return std::string(engine == Engine::platex ? "pLaTeX" : "upLaTeX") +
           (driver == Driver::dvipdfmx ? "_dvipdfmx" : "_dvips");
}

void PrintTo(const Pipeline& p, std::ostream* os) { *os << p.name(); }

const std::vector<Pipeline>& all_pipelines() {
    static const std::vector<Pipeline> all{{Engine::platex, Driver::dvipdfmx},
                                           {Engine::platex, Driver::dvips},
                                           {Engine::uplatex, Driver::dvipdfmx},
                                           {Engine::uplatex, Driver::dvips}};
    return all;
}

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

bool starts_with(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// Runs `command` in `dir` with its output in `log`; a missing program
// gives status 127, which fails the step like any other status.
int shell(const std::string& dir, const std::string& command, const std::string& log) {
    // The log name is relative to `dir`, since its redirection is reached only after the cd.
    // Standard input is /dev/null, so a program that stops to ask gets end of file instead of
    // hanging the test. Neither name may contain a single quote.
    std::string full = "cd '" + dir + "' && { " + command + " ; } > '" + log + "' 2>&1 < /dev/null";
    int raw = std::system(full.c_str());
    // There is no exit status when the shell could not be started or was ended by a signal; -1 is
    // nonzero, so callers count it as a failure.
    if (raw == -1 || !WIFEXITED(raw)) return -1;
    return WEXITSTATUS(raw);
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

std::string document(const std::string& input, const Page& page) {
    std::string figure = page.scalable ? "\\input{" + input + "}"
                                       : "\\begin{picture}(0,0)\\input{" + input + "}\\end{picture}";
    // The shipped box's top left corner is the page's (offsets of -1in
    // cancel the drivers' 1in), so the picture's origin sits at the margin.
    return "\\documentclass{article}\n"
           "\\usepackage{kestrode}\n"
           "\\hoffset=-1in \\voffset=-1in\n"
           "\\begin{document}\n"
           "\\shipout\\vbox{\\special{papersize=" + number(page.width_in) + "in," + number(page.height_in) +
           "in}\\DRHsetunit{" + number(page.unit) + "}\\kern" + number(kMarginIn) + "in\\hbox{\\kern" +
           number(kMarginIn) + "in" + figure + "}}\n"
           "\\end{document}\n";
}

}  // namespace

DriverNotes dvipdfmx_notes(const std::string& output) {
    DriverNotes notes;
    auto lines = lines_of(output);
    const std::string buffer = "Current input buffer is -->";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The missing first letter lets both "Warning" and "warning" match.
        if (line.find("dvipdfmx:") == std::string::npos && line.find("arning") == std::string::npos) continue;
        std::string special;
        // The special's text comes on a later line, looked for at most three lines down. A line
        // "Current input buffer is -->rt 1 2" makes `special` "rt 1 2" and raises `rt`; with no
        // such line the warning goes to `other`.
        if (line == "dvipdfmx:warning: Unparsed material at end of special ignored.")
            for (std::size_t j = i + 1; j < lines.size() && j <= i + 3; ++j)
                if (starts_with(lines[j], buffer)) {
                    special = lines[j].substr(buffer.size());
                    break;
                }
        if (starts_with(special, "rt "))
            ++notes.rt;
        else if (starts_with(special, "pbmfile="))
            ++notes.pbmfile;
        else
            notes.other.push_back(special.empty() ? line : line + " " + special);
    }
    return notes;
}

DriverNotes dvips_notes(const std::string& output) {
    // dvips names each word of a special it does not know, then closes
    // the special with the blank-figure line; after a number of words it
    // says once that it stops reporting them.
    DriverNotes notes;
    // `open` is true while lines belong to one of the two counted specials. The word rt, two more
    // unknown words and the blank-figure line give rt = 1 and nothing in `other`; a blank-figure
    // line after an unrelated keyword goes to `other`.
    bool open = false, silenced = false;
    const std::string unknown = "dvips: Unknown keyword (";
    for (const std::string& line : lines_of(output)) {
        if (line.empty()) continue;
        if (starts_with(line, unknown)) {
            std::string word = line.substr(unknown.size(), line.find(')', unknown.size()) - unknown.size());
            if (word == "rt") {
                ++notes.rt;
                open = true;
            } else if (starts_with(word, "pbmfile")) {
                ++notes.pbmfile;
                open = true;
            } else if (!open) {
                notes.other.push_back(line);
            }
        } else if (open && line == "dvips: No \\special psfile was given; figure will be blank") {
            open = false;
        } else if (open && line == "dvips: more errors in special, being ignored . . .") {
            // From here on the macro-package line may close the special, as well as the
            // blank-figure line.
            silenced = true;
        } else if (silenced && line == "dvips: (perhaps dvips doesn't support your macro package?)") {
            open = false;
        } else {
            notes.other.push_back(line);
        }
    }
    return notes;
}

Typeset typeset(const std::string& dir, const std::string& figure, const Page& page, const Pipeline& p) {
    Typeset t;
    auto fail = [&](const std::string& step, int status, const std::string& log) {
        t.step = step;
        t.status = status;
        t.output = slurp(dir + "/" + log);
        return t;
    };
    std::string input = figure;
    // upLaTeX reads UTF-8, so the CP932 text is first rewritten beside the original: fig.tex
    // becomes utf8-fig.tex, and the document inputs that one.
    if (p.engine == Engine::uplatex) {
        input = "utf8-" + figure;
        if (int s = shell(dir, "nkf --ic=CP932 -w '" + figure + "' > '" + input + "'", "nkf.log"))
            return fail("nkf", s, "nkf.log");
    }
    {
        // The enclosing block closes the stream, so the whole document is written before TeX opens
        // it.
        std::ofstream doc(dir + "/doc.tex", std::ios::binary);
        doc << document(input, page);
    }
    // The colon at the end adds TeX's standard search path after the macro directory; without it
    // article.cls would not be found.
    std::string tex = "TEXINPUTS='" KESTRODE_TEX_DIR ":' " +
                      std::string(p.engine == Engine::platex ? "platex -kanji=sjis" : "uplatex") +
                      " -interaction=nonstopmode -halt-on-error doc.tex";
    int s = shell(dir, tex, "tex.out");
    // Read before the status is tested, so `tex_errors` is filled for a failed run too; fail()
    // then replaces the log in `output` with what TeX printed.
    t.output = slurp(dir + "/doc.log");
    for (const std::string& line : lines_of(t.output))
        if (starts_with(line, "!")) t.tex_errors.push_back(line);
    if (s) return fail("TeX", s, "tex.out");

    if (p.driver == Driver::dvipdfmx) {
        std::string map = p.engine == Engine::platex ? "ptex-haranoaji.map" : "uptex-haranoaji.map";
        if (int d = shell(dir, "dvipdfmx -f " + map + " doc.dvi", "driver.log")) return fail("dvipdfmx", d, "driver.log");
        t.notes = dvipdfmx_notes(slurp(dir + "/driver.log"));
    } else {
        if (int d = shell(dir, "dvips -q doc.dvi -o doc.ps", "driver.log")) return fail("dvips", d, "driver.log");
        t.notes = dvips_notes(slurp(dir + "/driver.log"));
        if (int d = shell(dir, "ps2pdf doc.ps doc.pdf", "ps2pdf.log")) return fail("ps2pdf", d, "ps2pdf.log");
        for (const std::string& line : lines_of(slurp(dir + "/ps2pdf.log")))
            if (!line.empty()) t.notes.other.push_back("ps2pdf: " + line);
    }
    // -singlefile keeps a page number out of the name, so the result is page.pgm. Without the cast
    // std::to_string would give 200.000000.
    if (int r = shell(dir, "pdftoppm -gray -r " + std::to_string(static_cast<int>(kDpi)) + " -singlefile doc.pdf page", "pdftoppm.log"))
        return fail("pdftoppm", r, "pdftoppm.log");
    t.page = Raster::read_pgm(dir + "/page.pgm");
    return t;
}

}  // namespace kestrode::e2e
