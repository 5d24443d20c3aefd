/*
 * Defines the one table of launch settings that every host reads. Each SettingRow gives a
 * setting's option, value name, variable, default, help, exclusion group, need, choices, page
 * control, page refusal, variable note, and the function that sets LaunchOptions from its value.
 * The rows are made once, on the first call to Settings(), and kept for the process. KeyOf and
 * FindSetting look rows up by option, or by variable where a row has no option. The apply
 * functions check their value and throw UsageError with one line naming the setting as the user
 * spelled it.
 */
#include "launch_settings/settings_table.h"

#include <strings.h>

#include <optional>

#include "cli/usage_error.h"
#include "cli/values.h"
#include "device_core/profiles/device_profiles.h"

namespace launch {

const char* const kProgramDescription = "Runs the plasma on an emulated handheld.";
// The text after the command line's help. kPageFooter replaces it in the page's help, which has no
// signals.
const char* const kProgramFooter =
    "A tap (click), a key or a close request ends the run. SIGINT or SIGTERM\n"
    "requests a close; a second one ends the process at once.";
const char* const kPageFooter =
    "A tap (click) or a key on the screen, or Close program, ends the run.";

namespace {

// The first entry is --rotate's default. OneOf turns the list into "0, 90, 180 or 270" for help
// and errors.
constexpr const char* kRotations[] = {"0", "90", "180", "270"};
// ApplyFailure maps index 0 to kOpen and index 1 to kBegin, so this order is the mapping.
constexpr const char* kFailures[] = {"open", "begin"};

// Commas between the items and the word before the last: {"open", "begin"} with "or" gives "open
// or begin". One item gives just that item, and none gives "".
std::string OneOf(const std::vector<std::string>& values, const char* last) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += i == 0 ? "" : (i + 1 == values.size() ? std::string(" ") + last + " " : ", ");
        text += values[i];
    }
    return text;
}

std::vector<std::string> Rotations() {
    return {std::begin(kRotations), std::end(kRotations)};
}

std::vector<std::string> Failures() {
    return {std::begin(kFailures), std::end(kFailures)};
}

// In DeviceProfiles order. --device takes the first as its default, which needs at least one
// profile.
std::vector<std::string> ProfileNames() {
    std::vector<std::string> names;
    for (const DeviceProfile& profile : DeviceProfiles()) {
        names.push_back(profile.name);
    }
    return names;
}

// Uses a plain 'x', the form --display accepts (640x480).
std::string Side(int32_t width, int32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Each profile with its panel and, where it differs, the display the program gets.
std::string ProfilesDescribed() {
    std::string text;
    for (const DeviceProfile& profile : DeviceProfiles()) {
        const int32_t scale = LegacyDisplayScale(profile);
        text += text.empty() ? "" : ", ";
        text += std::string(profile.name) + " (" + Side(profile.panelWidth, profile.panelHeight);
        if (profile.setUpSideways) {
            text += " set up sideways";
        }
        if (scale > 1) {
            text += ", showing " + Side(profile.panelWidth / scale, profile.panelHeight / scale) +
                    " with each pixel " + std::to_string(scale) + "x" + std::to_string(scale);
        }
        text += ")";
    }
    return text;
}

// The page's speed menu: two fixed rates, the default rate, then max.
std::vector<std::string> SpeedChoices() {
    std::vector<std::string> choices = {"10", "30"};
    choices.push_back(std::to_string(device::kDefaultFramesPerSecond));
    choices.push_back("max");
    return choices;
}

// Appended to the help of the three input rows, giving "tap the screen's centre MS milliseconds
// after start, …".
const std::string kDelays = " MS milliseconds after start, " + cli::FromTo(0, kMaxDelayMs);

// An unknown name is refused with every profile name listed. A known one fills in the whole device
// config, which is why the table puts --device before the rows that change parts of it.
void ApplyDevice(const GivenSetting& given, LaunchOptions& options) {
    const DeviceProfile* profile = FindDeviceProfile(given.value);
    if (profile == nullptr) {
        throw UsageError(given.name + ": '" + given.value + "' is not one of " +
                         DeviceProfileNames());
    }
    ApplyDeviceProfile(*profile, &options.device);
}

// cli::SizeValue checks the WxH form and the bounds of each side, and throws for anything else.
void ApplyDisplay(const GivenSetting& given, LaunchOptions& options) {
    const cli::Size size = cli::SizeValue(given.name, given.value, kMaxPanelSide, "320x240");
    options.device.panelWidth = size.width;
    options.device.panelHeight = size.height;
}

// The range check refuses "360" and the modulus refuses "45". Both give the same message: "is not
// 0, 90, 180 or 270".
void ApplyRotation(const GivenSetting& given, LaunchOptions& options) {
    const std::optional<int64_t> degrees = cli::ParseWholeNumber(given.value, 0, 270);
    if (!degrees || *degrees % 90 != 0) {
        throw UsageError(given.name + ": '" + given.value + "' is not " + OneOf(Rotations(), "or"));
    }
    options.device.rotation = static_cast<int>(*degrees);
}

// max is stored as framesPerSecond 0. A typed number must be 1 or more, so 0 can only come from
// max.
void ApplySpeed(const GivenSetting& given, LaunchOptions& options) {
    if (given.value == "max") {
        options.device.framesPerSecond = 0;
        return;
    }
    const std::optional<int64_t> rate =
        cli::ParseWholeNumber(given.value, 1, device::kMaxFramesPerSecond);
    if (!rate) {
        throw UsageError(given.name + ": '" + given.value + "' is not a whole number " +
                         cli::FromTo(1, device::kMaxFramesPerSecond) + ", or max");
    }
    options.device.framesPerSecond = static_cast<int32_t>(*rate);
}

// Only the given scale is set here; with no --scale, given keeps its default.
void ApplyScale(const GivenSetting& given, LaunchOptions& options) {
    options.windowScale.given =
        static_cast<int32_t>(cli::WholeNumber(given.name, given.value, 1, kMaxWindowScale));
}

// The suffix is compared without case, so "shot.PNG" passes. At least five characters are needed,
// so a bare ".png" is refused.
void ApplyScreenshot(const GivenSetting& given, LaunchOptions& options) {
    const std::string& path = given.value;
    const size_t length = path.size();
    if (length < 5 || strcasecmp(path.c_str() + length - 4, ".png") != 0) {
        throw UsageError(given.name + ": '" + path + "' is not a file name ending in .png");
    }
    options.screenshotPath = path;
}

// Any text but an empty one is taken, including "-".
void ApplyTrace(const GivenSetting& given, LaunchOptions& options) {
    if (given.value.empty()) {
        throw UsageError(given.name + ": needs a file name, or - for standard output");
    }
    options.tracePath = given.value;
}

// Values are matched exactly and with case, against kFailures.
void ApplyFailure(const GivenSetting& given, LaunchOptions& options) {
    if (given.value == kFailures[0]) {
        options.device.failure = device::DisplayFailure::kOpen;
    } else if (given.value == kFailures[1]) {
        options.device.failure = device::DisplayFailure::kBegin;
    } else {
        throw UsageError(given.name + ": '" + given.value + "' is not " + OneOf(Failures(), "or"));
    }
}

// One instance per input kind. The three input rows share the "input" group, so at most one of
// them runs and sets the kind and its delay.
template <ScheduledInputKind kind>
void ApplyInput(const GivenSetting& given, LaunchOptions& options) {
    options.input = kind;
    options.inputAfterMs =
        static_cast<int>(cli::Milliseconds(given.name, given.value, kMaxDelayMs));
}

// The order of the rows is the order they are applied in, and also the order of the help, the
// README tables and the page's query list. Rows sharing an excludes string are exclusive:
// "display" (--device, --display), "window" (--headless, --window) and "input" (the three -after
// rows). A needs entry must be another row's key.
std::vector<SettingRow> MakeRows() {
    // The fields are positional: option, value name, variable, default, help, excludes, needs,
    // choices, page control, page refusal, variable note, apply. A null option makes a
    // variable-only row, and a null value name makes a flag.
    return {
        {"--device", "NAME", "PLASMA_GX_DEVICE", ProfileNames().front(),
         ProfilesDescribed() +
             ". GX gives this program, which declares no high-resolution or orientation "
             "awareness, its display in portrait, as the real devices do",
         "display", nullptr, ProfileNames(), PageControl::kMenu, nullptr, nullptr, ApplyDevice},
        {"--display",
         "WxH",
         "PLASMA_GX_DISPLAY",
         "",
         "a display of exactly that size, " + cli::FromTo(1, kMaxPanelSide) +
             " pixels a side, in the panel's own orientation (e.g. 640x480)",
         "display",
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         ApplyDisplay},
        {"--rotate", "DEG", "PLASMA_GX_ROTATE", kRotations[0],
         "how that panel is held: " + OneOf(Rotations(), "or") + " degrees clockwise", nullptr,
         "--display", Rotations(), PageControl::kNone, nullptr, nullptr, ApplyRotation},
        {"--dram",
         nullptr,
         "PLASMA_GX_DRAM",
         "",
         "display memory is a buffer: frames are bracketed and only finished ones are shown",
         nullptr,
         nullptr,
         {},
         PageControl::kCheckbox,
         nullptr,
         "1 or 0; 1 is the default, and 0 (display memory itself) only with "
         "PLASMA_GX_SPEED=max: gx.dll does not see the program's frames end there",
         [](const GivenSetting&, LaunchOptions& o) { o.device.dramBuffer = true; }},
        {"--speed", "FPS|max", "PLASMA_GX_SPEED", std::to_string(device::kDefaultFramesPerSecond),
         "frames the device draws a second, " + cli::FromTo(1, device::kMaxFramesPerSecond) +
             ", one a refresh of the panel by default; or max, as fast as this computer can",
         nullptr, nullptr, SpeedChoices(), PageControl::kMenu, nullptr, nullptr, ApplySpeed},
        {"--headless",
         nullptr,
         nullptr,
         "",
         "no window (the default where no display is reachable)",
         "window",
         nullptr,
         {},
         PageControl::kNone,
         "the page always shows the screen",
         nullptr,
         [](const GivenSetting&, LaunchOptions& o) { o.headless = true; }},
        {"--window",
         nullptr,
         nullptr,
         "",
         "a window or nothing: fail when no display is reachable",
         "window",
         nullptr,
         {},
         PageControl::kNone,
         "the page always shows the screen",
         nullptr,
         [](const GivenSetting&, LaunchOptions& o) { o.windowRequired = true; }},
        {"--scale",
         "N",
         "PLASMA_GX_SCALE",
         "the largest " + cli::FromTo(1, kMaxDefaultScale) + " that fits",
         "window pixels per device pixel, " + cli::FromTo(1, kMaxWindowScale),
         nullptr,
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         ApplyScale},
        {"--tap-after",
         "MS",
         "PLASMA_GX_TAP_AFTER",
         "",
         "tap the screen's centre" + kDelays,
         "input",
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         ApplyInput<ScheduledInputKind::kTap>},
        {"--key-after",
         "MS",
         "PLASMA_GX_KEY_AFTER",
         "",
         "press a key" + kDelays,
         "input",
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         ApplyInput<ScheduledInputKind::kKey>},
        {"--close-after",
         "MS",
         "PLASMA_GX_CLOSE_AFTER",
         "",
         "request a close" + kDelays,
         "input",
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         ApplyInput<ScheduledInputKind::kClose>},
        {"--screenshot",
         "FILE.png",
         "PLASMA_GX_SCREENSHOT",
         "",
         "save the screen as the program ends, as PNG",
         nullptr,
         nullptr,
         {},
         PageControl::kNone,
         "a page saves no files (take one with the browser)",
         "written under a temporary name of its own beside it (.NAME.tmpPID-N) and renamed "
         "into place; one that could not be written is refused as the display opens, exit "
         "status 1",
         ApplyScreenshot},
        {"--trace",
         "FILE|-",
         nullptr,
         "",
         "log the program's platform calls, with times and threads (- for standard output); of "
         "the per-frame calls only the first GXBeginDraw (and a failed GXEndDraw), of the "
         "render thread's running-flag reads none; a closing summary counts them and gives the "
         "pace, the frames drawn and the rate achieved",
         nullptr,
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         ApplyTrace},
        {"--fail", "open|begin", "PLASMA_GX_FAIL", "",
         "a display that cannot be opened, or whose memory cannot be reached", nullptr, nullptr,
         Failures(), PageControl::kNone, nullptr, nullptr, ApplyFailure},
        {"--check",
         nullptr,
         nullptr,
         "",
         "check the options, and that the screenshot and the trace could be written, then "
         "exit without running: status 0, or the one line and status 2 (1 for an output that "
         "could not be written)",
         nullptr,
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         [](const GivenSetting&, LaunchOptions& o) { o.check = true; }},
        {"--version",
         nullptr,
         nullptr,
         "",
         "print the version and exit",
         nullptr,
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         nullptr,
         [](const GivenSetting&, LaunchOptions& o) { o.version = true; }},
        {nullptr,
         nullptr,
         "PLASMA_GX_STATS",
         "",
         "the screen's refreshes, frames shown, repeats and drops (each a second of the time the "
         "program drew), the frames published and the seconds since loading, on stderr at the end",
         nullptr,
         nullptr,
         {},
         PageControl::kNone,
         nullptr,
         "1 or 0",
         [](const GivenSetting&, LaunchOptions& o) { o.stats = true; }},
    };
}

}  // namespace

// A function-local static, made once even when first reached from several threads. It is never
// rebuilt, so the pointers FindSetting returns and the row addresses Rules compares stay valid.
const std::vector<SettingRow>& Settings() {
    static const std::vector<SettingRow> rows = MakeRows();
    return rows;
}

// Every row has an option or a variable. PLASMA_GX_STATS, which has no option, is keyed by its
// variable.
std::string KeyOf(const SettingRow& row) {
    return row.option != nullptr ? row.option : row.variable;
}

// A linear search that returns the first row with that key. It returns null for an unknown key,
// which CheckCombinations reports as an unknown setting.
const SettingRow* FindSetting(const std::string& key) {
    for (const SettingRow& row : Settings()) {
        if (KeyOf(row) == key) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace launch
