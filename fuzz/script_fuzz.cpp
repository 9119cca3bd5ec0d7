// The scenario-script reader on hostile scripts, played against the real game in
// memory. A bad line must stop the run with 2 and a message naming it; frames are
// budgeted so a long wait cannot stall the fuzzer.
#include <cstdint>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0;
    }
    GameSession::Options options;
    options.resourcesFolder = PULLRUN_RESOURCES_DIR;
    options.echoLog = false;
    GameSession session(options);
    std::ostringstream out;
    std::ostringstream err;
    ScenarioRunner runner(session, out, err);
    runner.SetFrameBudget(600);
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    const int code = runner.Run(script);
    if (code != 0 && code != 2) {
        __builtin_trap();
    }
    if (code == 2 && err.str().find("pullrun: script line ") != 0) {
        __builtin_trap();
    }
    return 0;
}
