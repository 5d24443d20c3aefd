// plasma-demo's command line, parsed in-process: what each good line sets,
// and the one-line complaint for each bad one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/usage_error.h"
#include "launch_settings/command_line.h"
#include "tests/support/bad_command_lines.h"

namespace {

using Args = std::vector<std::string>;

// argv[0] is added because the parser takes main-style arguments; the pointers point into args,
// which outlives the call.
LaunchOptions Parse(const Args& args) {
    std::vector<const char*> argv = {"plasma-demo"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return ParseLaunchOptions(static_cast<int>(argv.size()), argv.data());
}

// Brackets show where each argument starts and ends, so an empty one is visible: {"--trace", ""}
// prints "[--trace] [] ".
std::string Joined(const Args& args) {
    std::string joined;
    for (const std::string& arg : args) {
        joined += "[" + arg + "] ";
    }
    return joined;
}

// The defaults are what an empty command line must give: a 240x320 panel, no rotation, display
// scale 1, default speed; each good case changes only the fields its options name.
struct Expected {
    int32_t panelWidth = 240, panelHeight = 320;
    int rotation = 0, displayScale = 1;
    bool dram = false, headless = false, window = false;
    int scale = 0;  // as given; 0 when not
    ScheduledInputKind input = ScheduledInputKind::kNone;
    int inputAfterMs = 0;
    std::string screenshot, trace;
    device::DisplayFailure failure = device::DisplayFailure::kNone;
    int32_t framesPerSecond = device::kDefaultFramesPerSecond;
};

struct GoodCase {
    const char* name;
    Args args;
    Expected expected;
};

// Applies one case's changes to a default Expected, so the vga case sets three fields and leaves
// the rest as for no options.
Expected With(void (*change)(Expected&)) {
    Expected e;
    change(e);
    return e;
}

// Each case holds a description, the arguments after the program name and the options they should
// yield.
const std::vector<GoodCase> kGoodCases = {
    {"nothing given: a pocketpc, a window if one can be had", {}, {}},
    {"vga doubles the legacy display", {"--device", "vga"}, With([](Expected& e) {
         e.panelWidth = 480, e.panelHeight = 640, e.displayScale = 2;
     })},
    {"a landscape device is still shown portrait",
     {"--device=vga-landscape"},
     With([](Expected& e) { e.panelWidth = 480, e.panelHeight = 640, e.displayScale = 2; })},
    {"a display of its own size, held sideways, name=value forms",
     {"--display=640x480", "--rotate=270"},
     With([](Expected& e) { e.panelWidth = 640, e.panelHeight = 480, e.rotation = 270; })},
    {"largest and smallest sides, capital X",
     {"--display", "4096X1", "--rotate", "0"},
     With([](Expected& e) { e.panelWidth = 4096, e.panelHeight = 1; })},
    {"flags", {"--dram", "--headless"}, With([](Expected& e) {
         e.dram = true, e.headless = true;
     })},
    {"a window at the largest scale", {"--window", "--scale", "8"}, With([](Expected& e) {
         e.window = true, e.scale = 8;
     })},
    {"a tap at once", {"--tap-after", "0"}, With([](Expected& e) {
         // A tap at 0 ms leaves inputAfterMs at its default of 0, so only the input kind differs
         // from the empty line.
         e.input = ScheduledInputKind::kTap;
     })},
    {"a key after the longest delay", {"--key-after=86400000"}, With([](Expected& e) {
         // 86400000 ms is 24 hours, the largest delay accepted; one more is refused in kBadCases.
         e.input = ScheduledInputKind::kKey, e.inputAfterMs = 86400000;
     })},
    {"a close, a screenshot in any case, the trace to standard output",
     {"--close-after", "250", "--screenshot", "out/Shot.PNG", "--trace", "-"},
     With([](Expected& e) {
         e.input = ScheduledInputKind::kClose, e.inputAfterMs = 250;
         // The screenshot path is kept exactly as given, upper-case .PNG included.
         e.screenshot = "out/Shot.PNG", e.trace = "-";
     })},
    {"a trace file whose name starts with a dash", {"--trace=-x.log"}, With([](Expected& e) {
         e.trace = "-x.log";
     })},
    {"a dashed name that is no option is a value",
     {"--trace", "-x.log", "--headless"},
     With([](Expected& e) { e.trace = "-x.log", e.headless = true; })},
    {"a display that cannot be opened", {"--fail", "open"}, With([](Expected& e) {
         e.failure = device::DisplayFailure::kOpen;
     })},
    {"memory that cannot be reached", {"--fail=begin"}, With([](Expected& e) {
         e.failure = device::DisplayFailure::kBegin;
     })},
    {"the slowest pace", {"--speed", "1"}, With([](Expected& e) { e.framesPerSecond = 1; })},
    {"the fastest pace", {"--speed=1000"}, With([](Expected& e) { e.framesPerSecond = 1000; })},
    {"no pace at all", {"--speed", "max"}, With([](Expected& e) { e.framesPerSecond = 0; })},
};

// Every field is compared in every case, so an option that also sets something it does not name
// fails; ASSERT_NO_THROW ends the whole test at the first case that throws.
TEST(LaunchOptions, GoodCommandLinesSetWhatTheyName) {
    for (const GoodCase& c : kGoodCases) {
        SCOPED_TRACE(c.name);
        LaunchOptions o;
        ASSERT_NO_THROW(o = Parse(c.args)) << Joined(c.args);
        const Expected& e = c.expected;
        EXPECT_FALSE(o.help);
        EXPECT_FALSE(o.version);
        EXPECT_EQ(o.device.panelWidth, e.panelWidth);
        EXPECT_EQ(o.device.panelHeight, e.panelHeight);
        EXPECT_EQ(o.device.rotation, e.rotation);
        EXPECT_EQ(o.device.displayScale, e.displayScale);
        EXPECT_EQ(o.device.dramBuffer, e.dram);
        EXPECT_EQ(o.device.failure, e.failure);
        EXPECT_EQ(o.headless, e.headless);
        EXPECT_EQ(o.windowRequired, e.window);
        EXPECT_EQ(o.windowScale.given, e.scale);
        // No option here changes the largest chosen scale, so it stays kMaxDefaultScale in each
        // case.
        EXPECT_EQ(o.windowScale.largestChosen, kMaxDefaultScale);
        EXPECT_EQ(o.input, e.input);
        EXPECT_EQ(o.inputAfterMs, e.inputAfterMs);
        EXPECT_EQ(o.screenshotPath, e.screenshot);
        EXPECT_EQ(o.tracePath, e.trace);
        EXPECT_EQ(o.device.framesPerSecond, e.framesPerSecond);
    }
}

// Unlike help and version, --check checks everything else as a run would.
TEST(LaunchOptions, CheckIsAFlagThatStillChecksTheRest) {
    EXPECT_TRUE(Parse({"--check"}).check);
    EXPECT_FALSE(Parse({"--dram"}).check);
    const LaunchOptions checked = Parse({"--check", "--device", "vga", "--speed", "30"});
    EXPECT_TRUE(checked.check);
    EXPECT_EQ(checked.device.framesPerSecond, 30);
    // A bad value is still refused with --check present, unlike the --help cases below.
    EXPECT_THROW(Parse({"--check", "--speed", "0"}), UsageError);
}

TEST(LaunchOptions, HelpAndVersionWinOverBadValues) {
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"-h"}).help);
    // Help and version are reported even when another argument would be refused on its own.
    EXPECT_TRUE(Parse({"--scale", "0", "--help"}).help);
    EXPECT_TRUE(Parse({"--version", "--display", "0x0"}).version);
    EXPECT_TRUE(Parse({"--version", "--bogus"}).version);
    // With both given, only help is checked to be set.
    EXPECT_TRUE(Parse({"--help", "--bogus", "--version"}).help);
    // --help is not taken as the value of --trace, unlike "-x.log" in the good cases.
    EXPECT_TRUE(Parse({"--trace", "--help"}).help);
}

// Each entry pairs a command line with text its one-line refusal should contain, some a whole
// message, some only a part of it.
const std::vector<BadCommandLine> kBadCases = {
    {{"--bogus"}, "unknown argument '--bogus'"},
    {{"extra"}, "unknown argument 'extra'"},
    {{"--scale"}, "--scale needs a value"},
    {{"--trace", "--headless"}, "--trace needs a value"},
    {{"--trace=", "--headless"}, "--trace needs a value"},
    {{"--scale", "--dram=1"}, "--scale needs a value"},
    {{"--scale", "9"}, "--scale: '9' is not a whole number from 1 to 8"},
    {{"--scale", "+2"}, "from 1 to 8"},
    {{"--scale", "010"}, "from 1 to 8"},
    {{"--display", "240"}, "WxH"},
    {{"--display", "x320"}, "WxH"},
    {{"--display", "240x"}, "WxH"},
    {{"--display", "0x320"}, "from 1 to 4096"},
    {{"--display", "240x4097"}, "from 1 to 4096"},
    {{"--display", "240x320x2"}, "WxH"},
    {{"--device", "palm"}, "pocketpc, pocketpc-landscape, vga, vga-landscape"},
    {{"--device", "vga", "--device", "vga"}, "--device given more than once"},
    {{"--dram", "--dram"}, "--dram given more than once"},
    {{"--device=vga", "--display=240x320"}, "--device excludes --display"},
    {{"--rotate", "90"}, "--rotate requires --display"},
    {{"--display", "240x320", "--rotate", "45"}, "0, 90, 180 or 270"},
    {{"--display", "240x320", "--rotate", "360"}, "0, 90, 180 or 270"},
    {{"--headless", "--window"}, "--headless excludes --window"},
    {{"--tap-after", "10", "--close-after", "20"}, "give only one"},
    {{"--tap-after", "-5"}, "from 0 to 86400000"},
    {{"--key-after", "86400001"}, "--key-after: '86400001' is not milliseconds"},
    {{"--close-after", "1.5"}, "milliseconds"},
    {{"--screenshot", "shot.jpg"}, ".png"},
    {{"--screenshot", ".png"}, ".png"},
    {{"--trace="}, "--trace"},
    {{"--fail", "paint"}, "open or begin"},
    {{"--speed", "0"}, "--speed: '0' is not a whole number from 1 to 1000, or max"},
    {{"--speed", "1001"}, "from 1 to 1000"},
    {{"--speed", "MAX"}, "or max"},
    {{"--speed", "60fps"}, "or max"},
};

TEST(LaunchOptions, BadCommandLinesNameTheProblemOnOneLine) {
    // The parse result is discarded; only the refusal matters.
    ExpectEachRefused(kBadCases, [](const Args& args) { Parse(args); });
}

// Another host's settings (gx.dll's environment) are checked by the same
// rules and named as that host's user gave them, never as options.
std::string AsVariable(const std::string& option) {
    // Only --display gets a variable name; "requires PLASMA_GX_DISPLAY" below comes from here
    // because that setting was not given, while the other names come from the given settings
    // themselves.
    return option == "--display" ? "PLASMA_GX_DISPLAY" : "?";
}

TEST(LaunchSettings, AreNamedAsTheUserGaveThem) {
    struct Case {
        std::vector<GivenSetting> given;
        const char* message;
    };
    // Each setting is an option, the name it was given under and its value; the lower-case
    // plasma_gx_display shows the given name is repeated exactly.
    const Case cases[] = {
        {{{"--scale", "PLASMA_GX_SCALE", "9"}},
         "PLASMA_GX_SCALE: '9' is not a whole number from 1 to 8"},
        {{{"--screenshot", "PLASMA_GX_SCREENSHOT", "--screenshot"}},
         "PLASMA_GX_SCREENSHOT: '--screenshot' is not a file name ending in .png"},
        {{{"--device", "PLASMA_GX_DEVICE", "vga"}, {"--display", "plasma_gx_display", "9x9"}},
         "PLASMA_GX_DEVICE excludes plasma_gx_display; give only one of them"},
        {{{"--rotate", "PLASMA_GX_ROTATE", "90"}}, "PLASMA_GX_ROTATE requires PLASMA_GX_DISPLAY"},
        {{{"--dram", "A", ""}, {"--dram", "B", ""}}, "B given more than once; give it once"},
        {{{"--bogus", "PLASMA_GX_BOGUS", "1"}}, "unknown setting PLASMA_GX_BOGUS"},
    };
    for (const Case& c : cases) {
        // A setting list that is accepted fails the case through ADD_FAILURE; a refusal is
        // compared with the whole expected message.
        try {
            ApplyLaunchSettings(c.given, AsVariable);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const UsageError& refused) {
            EXPECT_EQ(std::string(refused.what()), c.message);
        }
    }
    // Settings that pass go through the same rules as options: speed max gives 0 frames per
    // second, and --dram needs no value.
    const LaunchOptions o = ApplyLaunchSettings(
        {{"--speed", "PLASMA_GX_SPEED", "max"}, {"--dram", "PLASMA_GX_DRAM", ""}}, AsVariable);
    EXPECT_EQ(o.device.framesPerSecond, 0);
    EXPECT_TRUE(o.device.dramBuffer);
}

}  // namespace
