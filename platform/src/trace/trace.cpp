/*
 * Writes the call trace. TraceLine builds each line, with the calling thread's name, outside the
 * lock, then stamps, writes and flushes it under the mutex so that lines and times stay in order.
 * StartTrace sets the file and resets the stamping; FinishTrace flushes and reports the first
 * error. The file pointer is atomic so that a call with no trace running returns before building a
 * line.
 */
#include "platform/src/trace/trace.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <string>

#include "device_core/clock/time_order.h"
#include "platform/src/host/clock.h"
#include "platform/src/threads/termination.h"
#include "platform/src/threads/thread_record.h"

namespace platform {
namespace {

struct TraceState {
    std::atomic<FILE*> file{nullptr};
    std::mutex mutex;
    int error = 0;  // of the first line that could not be written
    device::TimeOrder order;
};

TraceState& Trace() {
    static TraceState* state = new TraceState;
    return *state;
}

}  // namespace

void StartTrace(FILE* file) {
    TraceState& trace = Trace();
    const std::lock_guard<std::mutex> lock(trace.mutex);
    // Clearing the error and the ordering lets a new trace start its stamps and error report
    // afresh.
    trace.error = 0;
    trace.order = device::TimeOrder();
    trace.file.store(file);
}

int FinishTrace() {
    TraceState& trace = Trace();
    const std::lock_guard<std::mutex> lock(trace.mutex);
    FILE* file = trace.file.load();
    // A flush failure counts only when no earlier write failed.
    if (file != nullptr && std::fflush(file) != 0 && trace.error == 0) {
        trace.error = errno;
    }
    return trace.error;
}

bool Tracing() {
    return Trace().file.load() != nullptr;
}

void TraceLine(const char* format, ...) {
    TraceState& trace = Trace();
    FILE* file = trace.file.load();
    if (file == nullptr) {
        return;
    }
    // CurrentThread may allocate a record and take the registry lock, so the thread must not be
    // stopped here.
    const TerminationDeferred deferred;
    std::string line = ' ' + CurrentThread()->name + ' ';
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    // Measured on a copy because the va_list is consumed. A length of 0 or less appends nothing.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
        const size_t start = line.size();
        // One extra byte takes vsnprintf's terminator, then it is trimmed: a length of 5 writes 5
        // characters plus NUL into 6 bytes, then shrinks back to 5.
        line.resize(start + static_cast<size_t>(length) + 1);
        std::vsnprintf(&line[start], static_cast<size_t>(length) + 1, format, arguments);
        line.resize(start + static_cast<size_t>(length));
    }
    va_end(arguments);
    line += '\n';
    // Stamped under the lock, and never before the line above, so that times
    // never go back down the file (threads' clocks may differ a little).
    const std::lock_guard<std::mutex> lock(trace.mutex);
    // Cleared so that a failure that sets no errno is recorded as EIO below.
    errno = 0;
    const double stamp = trace.order.Stamp(MillisecondsSinceStart());
    const bool written = std::fprintf(file, "%.3f", stamp) >= 0 &&
                         std::fputs(line.c_str(), file) >= 0 && std::fflush(file) == 0;
    if (!written && trace.error == 0) {
        trace.error = errno != 0 ? errno : EIO;
    }
}

}  // namespace platform
