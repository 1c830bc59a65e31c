// The command line on any arguments: the Linux program facts make the line from the arguments
// (NUL bytes separate them in the input), and the start-up's parser takes the line apart.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/qt/program_facts.h"
#include "startup/command_line.h"

namespace {

void Parse(std::string_view line) {
    using orvak::fuzz::Require;
    const std::string normalised = orvak::NormaliseCommandLine(line);
    Require(orvak::NormaliseCommandLine(normalised) == normalised,
            "normalising twice changes nothing");
    const orvak::RunMode mode = orvak::ModeOf(normalised);
    Require(normalised.size() >= 2 || mode == orvak::RunMode::Settings,
            "a short line opens the settings");
    if (const auto handle = orvak::ParseWindowHandle(normalised)) {
        Require(*handle >= 0, "a handle is no negative number");
        Require(orvak::ParseWindowHandle(std::to_string(*handle)) == handle,
                "the handle reads back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Parse(input);

    // The arguments; a first one that begins with "XSCREENSAVER_WINDOW=" is that variable.
    std::vector<std::string> args;
    std::map<std::string, std::string> environment;
    std::string_view rest = input;
    while (!rest.empty()) {
        const std::size_t nul = rest.find('\0');
        args.emplace_back(rest.substr(0, nul));
        rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
    }
    constexpr std::string_view kWindow = "XSCREENSAVER_WINDOW=";
    if (!args.empty() && args.front().starts_with(kWindow)) {
        environment["XSCREENSAVER_WINDOW"] = args.front().substr(kWindow.size());
        args.erase(args.begin());
    }
    orvak::qt::LinuxProgramFacts facts(
        args, orvak::qt::TableEnvironment(environment), [] { return orvak::WindowHandle{0x2a}; },
        "/opt/orvak/orvak-screensaver");
    Parse(facts.CommandLine());
    if (const auto hosted = facts.Hosted())
        orvak::fuzz::Require(hosted->window != 0, "a host window");
    for (const std::string& arg : args) (void)orvak::qt::ParseWindowId(arg);
    return 0;
}
