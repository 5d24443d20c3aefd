#pragma once
// The handhelds the emulator can be, and the display each gives this
// program. Needs nothing beyond the standard library and device::Config, so
// that every host of the program can share the table.

#include <cstdint>
#include <string>
#include <vector>

#include "device_core/device_config.h"

struct DeviceProfile {
    const char* name;
    int32_t panelWidth;  // the panel in its own (portrait) orientation
    int32_t panelHeight;
    bool setUpSideways;  // set up for landscape, which GX turns back for this program
};

// What the system gives a program that does not declare itself
// high-resolution aware: a display of this size, scaled up to fit a panel
// that is a whole multiple of it.
constexpr int32_t kLegacyDisplayWidth = 240;
constexpr int32_t kLegacyDisplayHeight = 320;

// Every profile, the default first.
const std::vector<DeviceProfile>& DeviceProfiles();
const DeviceProfile* FindDeviceProfile(const std::string& name);
// "pocketpc, pocketpc-landscape, ..." for messages.
std::string DeviceProfileNames();

// Panel pixels a side for each pixel of the display the program gets on this
// device: 2 on a VGA panel, 1 where the panel is not a multiple of the
// legacy display (that display is then the panel as it is).
int32_t LegacyDisplayScale(const DeviceProfile& profile);

// Sets the panel, rotation and panel pixels per display pixel of `config` to what the device
// gives a program that declares itself neither high-resolution nor
// orientation aware, as this one. Leaves the other fields alone.
void ApplyDeviceProfile(const DeviceProfile& profile, device::Config* config);
