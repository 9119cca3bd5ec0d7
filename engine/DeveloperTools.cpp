#include "DeveloperTools.h"

namespace engine {

namespace {
bool g_enabled = false;
}

bool DeveloperTools::Enabled() {
    // Constant where the tools are compiled out, so every branch behind it goes too.
    return PULLRUN_DEV_TOOLS && g_enabled;
}

void DeveloperTools::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

}  // namespace engine
