#pragma once
// What the process-level tests share: the program under test, a scratch folder per test, the
// headless environment for the children, and how a sanitizer's report looks in a child's stderr.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/hardening/ChildProcess.h"

namespace hardening {

// The `varrow` built with this suite.
inline std::string VarrowProgram() { return VARROW_BINARY; }
inline std::string PackagedAssets() { return VARROW_ASSETS_DIR; }

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path; }
    std::string operator/(const std::string& name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};

// Children run without a display or sound device, whatever the machine has.
void UseHeadlessEnvironment();

// The first line of an AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report in
// text, or "" when there is none.
std::string SanitizerReport(const std::string& text);

// An integer from the environment variable name, or def when it is unset or not a number.
int EnvInt(const char* name, int def);

// A finished run of `varrow`.
struct Finished {
    ChildProcess::End end;
    std::string out, err;
};
// Runs `varrow` with args to its end (killed after seconds, which only a hang reaches).
Finished RunVarrow(const std::vector<std::string>& args, int seconds = 300);

// The non-empty lines of text.
std::vector<std::string> Lines(const std::string& text);

}  // namespace hardening
