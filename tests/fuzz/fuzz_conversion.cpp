// libFuzzer target: one whole conversion per input, in-process.
//
// Input: byte 0 option flags; byte 1 the drawing's file name (low four
// bits; 10 to 15: no such file), the name before the options (bit 4) and
// one odd option (bit 5, chosen by bits 6 and 7); bytes 2 to 7 the -x, -y
// and -z values (little-endian words); byte 8 the output: bits 0 and 1 the
// format (tpic, tikz, svg, or a batch of the drawing beside a good one in
// the format of bits 6 and 7: tpic, tikz, svg, or svg --strict with both in
// a folder tree that the batch walks), bit 2 --color, bit 3 --plain-text,
// bit 4 --encoding=sjis, bit 5 --standalone; the rest is the drawing.
// Standard output is kept and checked for SVG (valid UTF-8, no control
// character), standard error is kept to be checked, image files land in a
// scratch directory that is emptied before every run. Beyond sanitizer findings the target aborts when a run ends
// with a status other than 0 or 1, a fatal end without a message, a message
// that is not one (warnings, "NAME: 警告: ...", included), a file outside the scratch directory (its parent and the
// fuzzer's own current directory are watched), a file that is not
// a complete image, or a leaked file descriptor.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "drawing_builder.h"
#include "driver/output.h"
#include "driver/run.h"
#include "text/sjis.h"

namespace {

namespace fs = std::filesystem;

// Names that exercise the image naming: short, no dot, eight or more
// characters before the dot, several dots, a backslash, Shift-JIS, a name
// that is itself the first image's name, and a dot first.
const char* const kNames[] = {
    "T.DRH", "FIG", "LONGNAME.DRH", "ABCDEFGHIJ.DRH", "A.B.DRH",
    "T.pbm", "dir\\X.DRH", "x", "\x96\xbc\x91\x4f.DRH", ".DRH",
};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];
constexpr std::size_t kPrefix = 9;

// A small well-formed drawing converted beside the fuzzed one in a batch.
constexpr const char* kGood = "GOOD.DRH";

std::string g_root;     // holds only g_scratch
std::string g_scratch;  // the current directory of every run
int g_cwd_images = 0;   // PBM files in the process's own current directory

[[noreturn]] void finding(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "fuzz_conversion: %s%s%s\n", what, detail.empty() ? "" : ": ",
                 detail.c_str());
    std::abort();
}

// The descriptors open in this process; the fuzzer's own come and go
// between runs, so each run is compared with the moment before it.
int open_descriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d) != nullptr) ++n;
        ::closedir(d);
    }
    return n;
}

int images_in_cwd() {
    int n = 0;
    if (DIR* d = ::opendir(".")) {
        while (dirent* e = ::readdir(d)) {
            std::string_view name(e->d_name);
            if (name.size() >= 4 && name.substr(name.size() - 4) == ".pbm") ++n;
        }
        ::closedir(d);
    }
    return n;
}

void remove_root() {
    std::error_code ec;
    if (!g_root.empty()) fs::remove_all(g_root, ec);
}

void set_up() {
    // Memory rather than disk where there is a choice: every run writes the
    // drawing, and some write images of tens of megabytes.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    struct stat st {};
    if ((tmp == nullptr || *tmp == '\0') && ::stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) &&
        ::access("/dev/shm", W_OK) == 0)
        base = "/dev/shm";
    std::string tmpl = base + "/kestrode-fuzz-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) finding("cannot make the scratch directory");
    g_root = tmpl;
    g_scratch = g_root + "/run";
    if (::mkdir(g_scratch.c_str(), 0700) != 0) finding("cannot make the scratch directory");
    std::atexit(remove_root);
    g_cwd_images = images_in_cwd();
}

void empty_scratch() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_scratch, ec)) fs::remove_all(e.path(), ec);
}

const kestrode::build::Bytes& good_drawing() {
    static const kestrode::build::Bytes bytes = [] {
        using namespace kestrode::build;
        DrawingBuilder d;
        d.title = "good";
        d.add(line(0, attrs(0, 0), {10, 20}, {300, 400}), {10, 20, 300, 400});
        d.add(text({0, 0, 400, 100}, 0, "A&B <50%>"), {0, 0, 400, 100});
        return d.bytes();
    }();
    return bytes;
}

int16_t word_at(const uint8_t* d, std::size_t at) {
    return static_cast<int16_t>(static_cast<uint16_t>(d[at] | d[at + 1] << 8));
}

bool is_batch(const uint8_t* d) { return (d[8] & 3) == 3; }
bool is_svg(const uint8_t* d) { return (d[8] & 3) == 2; }
bool is_walked(const uint8_t* d) { return is_batch(d) && (d[8] >> 6) == 3; }

// The folder a walked batch is given: the good drawing at its top, the
// fuzzed one a level below.
std::string tree() { return g_scratch + "/tree"; }

std::vector<std::string> arguments(const uint8_t* d, const std::string& drawing_arg) {
    std::vector<std::string> args{"kestrode"};
    if (d[1] & 0x10) args.push_back(drawing_arg);
    const uint8_t flags = d[0];
    static const char* const kFlags[] = {"-m", "-a", "-c", "-f", "-i", "-t"};
    for (int bit = 0; bit < 6; ++bit)
        if (flags & (1 << bit)) args.push_back(kFlags[bit]);
    if (flags & 0x40) {
        args.push_back("-x" + std::to_string(word_at(d, 2)));
        args.push_back("-y" + std::to_string(word_at(d, 4)));
    }
    if (flags & 0x80) args.push_back("-z" + std::to_string(word_at(d, 6)));
    static const char* const kOdd[] = {"-h", "-q", "-", "-Z-12"};
    if (d[1] & 0x20) args.push_back(kOdd[d[1] >> 6]);
    const uint8_t output = d[8];
    static const char* const kFormats[] = {"--format=tpic", "--format=tikz", "--format=svg", "--format=svg"};
    if ((output & 3) == 3) {
        args.push_back(kFormats[output >> 6]);
        args.push_back("--output-dir=" + g_scratch + "/out");
        args.push_back("--jobs=2");
        if (is_walked(d)) args.push_back("--strict");
    } else {
        args.push_back(kFormats[output & 3]);
    }
    if (output & 0x04) args.push_back("--color");
    if (output & 0x08) args.push_back("--plain-text");
    if (output & 0x10) args.push_back("--encoding=sjis");
    if (output & 0x20) args.push_back("--standalone");
    if (!(d[1] & 0x10)) args.push_back(drawing_arg);
    if ((output & 3) == 3 && !is_walked(d)) args.push_back(g_scratch + "/" + kGood);
    return args;
}

// Well-formed UTF-8 without control characters other than line ends and TABs.
void check_svg_text(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 0 : c >= 0xC2 && c < 0xE0 ? 1 : c >= 0xE0 && c < 0xF0 ? 2
                      : c >= 0xF0 && c < 0xF5 ? 3 : 9;
        if (n == 9 || i + n >= s.size() + (n == 0 ? 1 : 0)) finding("invalid UTF-8 in SVG");
        if (n == 0 && ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7F))
            finding("control character in SVG");
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) finding("invalid UTF-8 in SVG");
        i += n + 1;
    }
}

void write_file(const std::string& path, const uint8_t* data, std::size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) finding("cannot write the drawing", path);
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) finding("cannot write the drawing", path);
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}

bool good_converted() {
    std::error_code ec;
    for (const char* name : {"GOOD.svg", "GOOD.tex"})
        if (fs::exists(g_scratch + "/out/" + name, ec)) return true;
    return false;
}

bool ends_with(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A PNG or EPS file whole: its signature first and its closing last.
void check_whole(const fs::path& path, std::string_view head, std::string_view tail) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) finding("image cannot be read", path.string());
    std::string bytes;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    if (bytes.compare(0, head.size(), head) != 0 || !ends_with(bytes, tail))
        finding("incomplete side file", path.string());
}

// A P4 file as the converter writes it: its header, then rows whole bytes.
void check_image(const fs::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) finding("image cannot be read", path.string());
    int width = -1, rows = -1;
    int matched = std::fscanf(f, "P4\n# Image generated by kestrode\n%d %d", &width, &rows);
    int newline = std::fgetc(f);
    long header = std::ftell(f);
    std::fclose(f);
    if (matched != 2 || newline != '\n' || width < 0 || rows < 0) finding("bad image header", path.string());
    auto expected = static_cast<std::uintmax_t>(header) +
                    static_cast<std::uintmax_t>((width + 7) / 8) * static_cast<std::uintmax_t>(rows);
    std::error_code ec;
    if (fs::file_size(path, ec) != expected) finding("image of the wrong size", path.string());
}

// index.html, or one of the gallery's numbered pages (a page a folder).
bool gallery_page(const std::string& name) {
    if (name == "index.html") return true;
    if (name.size() <= 10 || name.compare(0, 5, "page-") != 0 || !ends_with(name, ".html")) return false;
    return name.find_first_not_of("0123456789", 5) == name.size() - 5;
}

void check_files(const std::string& drawing_file, std::uintmax_t drawing_size, bool batch,
                 bool command_line_valid, bool walked) {
    int images = 0;
    for (const auto& e : fs::directory_iterator(g_scratch)) {
        std::string name = e.path().filename().string();
        if (walked && name == "tree") {
            std::error_code ec;
            if (fs::file_size(tree() + "/sub/" + drawing_file, ec) != drawing_size)
                finding("the drawing was replaced", drawing_file);
            continue;
        }
        if (name == drawing_file) {
            std::error_code ec;
            if (fs::file_size(e.path(), ec) != drawing_size) finding("the drawing was replaced", name);
            continue;
        }
        if (name == kGood || (batch && name == "out" && e.is_directory())) continue;
        if (!e.is_regular_file()) finding("unexpected file", name);
        if (ends_with(name, ".pbm")) {
            check_image(e.path());
            ++images;
        } else if (ends_with(name, ".png") && !batch) {
            check_whole(e.path(), "\x89PNG\r\n\x1a\n", std::string_view("IEND\xae\x42\x60\x82", 8));
        } else if (ends_with(name, ".eps") && !batch) {
            check_whole(e.path(), "%!PS-Adobe", "%%EOF\n");
        } else {
            finding("unexpected file", name);
        }
    }
    if (images > 9) finding("more than nine images");
    if (batch) {
        // Outputs only, whole, and never a temporary file left behind.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(g_scratch + "/out", ec)) {
            if (e.is_directory()) continue;  // a walked tree's folders
            std::string name = e.path().filename().string();
            if (name.empty() || name[0] == '.') finding("temporary file left in the batch", name);
            if (ends_with(name, ".png")) check_whole(e.path(), "\x89PNG\r\n\x1a\n", std::string_view("IEND\xae\x42\x60\x82", 8));
            else if (ends_with(name, ".eps")) check_whole(e.path(), "%!PS-Adobe", "%%EOF\n");
            else if (ends_with(name, ".pbm")) check_image(e.path());
            else if (!ends_with(name, ".svg") && !ends_with(name, ".tex") && !gallery_page(name))
                finding("unexpected file in the batch", name);
        }
        if (command_line_valid && !good_converted()) finding("the good drawing of a batch was not converted");
    }
    int outside = 0;
    for (const auto& e : fs::directory_iterator(g_root)) {
        if (e.path().filename() != "run") finding("file written outside the current directory",
                                                  e.path().string());
        ++outside;
    }
    if (outside != 1) finding("scratch directory lost");
    if (images_in_cwd() != g_cwd_images) finding("image written to the fuzzer's own directory");
}

// Every message line begins with "! " (in a batch, behind the drawing's
// name); the usage banner may close the messages after a fatal end, or
// stand alone after -h.
void check_messages(std::string err, int status, bool help, bool batch) {
    static const std::string banner = [] {
        std::string b;
        kestrode::Writer w(&b);
        kestrode::print_usage(w, "kestrode");
        w.flush();
        return b;
    }();
    bool banner_shown = err.size() >= banner.size() &&
                        err.compare(err.size() - banner.size(), banner.size(), banner) == 0;
    if (banner_shown) err.resize(err.size() - banner.size());
    if (status == 0 && banner_shown != help) finding("banner after a run without a fatal error");
    if (status == 1 && err.empty()) finding("status 1 without a message");
    if (!err.empty() && err.back() != '\n') finding("message without its line end", err);
    static const std::string warning = ": " + std::string(kestrode::sj<"警告: ">());
    bool last_was_warning = false;
    for (std::size_t at = 0; at < err.size(); at = err.find('\n', at) + 1) {
        // A warning names the drawing's file and comes before a message that ends the run.
        std::size_t mark = err.find(warning, at);
        last_was_warning = !batch && mark < err.find('\n', at);
        if (last_was_warning) {
            if (err.compare(at, g_scratch.size(), g_scratch) != 0)
                finding("warning without the file's name", err.substr(at, 200));
            continue;
        }
        if (batch ? err.find("! ", at) < err.find('\n', at) : err.compare(at, 2, "! ") == 0) continue;
        if (batch && err.compare(at, 1, "\n") != 0 && err.find('\n', at) != std::string::npos) continue;
        finding("message line without \"! \"", err.substr(at, 200));
    }
    if (status == 1 && last_was_warning) finding("warning after the message that ended the run", err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (g_root.empty()) set_up();
    if (size < kPrefix) return -1;  // not added to the corpus
    empty_scratch();

    std::size_t choice = data[1] & 0x0F;
    std::string name = kNames[choice % kNameCount];
    std::string arg = g_scratch + "/" + name;
    // The program adds ".DRH" to a name without a dot; the file must be where it looks.
    std::string file_name = arg.find('.') == std::string::npos ? name + ".DRH" : name;
    if (choice >= kNameCount) file_name = "other.DRH";
    const bool batch = is_batch(data), walked = is_walked(data);
    if (walked) {
        // A walk takes only visible names ending in ".drh".
        if (file_name[0] == '.' || file_name.size() < 4 || file_name.substr(file_name.size() - 4) != ".DRH")
            file_name = "W.drh";
        fs::create_directories(tree() + "/sub");
        write_file(tree() + "/sub/" + file_name, data + kPrefix, size - kPrefix);
        write_file(tree() + "/" + kGood, good_drawing().data(), good_drawing().size());
        arg = tree();
    } else {
        write_file(g_scratch + "/" + file_name, data + kPrefix, size - kPrefix);
        if (batch) write_file(g_scratch + "/" + kGood, good_drawing().data(), good_drawing().size());
    }

    std::string err, out_text;
    int status;
    const int descriptors = open_descriptors();
    {
        kestrode::Writer counted;
        kestrode::Writer kept(&out_text);
        kestrode::Writer& out = is_svg(data) ? kept : counted;
        kestrode::Writer err_writer(&err);
        kestrode::RunIo io{out, err_writer, g_scratch + "/"};
        status = kestrode::run(arguments(data, arg), io);
    }
    if (status != 0 && status != 1) finding("status", std::to_string(status));
    // The scan stops at -h: a banner is due when it comes before any bad option.
    std::vector<std::string> args = arguments(data, arg);
    bool help = false, valid = true;
    for (const std::string& a : args) {
        if (a == "-h") help = true;
        if (a == "-q" || a == "-") valid = false;
        if (a == "-h" || a == "-q" || a == "-") break;
    }
    check_messages(err, status, help, batch);
    check_files(file_name, size - kPrefix, batch, valid && !help, walked);
    if (is_svg(data)) check_svg_text(out_text);
    if (open_descriptors() != descriptors) finding("file descriptor leaked");
    return 0;
}
