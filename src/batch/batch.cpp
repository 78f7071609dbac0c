// A batch run: every drawing named converted into one directory by a pool
// of workers. A worker takes the next drawing and its stem in one step
// under a lock, so that stems are handed out in command-line order and
// never depend on which worker is quicker; it then converts the drawing
// with a context of its own. What a drawing reports is written as one block, every line
// headed by the drawing's name, under the lock of standard error.
#include "batch/batch.h"

#include <atomic>
#include <cerrno>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/gallery.h"
#include "batch/job.h"
#include "batch/naming.h"
#include "batch/progress.h"
#include "batch/staged_file.h"
#include "driver/fatal.h"
#include "text/charset.h"
#include "text/sjis.h"

namespace kestrode {

namespace {

// The directory as given without its trailing slashes ("/" stays).
std::string trimmed(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// True when the directory is new (so that nothing in it can be an input).
bool make_directory(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0777) == 0) return true;
    struct stat st {};
    if (errno == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    std::string m(sj<"! ">());
    m += dir;
    m += sj<" が作成出来ません\n">();
    throw FatalError(m, false);
}

// The block of one drawing: the note of its new name, if any, and every
// line of `messages` (in err's own encoding already), each headed by
// "NAME: ". File names go out as they were typed.
void write_block(Writer& err, const std::string& name, const OutputNames::Choice& choice,
                 const std::string& own_stem, const std::string& ext, std::string_view messages) {
    if (choice.renamed) {
        err.put_verbatim(name);
        err.put(sj<": 出力 ">());
        err.put_verbatim(own_stem + ext);
        err.put(choice.input_in_way ? sj<" は変換する図形のファイルなので ">() : sj<" は他の図形の出力と重なるので ">());
        err.put_verbatim(choice.stem + ext);
        err.put(sj<" とします\n">());
    }
    while (!messages.empty()) {
        std::size_t end = messages.find('\n');
        std::string_view line = messages.substr(0, end);
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
        err.put_verbatim(name);
        err.put_verbatim(": ");
        err.put_verbatim(line);
        err.put_verbatim("\n");
    }
}

struct Batch {
    Batch(const CommandLine& c, RunIo& i, BatchTarget t, OutputNames& n) : cl(c), io(i), target(std::move(t)), names(n) {}

    const CommandLine& cl;
    RunIo& io;
    BatchTarget target;
    OutputNames& names;
    Gallery* gallery = nullptr;
    std::mutex err_mutex;
    std::mutex next_mutex;  // guards next and names
    std::size_t next = 0;
    std::atomic<std::size_t> failed{0};

    // Converts drawing i and reports it; true when it converted.
    // What one worker keeps from drawing to drawing: its gallery rows not
    // yet handed over and its converter for them, and a writer for the
    // messages of its drawings that converts them as err does.
    struct Rows {
        std::vector<Gallery::Row> pending;
        std::unique_ptr<Cp932ToUtf8> utf8;
        std::string messages;
        Writer err{&messages};
    };

    bool convert_one(std::size_t i, const OutputNames::Choice& choice, Progress& progress, Rows& rows) {
        const std::string& name = cl.drawing_names[i];
        DrawingResult result;
        try {
            result = convert_into_directory(target, name, choice.stem, rows.err);
        } catch (const std::bad_alloc&) {
            result.ok = false;
            rows.err.put(sj<"! メモリーが足りません\n">());
        }
        rows.err.flush();
        if (choice.renamed || !rows.messages.empty()) {
            std::lock_guard<std::mutex> lock(err_mutex);
            progress.clear_locked();
            write_block(io.err, name, choice, output_stem_of(name), target.extension, rows.messages);
            io.err.flush();
        }
        rows.messages.clear();
        if (gallery != nullptr) {
            Gallery::Entry entry;
            entry.ok = result.ok;
            entry.drawing_name = name;
            entry.file = choice.stem + target.extension;
            entry.title = std::move(result.title);
            entry.element_count = result.element_count;
            if (!rows.utf8) rows.utf8 = std::make_unique<Cp932ToUtf8>();
            rows.pending.push_back({i, result.ok, Gallery::row(entry, *rows.utf8)});
            // Waits only when many are held back: memory stays bounded.
            gallery->add(rows.pending, rows.pending.size() >= 64);
        }
        return result.ok;
    }

    void work(Progress& progress) {
        const std::size_t count = cl.drawing_names.size();
        Rows rows;
        // One converter per worker, made only under a UTF-8 locale.
        if (io.err.transcoding()) rows.err.transcode_from_sjis(true);
        for (;;) {
            std::size_t i = count;
            OutputNames::Choice choice;
            bool ok = false;
            try {
                {
                    std::lock_guard<std::mutex> lock(next_mutex);
                    if (next >= count) break;
                    i = next++;
                    choice = names.assign(cl.drawing_names[i]);
                }
                ok = convert_one(i, choice, progress, rows);
            } catch (...) {
                // Nothing may end a worker early: the run waits for every drawing.
                if (i == count) break;
                try {
                    if (gallery != nullptr) rows.pending.push_back({i, false, std::string()});
                } catch (...) {
                }
            }
            if (!ok) failed.fetch_add(1);
            progress.done_one(!ok);
        }
        if (gallery != nullptr) {
            try {
                gallery->add(rows.pending, true);
            } catch (...) {
            }
        }
    }
};

}  // namespace

int run_batch(const CommandLine& cl, RunIo& io) {
    const std::string dir = trimmed(cl.output_dir);
    const bool fresh = make_directory(dir);
    BatchTarget target;
    target.options = cl.options;
    target.directory = dir == "/" ? dir : dir + "/";
    const bool svg = cl.options.format == OutputFormat::svg;
    target.extension = svg ? ".svg" : ".tex";
    target.unnamed_files = StagedFile::unnamed_files_available();
    // TikZ images carry the stem and a number after a "-", so distinct
    // stems keep them apart; tpic images do not.
    SideFileClaims claims;
    if (cl.options.format == OutputFormat::tpic) target.claims = &claims;

    const std::size_t count = cl.drawing_names.size();
    OutputNames names(target.directory, target.extension, cl.options.format == OutputFormat::tikz);
    // Nothing in a directory made just now can be an input.
    if (!fresh)
        for (const std::string& name : cl.drawing_names) names.add_input(drawing_path_of(name));
    Batch batch(cl, io, std::move(target), names);

    int status = 0;
    std::unique_ptr<Gallery> gallery;
    const std::string page = batch.target.directory + "index.html";
    if (svg) {
        gallery = std::make_unique<Gallery>(batch.target.directory, cl.output_dir, count);
        if (names.is_input(page) || !gallery->open()) {
            io.err.line(sj<"! ">(), page, sj<" がオープン出来ません\n">());
            status = 1;
            gallery.reset();
        }
        batch.gallery = gallery.get();
    }

    Progress progress(io.err, batch.err_mutex, count, io.err_is_terminal);
    std::size_t jobs = cl.jobs > 0 ? static_cast<std::size_t>(cl.jobs) : std::thread::hardware_concurrency();
    jobs = std::max<std::size_t>(1, std::min(jobs, count));
    // Each drawing allocates and frees a few buffers of 256 KiB. Left to
    // its defaults, the allocator hands such buffers back to the system
    // and maps them again drawing after drawing, and every unmapping stops
    // all the workers' cores; kept, they cost a few MiB per worker.
#ifdef M_MMAP_THRESHOLD  // glibc's allocator; the WebAssembly build's has no such settings
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    progress.start();
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < jobs; ++k) {
        try {
            workers.emplace_back([&] { batch.work(progress); });
        } catch (const std::system_error&) {
            break;  // fewer threads than asked: the ones there take the rest
        }
    }
    if (workers.empty()) batch.work(progress);
    progress.watch();
    for (std::thread& t : workers) t.join();

    if (gallery && !gallery->finish()) {
        io.err.line(sj<"! ">(), page, sj<" に書き込めません\n">());
        status = 1;
    }
    return batch.failed.load() > 0 ? 1 : status;
}

}  // namespace kestrode
