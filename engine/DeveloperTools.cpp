#include "DeveloperTools.h"

namespace engine {

namespace {
bool g_enabled = false;
}

bool DeveloperTools::Enabled() {
    return g_enabled;
}

void DeveloperTools::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

}  // namespace engine
