#pragma once
// The executable's resources as the rest of the stand-in sees them.

#include <cstddef>
#include <mutex>

#include <windows.h>

#include "platform/device.h"

namespace platform {

// The program's own table, as the host set it.
struct ResourceTable {
    std::mutex mutex;
    const device::Resource* entries = nullptr;
    size_t count = 0;
};
ResourceTable& Resources();

// The icon group behind a handle LoadIconW gave, or null.
const device::Resource* IconGroupOf(HICON icon);
// The executable's own icon, as the shell shows it for the file: its icon
// group with the lowest number; null when it has none.
const device::Resource* ExecutableIcon();

}  // namespace platform
