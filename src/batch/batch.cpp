// A batch run: every drawing named converted into one directory by a pool
// of workers. A worker takes the next drawing and its stem in one step
// under a lock, so that stems are handed out in command-line order and
// never depend on which worker is quicker; it then converts the drawing
// with a context of its kept. What a drawing reports is written as one block, every line
// headed by the drawing's name, under the lock of standard error.
#include "batch/batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <malloc.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <vector>

#include "batch/gallery.h"
#include "batch/inputs.h"
#include "batch/job.h"
#include "batch/naming.h"
#include "batch/ownership.h"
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
    int error = errno;
    struct stat st {};
    if (error == EEXIST && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
    std::string after(sj<" が作成出来ません(">());
    if (error == ENOENT)
        after += sj<"上のフォルダがありません">();
    else if (error == EEXIST)
        after += sj<"ディレクトリではありません">();
    else
        after += reason_of(error);
    after += ")\n";
    throw FatalError(std::string(sj<"! ">()), dir, after, false);
}

void write_directory_failure(Writer& err, const std::string& directory, int error) {
    err.put(sj<"! ">());
    err.put_name(directory);
    err.line(sj<" に書き込めません(">(), reason_of(error), ")\n");
}

// "! PAGE がオープン出来ません(REASON)": the page's name as typed.
void page_failure(Writer& err, const std::string& page, std::string_view what, const std::string& reason) {
    err.put(sj<"! ">());
    err.put_name(page);
    err.line(what, reason, ")\n");
}

// The block of one drawing: the note of its new name, if any, and every
// line of `messages` (in err's own encoding already), each headed by
// "NAME: ". File names go out as they were typed.
void write_block(Writer& err, const std::string& name, const OutputNames::Choice& choice,
                 const std::string& own_stem, const std::string& ext, std::string_view messages) {
    if (choice.renamed) {
        err.put_name(name);
        err.put(sj<": 出力 ">());
        err.put_name(own_stem + ext);
        err.put(choice.input_in_way ? sj<" は変換する図形のファイルなので ">() : sj<" は他の図形の出力と重なるので ">());
        err.put_name(choice.stem + ext);
        err.put(sj<" とします\n">());
    }
    while (!messages.empty()) {
        std::size_t end = messages.find('\n');
        std::string_view line = messages.substr(0, end);
        messages.remove_prefix(end == std::string_view::npos ? messages.size() : end + 1);
        err.put_name(name);
        err.put_verbatim(": ");
        err.put_verbatim(line);
        err.put_verbatim("\n");
    }
}

struct Batch {
    Batch(const std::vector<BatchInput>& d, RunIo& i, BatchTarget t, OutputNames& n)
        : drawings(d), io(i), target(std::move(t)), names(n) {}

    const std::vector<BatchInput>& drawings;
    RunIo& io;
    BatchTarget target;
    OutputNames& names;
    Gallery* gallery = nullptr;
    std::mutex err_mutex;
    std::mutex next_mutex;  // guards next and names
    std::size_t next = 0;
    std::atomic<std::size_t> failed{0};
    std::atomic<std::size_t> damaged{0};  // converted, with warnings
    // The first folder that took no more files; no drawing starts after it.
    std::atomic<bool> stopped{false};
    std::mutex stop_mutex;
    DirectoryFailure stop_reason;

    void stop(const DirectoryFailure& failure) {
        std::lock_guard<std::mutex> lock(stop_mutex);
        if (stopped.exchange(true)) return;
        stop_reason = failure;
    }

    // What one worker keeps from drawing to drawing: its drawings not yet
    // in the gallery, the room of their cells and a converter for them, and
    // a writer for the messages of its drawings that converts them as err does.
    struct Kept {
        // Cells are made a few at a time: the gallery's code then runs
        // seldom enough that the conversion's stays in the cache.
        static constexpr std::size_t kBurst = 8;
        std::vector<Gallery::Entry> entries = std::vector<Gallery::Entry>(kBurst);  // keeping their room
        std::size_t entry_index[kBurst] = {};
        std::size_t entry_count = 0;
        std::string cell;
        std::unique_ptr<Cp932ToUtf8> utf8;
        std::string messages;
        Writer err{&messages};
    };

    // Puts the cells of the entries so far in the gallery.
    void hand_over(Kept& kept) {
        const std::size_t count = kept.entry_count;
        kept.entry_count = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const Gallery::Entry& e = kept.entries[k];
            try {
                if (!kept.utf8) kept.utf8 = std::make_unique<Cp932ToUtf8>();
                gallery->cell(kept.entry_index[k], e, *kept.utf8, kept.cell);
                gallery->add(kept.entry_index[k], e.ok, !e.warnings.empty(), kept.cell);
            } catch (...) {
                stand_in(kept.entry_index[k]);
            }
        }
    }
    // The cell of a drawing whose own could not be made.
    void stand_in(std::size_t i) {
        try {
            gallery->add(i, false, false, {});
        } catch (...) {
        }
    }

    // Converts drawing i and reports it; true when it converted.
    bool convert_one(std::size_t i, const OutputNames::Choice& choice, Progress& progress, Kept& kept,
                     bool& was_damaged) {
        const std::string& name = drawings[i].name;
        DrawingResult result;
        try {
            result = convert_into_directory(target, name, choice.stem, kept.err);
        } catch (const DirectoryFailure& failure) {
            if (failure.ends_run())
                stop(failure);
            else
                write_directory_failure(kept.err, failure.directory, failure.error);
            result.ok = false;
        } catch (const std::bad_alloc&) {
            result.ok = false;
            kept.err.put(sj<"! メモリーが足りません\n">());
        }
        kept.err.flush();
        was_damaged = result.ok && !result.warnings.empty();
        if (choice.renamed || !kept.messages.empty()) {
            std::lock_guard<std::mutex> lock(err_mutex);
            progress.clear_locked();
            const std::string own_stem = drawings[i].folder + output_stem_of(name, !drawings[i].walked);
            write_block(io.err, name, choice, own_stem, target.extension, kept.messages);
            io.err.flush();
        }
        kept.messages.clear();
        if (gallery != nullptr) {
            Gallery::Entry& entry = kept.entries[kept.entry_count];
            entry.ok = result.ok;
            entry.drawing_name.assign(name);
            entry.archive_path.clear();
            if (drawings[i].walked)
                entry.archive_path.append(drawings[i].folder).append(name, name.rfind('/') + 1);
            entry.stem.assign(choice.stem);
            entry.picture.assign(choice.stem).append(".svg");
            if (std::find(result.files.begin(), result.files.end(), entry.picture) == result.files.end())
                entry.picture.clear();
            entry.files = std::move(result.files);
            entry.title = std::move(result.title);
            entry.element_count = result.element_count;
            entry.summary = result.summary;
            entry.base_name = std::move(result.base_name);
            entry.low_x = result.low_x, entry.low_y = result.low_y;
            entry.high_x = result.high_x, entry.high_y = result.high_y;
            entry.scale = result.scale, entry.shift_x = result.shift_x, entry.shift_y = result.shift_y;
            entry.message = std::move(result.message);
            entry.warnings = std::move(result.warnings);
            kept.entry_index[kept.entry_count++] = i;
            if (kept.entry_count == Kept::kBurst) hand_over(kept);
        }
        return result.ok;
    }

    void work(Progress& progress) {
        const std::size_t count = drawings.size();
        Kept kept;
        // One converter per worker, made only under a UTF-8 locale.
        if (io.err.transcoding()) kept.err.transcode_from_sjis(true);
        // Drawings are taken a few at a time, for fewer turns at the lock.
        static constexpr std::size_t kTake = 4;
        std::size_t taken[kTake] = {};
        OutputNames::Choice choices[kTake];
        std::size_t have = 0, used = 0;
        for (;;) {
            std::size_t i = count;
            OutputNames::Choice choice;
            bool ok = false, was_damaged = false;
            try {
                if (used < have && stopped.load()) {
                    progress.skip(have - used);  // no drawing starts after a stop
                    used = have;
                }
                if (used == have) {
                    have = used = 0;
                    std::lock_guard<std::mutex> lock(next_mutex);
                    if (stopped.load() && next < count) {
                        progress.skip(count - next);
                        next = count;
                    }
                    while (have < kTake && next < count) {
                        i = next++;  // failed, should its name not be made
                        choices[have] = names.assign(drawings[i].name, drawings[i].folder, !drawings[i].walked);
                        taken[have++] = i;
                    }
                    if (have == 0) break;
                }
                i = taken[used];
                choice = std::move(choices[used++]);
                ok = convert_one(i, choice, progress, kept, was_damaged);
            } catch (...) {
                // Nothing may end a worker early: the run waits for every drawing.
                if (i == count) break;
                if (gallery != nullptr) stand_in(i);
            }
            if (!ok) failed.fetch_add(1);
            if (was_damaged) damaged.fetch_add(1);
            progress.done_one(!ok, was_damaged);
        }
        if (gallery != nullptr) hand_over(kept);
    }
};

}  // namespace

int run_batch(CommandLine& cl, RunIo& io) {
    const std::string dir = trimmed(cl.output_dir);
    const bool fresh = make_directory(dir);
    BatchTarget target;
    target.options = cl.options;
    target.utf8_messages = io.utf8_messages;
    target.directory = dir == "/" ? dir : dir + "/";
    const bool svg = cl.options.format == OutputFormat::svg;
    target.extension = svg ? ".svg" : ".tex";
    // TikZ gets the gallery too, its pictures from an SVG beside each .tex.
    const bool with_gallery = cl.gallery && (svg || cl.options.format == OutputFormat::tikz);
    target.svg_preview = with_gallery && !svg;
    target.unnamed_files = StagedFile::unnamed_files_available();
    target.force = cl.force;
    // TikZ images carry the stem and a number after a "-", so distinct
    // stems keep them apart; tpic images do not.
    SideFileClaims claims;
    if (cl.options.format == OutputFormat::tpic) target.claims = &claims;

    // Folders are walked before anything is converted, so that the
    // drawings are known and ordered.
    BatchInputs inputs = collect_inputs(cl.drawing_names, io.err);
    io.err.flush();
    const std::size_t count = inputs.drawings.size();
    OutputNames names(target.directory, target.extension, cl.options.format == OutputFormat::tikz);
    // Nothing in a directory made just now can be an input, nor can a
    // drawing found in a folder: no output of a run ends in ".drh".
    if (!fresh)
        for (const BatchInput& input : inputs.drawings)
            if (!input.walked) names.add_input(drawing_path_of(input.name));
    Batch batch(inputs.drawings, io, std::move(target), names);

    int status = 0;
    std::unique_ptr<Gallery> gallery;
    const std::string page = batch.target.directory + "index.html";
    if (with_gallery) {
        gallery = std::make_unique<Gallery>(batch.target.directory, cl.output_dir, count,
                                            [&](std::size_t i) { return std::string_view(inputs.drawings[i].folder); });
        gallery->replace_foreign(cl.force);
        if (!cl.force && look_at_output(page) == OutputSlot::foreign) {
            foreign_file_error(page).write_to(io.err);
            status = 1;
            gallery.reset();
        } else if (bool input = names.is_input(page); input || !gallery->open()) {
            const int error = errno;
            if (!input && !error_names_a_file(error)) {
                write_directory_failure(io.err, dir, error);  // nothing else could be written either
                return 1;
            }
            page_failure(io.err, page, sj<" がオープン出来ません(">(),
                         input ? std::string(sj<"変換する図形のファイルです">()) : reason_of(error));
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

    if (batch.stopped.load()) {
        // Once, with its reason, instead of a message for every drawing.
        write_directory_failure(io.err, batch.stop_reason.directory, batch.stop_reason.error);
        return 1;  // the page stays unwritten: its folder takes nothing
    }
    if (gallery && !gallery->finish()) {
        if (gallery->failed_page_foreign())
            foreign_file_error(gallery->failed_page()).write_to(io.err);
        else
            page_failure(io.err, gallery->failed_page(), sj<" に書き込めません(">(), reason_of(gallery->failed_error()));
        status = 1;
    }
    const std::size_t failed = batch.failed.load(), damaged = batch.damaged.load();
    // The summary: always on a terminal, where the progress line was;
    // elsewhere only when something went wrong, so that a clean run is quiet.
    if (io.err_is_terminal || failed > 0 || damaged > 0) {
        io.err.line(sj<"図形 ">(), static_cast<long>(count), sj<" 個: 変換 ">(), static_cast<long>(count - failed),
                    sj<" 個 (うち破損 ">(), static_cast<long>(damaged), sj<" 個), 失敗 ">(), static_cast<long>(failed),
                    sj<" 個\n">());
    }
    if (failed > 0 || inputs.failed > 0) return 1;
    if (cl.strict && damaged > 0) return 1;
    return status;
}

}  // namespace kestrode
