#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace pelmora::standings_engine {

// True once `cancel` (when given) is set.
inline bool cancelRequested(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load();
}

// Runs jobs 0..count-1 on `threads` threads, the calling one among them, which reports
// progress after each job it finishes. With `fixedShare` thread t runs the jobs t,
// t + threads, ...; otherwise each thread takes the next job not yet taken.
template <class Job>
void runJobs(std::size_t count, unsigned threads, bool fixedShare, const std::atomic<bool>* cancel,
             const std::function<void(double)>& progress, Job&& job) {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    auto work = [&](unsigned t, bool report) {
        std::size_t own = t;
        for (;;) {
            if (cancelRequested(cancel)) {
                return;
            }
            std::size_t i = 0;
            if (fixedShare) {
                i = own;
                own += threads;
            } else {
                i = next.fetch_add(1);
            }
            if (i >= count) {
                return;
            }
            job(t, i);
            const std::size_t finished = done.fetch_add(1) + 1;
            if (report && progress && !cancelRequested(cancel)) {
                progress(static_cast<double>(finished) / static_cast<double>(count));
            }
        }
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) {
        helpers.emplace_back(work, t, false);
    }
    work(0, true);
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

}  // namespace pelmora::standings_engine
