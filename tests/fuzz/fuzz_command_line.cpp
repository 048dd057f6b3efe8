// Fuzzes the command line: any bytes as arguments (split at NUL), parsed as the program parses
// argv. The parser answers "" or one line naming the option at fault; it never throws or crashes,
// and a parse that succeeds leaves values inside their documented ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> args = size == 0 ? std::vector<std::string>{} : fuzz::SplitAtNul(data, size, 64);
    app::CommandLine cl;
    const std::string error = app::ParseCommandLine(args, cl);
    bool argsHoldNewline = false;
    for (const std::string& a : args) argsHoldNewline = argsHoldNewline || a.find('\n') != std::string::npos;
    if (!argsHoldNewline && error.find('\n') != std::string::npos) std::abort();  // one line
    if (error.empty()) {
        if (cl.windowWidth < 1 || cl.windowHeight < 1 || cl.windowWidth > 16384 || cl.windowHeight > 16384) std::abort();
        if (cl.frames && *cl.frames < 1) std::abort();
        if (cl.level && (*cl.level < 1 || *cl.level > 100000)) std::abort();
        if (!(cl.missRate >= 0 && cl.missRate <= 1)) std::abort();
        if (cl.assetsOnly && cl.assets.empty()) std::abort();
        if (!cl.mode.empty() && cl.mode != "level" && cl.mode != "classic" && cl.mode != "timed") std::abort();
    } else if (error.rfind("--", 0) != 0 && error.rfind("unknown option", 0) != 0 &&
               error.rfind("unexpected argument", 0) != 0) {
        std::abort();  // every message starts with the option or the argument at fault
    }
    return 0;
}
