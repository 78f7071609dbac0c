/*
 * Counts finished drawings and keeps a status line on the error writer. Workers raise atomic
 * counters, and watch sleeps on wake_ between redraws until done_ reaches total_, so each drawing
 * must be counted once, by done_one or skip. watch takes err_mutex_ while holding wake_mutex_, so
 * done_one and skip must not be called with err_mutex_ held.
 */
#include "batch/progress.h"

namespace kestrode {

namespace {

// Clears to the end of the line, so a shorter line leaves nothing behind.
constexpr std::string_view kWipe = "\r\x1b[K";

}  // namespace

Progress::Progress(Writer& err, std::mutex& err_mutex, std::size_t total, bool shown)
    : err_(err), err_mutex_(err_mutex), total_(total), shown_(shown) {}

std::string Progress::text(std::size_t done, std::size_t total, double rate, std::size_t failed,
                           std::size_t damaged) {
    // Adding 0.5 before the cut rounds to the nearest whole number: 12.6 shows as 13.
    std::string t = "  done " + std::to_string(done) + "/" + std::to_string(total) + "  " +
                    std::to_string(static_cast<long>(rate + 0.5)) + " drawings/s  " + std::to_string(failed) +
                    " failed";
    if (damaged > 0) t += "  " + std::to_string(damaged) + " damaged";
    return t;
}

void Progress::done_one(bool failed, bool damaged) {
    // Raised before done_, so whoever sees the full count also sees the last failure.
    if (failed) failed_.fetch_add(1);
    if (damaged) damaged_.fetch_add(1);
    if (done_.fetch_add(1) + 1 == total_) {
        // Without the lock the notice could fall between the waiter's test and its sleep, and the
        // wake-up would wait for the 100 ms timeout.
        std::lock_guard<std::mutex> lock(wake_mutex_);
        wake_.notify_all();
    }
}

void Progress::skip(std::size_t n) {
    if (n == 0) return;
    if (done_.fetch_add(n) + n == total_) {
        std::lock_guard<std::mutex> lock(wake_mutex_);
        wake_.notify_all();
    }
}

void Progress::draw_locked() {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::size_t done = done_.load();
    double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    err_.line(kWipe, text(done, total_, rate, failed_.load(), damaged_.load()));
    err_.flush();
    drawn_ = true;
}

void Progress::start() {
    if (!shown_) return;
    std::lock_guard<std::mutex> lock(err_mutex_);
    draw_locked();
}

void Progress::clear_locked() {
    if (!drawn_) return;
    err_.put(kWipe);
    drawn_ = false;
}

void Progress::watch() {
    std::unique_lock<std::mutex> wait(wake_mutex_);
    while (done_.load() < total_) {
        wake_.wait_for(wait, std::chrono::milliseconds(100), [this] { return done_.load() >= total_; });
        if (!shown_) continue;
        std::lock_guard<std::mutex> lock(err_mutex_);
        draw_locked();
    }
    if (!shown_) return;
    std::lock_guard<std::mutex> lock(err_mutex_);
    clear_locked();
    err_.flush();
}

}  // namespace kestrode
