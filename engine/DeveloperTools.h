#pragma once

namespace engine {

// Whether this process carries the developer's tools: the debug panel's button,
// the debug keys, the model viewer's entry and the like. Off unless the app turns
// it on, so a player's window and page never show them; the headless runner, the
// tests and a build or window started with the developer flag turn it on. The
// player's page is built without the tools (PULLRUN_DEV_TOOLS=0): always off there.
class DeveloperTools {
public:
    static bool Enabled();
    static void SetEnabled(bool enabled);
};

}  // namespace engine
