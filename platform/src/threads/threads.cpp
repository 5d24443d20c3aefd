// CreateThread, GetExitCodeThread and TerminateThread.

#include <cstring>
#include <new>
#include <string>

#include <windows.h>

#include "platform/src/calls/window_system.h"
#include "platform/src/host/memory_shortage.h"
#include "platform/src/threads/termination.h"
#include "platform/src/threads/thread_record.h"
#include "platform/src/trace/trace.h"

extern "C" {

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES attributes, DWORD stackSize,
                           LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                           LPDWORD threadId) try {
    // Spans the whole call, so the caller is never stopped holding registry or trace locks; a
    // termination that arrives meanwhile parks it when `deferred` ends.
    const platform::TerminationDeferred deferred;
    platform::ThreadRecord* thread = nullptr;
    int error = 0;
    // Only flags 0: the stand-in has no suspended start. A thread the device
    // has no room for is NULL, the platform's answer; the program goes on.
    if (start != nullptr && flags == 0) {
        // Any other flags, or a null start, leave `thread` null and `error` 0, so NULL is returned
        // with no reason in the trace. A stack size of 0 gets the minimum.
        thread = platform::SpawnThread(
            nullptr, platform::ThreadStackBytes(stackSize), true,
            [start, parameter] { return start(parameter); }, &error);
    }
    // The id is written only when a thread started.
    if (thread != nullptr && threadId != nullptr) {
        *threadId = thread->id;
    }
    HANDLE handle = thread != nullptr ? thread->handle : nullptr;
    // The errno text is appended only when SpawnThread reported a failure.
    platform::TraceLine(
        "CreateThread(attributes=%s, stack=%u, start=%s, param=%s, flags=%s) = %s%s%s",
        platform::Hex(attributes).c_str(), stackSize,
        platform::Hex(reinterpret_cast<uintptr_t>(start)).c_str(), platform::Hex(parameter).c_str(),
        platform::Hex(flags).c_str(), platform::Hex(handle).c_str(),
        thread != nullptr ? (" (" + thread->name + ")").c_str() : "",
        error != 0 ? (", " + std::string(std::strerror(error))).c_str() : "");
    return handle;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("CreateThread");
}

// FALSE for an unknown handle or a null out pointer. A thread that is still running or being
// terminated reads as STILL_ACTIVE.
BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode) try {
    const platform::TerminationDeferred deferred;
    platform::ThreadRecord* record = platform::ThreadFromHandle(thread);
    if (record == nullptr || exitCode == nullptr) {
        platform::TraceLine("GetExitCodeThread(%s) = 0", platform::Hex(thread).c_str());
        return FALSE;
    }
    *exitCode = platform::ExitCodeOf(record->termination);
    platform::TraceLine("GetExitCodeThread(%s) = 1, code %u", platform::Hex(thread).c_str(),
                        *exitCode);
    return TRUE;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GetExitCodeThread");
}

// Returns once the thread has stopped for good: it runs nothing more of the
// program. A thread that has ended already keeps its exit code.
BOOL WINAPI TerminateThread(HANDLE thread, DWORD exitCode) try {
    const platform::TerminationDeferred deferred;
    platform::ThreadRecord* record = platform::ThreadFromHandle(thread);
    if (record == nullptr) {
        platform::TraceLine("TerminateThread(%s, %u) = 0", platform::Hex(thread).c_str(), exitCode);
        return FALSE;
    }
    // The compare-exchange lets only one caller begin; the exit code stored is that caller's.
    const platform::TerminationStart start =
        platform::BeginTermination(&record->termination, exitCode);
    // The caller parks itself rather than signalling and waiting on itself. ParkCurrentThread does
    // not return, so the trace line is written first.
    if (start == platform::TerminationStart::kStarted && record == platform::CurrentThread()) {
        platform::TraceLine("TerminateThread(%s, %u) = 1, itself", platform::Hex(thread).c_str(),
                            exitCode);
        platform::ParkCurrentThread();
    }
    if (start == platform::TerminationStart::kStarted) {
        // The signal goes out before the wake, as waking may need a lock that the target holds.
        // The semaphore wait then ends when the target parks.
        platform::SendTermination(record->thread);
        platform::WakeThread(record);
        platform::AwaitTermination(&record->termination);
    } else if (start == platform::TerminationStart::kAlreadyTerminating) {
        // Another caller's termination is under way; this caller waits for the kTerminated state,
        // and the exit code stays the first caller's.
        platform::AwaitOtherTermination(record->termination);
    }
    // A thread that had already finished keeps its exit code, and the call still returns TRUE.
    platform::TraceLine("TerminateThread(%s, %u) = 1%s", platform::Hex(thread).c_str(), exitCode,
                        start == platform::TerminationStart::kAlreadyEnded ? ", had ended" : "");
    return TRUE;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("TerminateThread");
}

}  // extern "C"
