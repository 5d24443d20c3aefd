// The executable's resources, as LoadIconW and LoadCursorW find them.

#include <mutex>
#include <new>

#include "platform/device.h"
#include "platform/src/calls/resources.h"
#include "platform/src/host/host.h"
#include "platform/src/host/memory_shortage.h"
#include "platform/src/threads/termination.h"
#include "platform/src/trace/trace.h"

namespace {

using platform::Resources;
using platform::ResourceTable;

// Table entry i is handed out as kFirstResourceHandle + i, e.g. entry 3 as 0x2003, so a found
// resource never gets handle 0.
constexpr uintptr_t kFirstResourceHandle = 0x2000;

// A handle for resource `name` of `type` in the executable `instance`, or null.
uintptr_t Load(device::ResourceType type, HINSTANCE instance, LPCWSTR name) {
    // Only numeric names for this module's own instance are looked up; string names, null and
    // other instances all give 0.
    if (instance != platform::ModuleInstance() || name == nullptr || !IS_INTRESOURCE(name)) {
        return 0;
    }
    // A numeric resource name carries its id in the pointer's value.
    const device::Resource* found =
        device::FindResource(type, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
    if (found == nullptr) {
        return 0;
    }
    ResourceTable& table = Resources();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(table.mutex);
    // The handle is the entry's offset within table.entries, which IconGroupOf reverses. This
    // holds only while FindResource returns pointers into that same array.
    return kFirstResourceHandle + static_cast<uintptr_t>(found - table.entries);
}

}  // namespace

namespace platform {

const device::Resource* IconGroupOf(HICON icon) {
    const uintptr_t handle = reinterpret_cast<uintptr_t>(icon);
    ResourceTable& table = Resources();
    const TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(table.mutex);
    // The lower bound is checked first, so the unsigned subtraction cannot wrap; e.g. 0x1FFF and
    // kFirstResourceHandle + count are both rejected.
    if (handle < kFirstResourceHandle || handle - kFirstResourceHandle >= table.count) {
        return nullptr;
    }
    const device::Resource* found = &table.entries[handle - kFirstResourceHandle];
    // A handle from LoadCursorW falls in the same range, so the type check keeps a cursor from
    // passing as an icon group.
    return found->type == device::ResourceType::kIconGroup ? found : nullptr;
}

const device::Resource* ExecutableIcon() {
    ResourceTable& table = Resources();
    const TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(table.mutex);
    const device::Resource* lowest = nullptr;
    for (size_t i = 0; i < table.count; ++i) {
        const device::Resource& entry = table.entries[i];
        if (entry.type == device::ResourceType::kIconGroup &&
            (lowest == nullptr || entry.id < lowest->id)) {
            lowest = &entry;
        }
    }
    return lowest;
}

}  // namespace platform

extern "C" {

HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) try {
    const platform::TerminationDeferred deferred;
    const uintptr_t handle = Load(device::ResourceType::kIconGroup, instance, name);
    // The returned handle is traced as is, so a failed lookup shows as 0.
    platform::TraceLine("LoadIconW(instance=%s, name=%s) = %s", platform::Hex(instance).c_str(),
                        platform::Quoted(name).c_str(), platform::Hex(handle).c_str());
    return reinterpret_cast<HICON>(handle);
} catch (const std::bad_alloc&) {
    // A std::bad_alloc thrown while building the trace strings is handed to OutOfMemoryIn with
    // this call's name.
    platform::OutOfMemoryIn("LoadIconW");
}

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) try {
    const platform::TerminationDeferred deferred;
    const uintptr_t handle = Load(device::ResourceType::kCursor, instance, name);
    platform::TraceLine("LoadCursorW(instance=%s, name=%s) = %s", platform::Hex(instance).c_str(),
                        platform::Quoted(name).c_str(), platform::Hex(handle).c_str());
    return reinterpret_cast<HCURSOR>(handle);
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("LoadCursorW");
}

}  // extern "C"

namespace platform {

ResourceTable& Resources() {
    // Allocated once and never deleted, so no static destructor runs on the table or its mutex at
    // exit.
    static ResourceTable* table = new ResourceTable;
    return *table;
}

}  // namespace platform
