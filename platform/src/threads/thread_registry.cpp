/*
 * Keeps a registry of every thread record for the life of the process. It starts new detached
 * threads and makes a record for any thread that calls in without one. SpawnThread builds the
 * record and its Start package under the registry mutex, reserves vector room and numbers the
 * record through Register, then creates the thread with the stop signal held off; only after that
 * does Add publish the record. The new thread runs RunThread, which attaches its termination slot,
 * runs the body and records its exit code. Handles are computed, so ThreadFromHandle finds a
 * record by arithmetic. Each access to the registry takes the mutex inside a TerminationDeferred,
 * so a thread is never stopped while it holds that mutex.
 */
#include "platform/src/threads/thread_record.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/src/host/sanitizer_build.h"
#include "platform/src/threads/termination_mechanism.h"

namespace platform {
namespace {

// The i-th handled thread gets kFirstThreadHandle + kHandleStep * i, so the third one (i = 2) is
// 0x108, and ThreadFromHandle reverses the same sum.
constexpr uintptr_t kFirstThreadHandle = 0x100;
constexpr uintptr_t kHandleStep = 4;
// Ids count every record seen: the fifth record, with four before it, gets 0x1000 + 4 * 4 =
// 0x1010.
constexpr DWORD kFirstThreadId = 0x1000;
// Sanitizers keep their own bookkeeping on the thread's stack.
constexpr size_t kMinimumStack = kSanitizerBuild ? 1024 * 1024 : 64 * 1024;

struct ThreadsState {
    std::mutex mutex;
    std::vector<ThreadRecord*> records;     // every thread ever seen; never freed
    std::vector<ThreadRecord*> created;     // by handle: kFirstThreadHandle + kHandleStep * i
    std::vector<std::string> createdNames;  // the host's names for them, in order
};

ThreadsState& Threads() {
    static ThreadsState* state = new ThreadsState;  // outlives threads still running at exit
    return *state;
}

// Set by RunThread for spawned threads, or lazily by CurrentThread for any other thread.
thread_local ThreadRecord* tCurrent = nullptr;

// Caller holds the registry lock; `record` is not running yet.
void Register(ThreadsState& state, ThreadRecord* record, bool withHandle) {
    // records.size() counts only records already added, and Add always follows Register within the
    // same hold of the lock, so no two records share an id.
    record->id = kFirstThreadId + static_cast<DWORD>(kHandleStep * state.records.size());
    if (withHandle) {
        const size_t count = state.created.size();
        record->handle = reinterpret_cast<HANDLE>(kFirstThreadHandle + kHandleStep * count);
        record->draws = count == 0;
        // With two host names, the third handled thread (count 2) falls back to "thread3".
        record->name = count < state.createdNames.size() ? state.createdNames[count]
                                                         : "thread" + std::to_string(count + 1);
    }
}

// Only handled records go into `created`, so a record's index there equals the count that Register
// used for its handle.
void Add(ThreadsState& state, ThreadRecord* record) {
    state.records.push_back(record);
    if (record->handle != nullptr) {
        state.created.push_back(record);
    }
}

// Grows capacity ahead of time so that the later push_back cannot reallocate or throw: at size 8
// and capacity 8 it reserves 16.
void RoomForOneMore(std::vector<ThreadRecord*>& records) {
    if (records.size() == records.capacity()) {
        records.reserve(std::max<size_t>(8, 2 * records.size()));
    }
}

// Passed through pthread_create's void*. SpawnThread owns it until the thread starts, and the
// thread deletes it.
struct Start {
    ThreadRecord* record;
    std::function<DWORD()> body;
};

void* RunThread(void* argument) {
    Start* start = static_cast<Start*>(argument);
    ThreadRecord* self = start->record;
    tCurrent = self;
    {
        std::function<DWORD()> body = std::move(start->body);
        delete start;
        // The thread began with the stop signal blocked, so it cannot be stopped before its slot
        // exists. Attaching unblocks the signal and parks at once if a termination has already
        // begun.
        AttachTerminationSlot(&self->termination);
        const DWORD code = body();
        // When a termination came first, RecordFinished fails, and this deferral's destructor
        // parks the thread while `body` is still alive.
        const TerminationDeferred deferred;
        RecordFinished(&self->termination, code);  // parks here instead when terminated
    }
    return nullptr;
}

}  // namespace

// A lazy record has no handle, so ThreadFromHandle never returns it. Its termination slot is never
// attached, so deferrals do nothing on such a thread.
ThreadRecord* CurrentThread() {
    if (tCurrent == nullptr) {
        ThreadRecord* record = new ThreadRecord;
        record->name = "device";
        record->thread = pthread_self();
        ThreadsState& state = Threads();
        const TerminationDeferred deferred;
        const std::lock_guard<std::mutex> lock(state.mutex);
        Register(state, record, false);
        Add(state, record);
        tCurrent = record;
    }
    return tCurrent;
}

bool OnDrawingThread() {
    return tCurrent != nullptr && tCurrent->draws;
}

ThreadRecord* ThreadFromHandle(HANDLE handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Off-step or low values are rejected: 0x10A gives an offset of 10, and 10 % 4 = 2, so null.
    if (value < kFirstThreadHandle || (value - kFirstThreadHandle) % kHandleStep != 0) {
        return nullptr;
    }
    const size_t index = (value - kFirstThreadHandle) / kHandleStep;
    ThreadsState& state = Threads();
    const TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(state.mutex);
    return index < state.created.size() ? state.created[index] : nullptr;
}

size_t ThreadStackBytes(size_t requested) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t bytes = std::max(requested, kMinimumStack);
    bytes = std::max(bytes, static_cast<size_t>(PTHREAD_STACK_MIN));
    // With 4096-byte pages, a request of 70000 becomes 18 pages, 73728 bytes, provided the
    // minimums are smaller.
    return (bytes + page - 1) / page * page;
}

ThreadRecord* SpawnThread(const char* name, size_t stackBytes, bool withHandle,
                          std::function<DWORD()> body, int* error) noexcept {
    InstallTerminationHandler();
    const TerminationDeferred deferred;
    // The thread's bookkeeping comes first: short of memory for it, no thread.
    std::unique_ptr<ThreadRecord> record;
    std::unique_ptr<Start> start;
    ThreadsState* registry = nullptr;
    // The first call to Threads() allocates and may throw bad_alloc.
    try {
        registry = &Threads();
    } catch (const std::bad_alloc&) {
        *error = ENOMEM;
        return nullptr;
    }
    ThreadsState& state = *registry;
    // Held until return, so Register, pthread_create and Add act as one step for other registry
    // users.
    const std::lock_guard<std::mutex> lock(state.mutex);
    try {
        record = std::make_unique<ThreadRecord>();
        if (name != nullptr) {
            record->name = name;
        }
        start.reset(new Start{record.get(), std::move(body)});
        // Room in the registry now, so that Add cannot fail once the thread runs.
        RoomForOneMore(state.records);
        RoomForOneMore(state.created);
        Register(state, record.get(), withHandle);
    } catch (const std::bad_alloc&) {
        *error = ENOMEM;
        return nullptr;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attributes, stackBytes);
    int failed = 0;
    {
        const NewThreadsHeld held;
        // The blocked mask is inherited by the new thread and restored for the caller when `held`
        // ends.
        failed = pthread_create(&record->thread, &attributes, RunThread, start.get());
    }
    pthread_attr_destroy(&attributes);
    // On failure the unique_ptrs free the record and the Start package; the id they computed goes
    // to the next record.
    if (failed != 0) {
        *error = failed;
        return nullptr;
    }
    start.release();  // the thread's now
    // The reservation above makes this push_back non-throwing; the thread may already be running,
    // using only its own record.
    Add(state, record.get());
    return record.release();
}

}  // namespace platform

namespace device {

// Names apply by index into `created`, so only threads registered after this call take them.
void NameProgramThreads(std::vector<std::string> names) {
    platform::ThreadsState& state = platform::Threads();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.createdNames = std::move(names);
}

}  // namespace device
