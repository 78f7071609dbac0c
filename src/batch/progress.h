// The progress line of a batch run, for a terminal only:
//   "\r  done N/M  R drawings/s  F failed  D damaged"
// redrawn at most ten times a second by the thread that waits for the
// workers, taken off before each message block, and wiped at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "driver/output.h"

namespace kestrode {

class Progress {
public:
    // `err_mutex` guards `err` between the workers and the line.
    Progress(Writer& err, std::mutex& err_mutex, std::size_t total, bool shown);

    bool shown() const { return shown_; }
    // Draws the first line, before any worker can write a message.
    void start();
    // One drawing done (any thread).
    void done_one(bool failed, bool damaged = false);
    // Drawings that will not be converted (the run stops early).
    void skip(std::size_t n);
    // Waits until every drawing is done, redrawing the line when shown,
    // then wipes it.
    void watch();
    // With err_mutex held: takes the line off, so that a message block
    // starts at the start of a line.
    void clear_locked();

    // The line's text without the carriage return.
    static std::string text(std::size_t done, std::size_t total, double rate, std::size_t failed,
                            std::size_t damaged = 0);

private:
    void draw_locked();

    Writer& err_;
    std::mutex& err_mutex_;
    const std::size_t total_;
    const bool shown_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::atomic<std::size_t> done_{0}, failed_{0}, damaged_{0};
    bool drawn_ = false;  // guarded by err_mutex
    std::mutex wake_mutex_;
    std::condition_variable wake_;
};

}  // namespace kestrode
