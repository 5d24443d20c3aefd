#include "device_core/profiles/device_profiles.h"

const std::vector<DeviceProfile>& DeviceProfiles() {
    static const std::vector<DeviceProfile> profiles = {
        {"pocketpc", 240, 320, false},
        {"pocketpc-landscape", 240, 320, true},
        {"vga", 480, 640, false},
        {"vga-landscape", 480, 640, true},
    };
    return profiles;
}

const DeviceProfile* FindDeviceProfile(const std::string& name) {
    for (const DeviceProfile& profile : DeviceProfiles()) {
        if (name == profile.name) {
            return &profile;
        }
    }
    return nullptr;
}

std::string DeviceProfileNames() {
    std::string names;
    for (const DeviceProfile& profile : DeviceProfiles()) {
        names += names.empty() ? "" : ", ";
        names += profile.name;
    }
    return names;
}

int32_t LegacyDisplayScale(const DeviceProfile& profile) {
    const int32_t scale = profile.panelWidth / kLegacyDisplayWidth;
    if (scale < 1 || profile.panelWidth != kLegacyDisplayWidth * scale ||
        profile.panelHeight != kLegacyDisplayHeight * scale) {
        return 1;
    }
    return scale;
}

void ApplyDeviceProfile(const DeviceProfile& profile, device::Config* config) {
    config->panelWidth = profile.panelWidth;
    config->panelHeight = profile.panelHeight;
    // GXOpenDisplay puts a device that is set up for landscape back into
    // portrait for a program built for devices that had only portrait
    // (Microsoft KB 843485), and such a program gets the 240x320 display of
    // those devices, which the system scales up to a larger panel (High
    // Resolution Legacy Support, GAPI Legacy Support).
    config->rotation = 0;
    config->displayScale = LegacyDisplayScale(profile);
}
