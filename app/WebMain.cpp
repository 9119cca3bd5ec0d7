// pullrun in a web page: the game on the page's canvas, one frame per animation
// frame through the same frame body as the desktop window.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ButtonLookup.h"
#include "app/FrameLoop.h"
#include "app/GameSession.h"
#include "app/SceneDraw.h"
#include "app/WebScreen.h"
#include "data/GameConfig.h"
#include "engine/DeveloperTools.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/device/AnalyticsBuffer.h"
#include "engine/device/Devices.h"
#include "engine/settings/BrowserSettingsStore.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/PlayerCtrl.h"
#include "render/Renderer.h"
#include "ui/UIManager.h"
// The game's sound output, where the tree has it (OpenAL, which emscripten runs
// on the page's audio context; the page resumes that on the first touch).
#if __has_include("app/AudioOut.h")
#include "app/AudioOut.h"
#define PULLRUN_WEB_SPEAKERS 1
#endif

namespace {

constexpr const char* kCanvas = "#canvas";
// Touch identifiers are never negative, so the mouse cannot take a finger's place.
constexpr int kMouseFinger = -1;
// The resource folder is preloaded here by the build.
constexpr const char* kResources = "/resources";

// The page's side: timings, the loading bar, the analytics address (web/index.html).
EM_JS(void, pullrun_page_event, (const char* name), {
    if (window.pullrun && window.pullrun.onEvent) {
        window.pullrun.onEvent(UTF8ToString(name));
    }
});

// Whether the page's turn-your-phone screen is up as the game starts.
EM_JS(int, pullrun_page_covered, (), { return window.pullrun && window.pullrun.covered ? 1 : 0; });

EM_JS(char*, pullrun_page_config, (const char* name), {
    const config = (window.pullrun && window.pullrun.config) || {};
    const value = String(config[UTF8ToString(name)] || "");
    const size = lengthBytesUTF8(value) + 1;
    const ptr = _malloc(size);
    stringToUTF8(value, ptr, size);
    return ptr;
});

// The canvas's top-left corner in CSS pixels of the page's viewport.
EM_JS(void, pullrun_canvas_origin, (double* x, double* y), {
    const c = document.querySelector("#canvas");
    const r = c ? c.getBoundingClientRect() : {left : 0, top : 0};
    HEAPF64[x >> 3] = r.left;
    HEAPF64[y >> 3] = r.top;
});

// Keeps `size` (two doubles) at the canvas's CSS width and height, updated only
// when it changes: asking the page each frame costs a layout query and an element
// lookup. 0 where the browser cannot watch an element's size.
EM_JS(int, pullrun_watch_canvas_size, (double* size), {
    const c = document.querySelector("#canvas");
    if (!c || typeof ResizeObserver == "undefined") {
        return 0;
    }
    const measure = function() {
        const r = c.getBoundingClientRect();
        HEAPF64[size >> 3] = r.width;
        HEAPF64[(size >> 3) + 1] = r.height;
    };
    measure();
    new ResizeObserver(measure).observe(c);
    return 1;
});

std::string PageConfig(const char* name) {
    char* text = pullrun_page_config(name);
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}

CanvasMetrics Canvas() {
    CanvasMetrics m;
    emscripten_get_element_css_size(kCanvas, &m.cssWidth, &m.cssHeight);
    emscripten_get_canvas_element_size(kCanvas, &m.pixelWidth, &m.pixelHeight);
    return m;
}

class WebGame : public FrameHost {
public:
    bool Start();

    void PollEvents() override {}
    void DrawableSize(int& width, int& height) override;
    void Draw(engine::Runtime& runtime, int width, int height) override {
        if (!contextLost_) {
            quality_.BeforeDraw(*renderer_, emscripten_get_now() / 1000.0, height);
            DrawScene(*renderer_, runtime, width, height);
        }
    }
    void Present() override {}
    bool CloseRequested() override { return false; }

    void Tick();
    GameSession& session() { return *session_; }
    // The scene's quality now and the main thread's time in the latest frames.
    std::string PerfJson() const;
    const engine::BufferedAnalyticsClient* analytics() const { return analytics_; }

private:
    void ConnectInput();
    bool HomePanelShown() const;
    // The game is seen while the page is shown, its window has focus and the page
    // does not cover it (the turn-your-phone screen); a change of any is the app's
    // focus notice (a pause, the offline stamp).
    void SeenChanged();

public:
    void SetCovered(bool covered) {
        covered_ = covered;
        SeenChanged();
    }

private:
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<FrameLoop> loop_;
    const engine::BufferedAnalyticsClient* analytics_ = nullptr;
    FrameTimer timer_;
    SceneQualityControl quality_;
    // Whether the page keeps g_canvasCss current, and the backing store's size as
    // last set.
    bool cssWatched_ = false;
    int storeWidth_ = 0, storeHeight_ = 0;
    // Milliseconds each of the latest frames took on the main thread (game and
    // GL calls, not the GPU's own work), oldest first once the ring is full.
    std::array<float, 600> cpuMs_{};
    std::size_t cpuFrames_ = 0;
    // Phones drop the GPU context of a page in the background; the game runs on
    // and draws again once the browser gives it back.
    bool contextLost_ = false;
    bool firstFrame_ = true;
    bool homeSeen_ = false;
    bool inRun_ = false;
#ifdef PULLRUN_WEB_SPEAKERS
    SpeakerStart speakers_{true};
#endif
    bool hidden_ = false;
    bool blurred_ = false;
    bool covered_ = false;
};

std::unique_ptr<WebGame> g_game;
// The canvas's CSS size; static, since the page writes it from its own callbacks.
std::array<double, 2> g_canvasCss{};

void WebGame::SeenChanged() {
    const bool seen = !hidden_ && !blurred_ && !covered_;
    engine::Runtime& runtime = session().runtime();
    if (runtime.hasFocus() != seen) {
        runtime.SetFocus(seen);
    }
}

bool WebGame::Start() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    // Multisampling belongs to the scene's own target, where it can be dropped
    // when frames run long; the canvas needs none.
    attrs.antialias = EM_FALSE;
    // The renderer uses WebGL 2's core alone. Switching every extension on costs
    // a round trip to the GPU process each, a good tenth of a second on a phone.
    attrs.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(kCanvas, &attrs);
    // A context lost before the game came (the page waits a while for it to
    // come back) cannot draw, nor even tell its attributes.
    if (context <= 0 ||
        emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS ||
        emscripten_is_webgl_context_lost(context)) {
        std::fprintf(stderr, "pullrun: this browser cannot give the page WebGL 2\n");
        pullrun_page_event("no-webgl");
        return false;
    }
    // The page made the context early (web/index.html), and a canvas keeps the
    // attributes of its first: say so when they are not the ones asked for here.
    EmscriptenWebGLContextAttributes got;
    if (emscripten_webgl_get_context_attributes(context, &got) == EMSCRIPTEN_RESULT_SUCCESS &&
        (got.alpha != attrs.alpha || got.depth != attrs.depth || got.stencil != attrs.stencil ||
         got.antialias != attrs.antialias)) {
        std::fprintf(stderr, "pullrun: the canvas's GL context has other attributes than asked\n");
    }

    // A player's page shows warnings and errors only; the developer's shows all.
    if (!engine::DeveloperTools::Enabled()) {
        engine::SetConsoleLogLevel(engine::LogLevel::Warning);
    }
    GameSession::Options options;
    options.browser = true;
    options.analyticsEndpoint = PageConfig("analyticsUrl");
    options.resourcesFolder = kResources;
#ifdef PULLRUN_WEB_DEV
    options.developerTools = true;
#else
    options.developerTools = false;
#endif
    int w = 0, h = 0;
    const CanvasMetrics canvas = Canvas();
    BackingStoreSize(canvas.cssWidth, canvas.cssHeight, emscripten_get_device_pixel_ratio(), w, h);
    options.screenWidth = std::max(w, 1);
    options.screenHeight = std::max(h, 1);
    session_ = std::make_unique<GameSession>(options);
    analytics_ = dynamic_cast<const engine::BufferedAnalyticsClient*>(
        &session_->runtime().GetService<engine::Devices>().analytics());

    renderer_ = std::make_unique<render::Renderer>();
    if (!renderer_->Init()) {
        pullrun_page_event("no-webgl");
        return false;
    }
    quality_.Start();
    cssWatched_ = pullrun_watch_canvas_size(g_canvasCss.data()) != 0;
    emscripten_get_canvas_element_size(kCanvas, &storeWidth_, &storeHeight_);
    loop_ = std::make_unique<FrameLoop>(*session_, *this);
    ConnectInput();
    // A page opened in a background tab or on a phone held sideways starts unseen.
    EmscriptenVisibilityChangeEvent visibility{};
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) {
        hidden_ = visibility.hidden != 0;
    }
    covered_ = pullrun_page_covered() != 0;
    SeenChanged();
    return true;
}

void WebGame::DrawableSize(int& width, int& height) {
    // The stylesheet sets the CSS size; the backing store follows it every frame
    // (rotation, browser bars coming and going).
    if (!cssWatched_) {
        emscripten_get_element_css_size(kCanvas, &g_canvasCss[0], &g_canvasCss[1]);
    }
    const double cssW = g_canvasCss[0], cssH = g_canvasCss[1];
    BackingStoreSize(cssW, cssH, emscripten_get_device_pixel_ratio(), width, height);
    // Only this code sizes the backing store once the game runs.
    if (storeWidth_ != width || storeHeight_ != height) {
        emscripten_set_canvas_element_size(kCanvas, width, height);
        storeWidth_ = width;
        storeHeight_ = height;
    }
    if (cssW > 0.0) {
        // The touch slop is in CSS pixels, the page's device-independent ones.
        engine::Input::Current().SetPixelsPerDp(static_cast<float>(width / cssW));
    }
}

bool WebGame::HomePanelShown() const {
    if (!UIManager::IsInitialized()) {
        return false;
    }
    const auto& panels = UIManager::Instance()->Panels();
    auto it = panels.find(UIName::HomePanel);
    const UIBase* panel = it != panels.end() ? it->second.Get() : nullptr;
    return panel != nullptr && panel->CurrentStatus() == UIStatus::Show;
}

std::string WebGame::PerfJson() const {
    nlohmann::ordered_json j;
    const render::SceneQuality q = quality_.policy().quality();
    j["scale"] = q.scale;
    j["multisample"] = q.multisample;
    nlohmann::ordered_json cpu = nlohmann::ordered_json::array();
    const std::size_t n = std::min(cpuFrames_, cpuMs_.size());
    for (std::size_t i = cpuFrames_ - n; i < cpuFrames_; ++i) {
        cpu.push_back(cpuMs_[i % cpuMs_.size()]);
    }
    j["cpuMs"] = cpu;
    return j.dump();
}

void WebGame::Tick() {
    const double start = emscripten_get_now();
    // Real frame times: phones run at 60, 90 or 120 Hz.
    if (!loop_->Step(timer_.Next(start / 1000.0))) {
        emscripten_cancel_main_loop();
        pullrun_page_event("quit");
        return;
    }
    if (firstFrame_) {
        firstFrame_ = false;
        pullrun_page_event("first-frame");
    }
    if (!homeSeen_ && HomePanelShown()) {
        homeSeen_ = true;
        pullrun_page_event("home-panel");
    }
#ifdef PULLRUN_WEB_SPEAKERS
    // Sound waits for the home panel: a browser's audio context and the clips
    // cost a phone a good part of a second, and nothing sounds before a touch.
    if (homeSeen_ && !speakers_.done()) {
        speakers_.AfterFrame(session_->runtime());
    }
#endif
    // From the play button to the run's end: the page keeps the screen awake.
    const PlayerCtrl* player = PlayerCtrl::Instance();
    const bool inRun = player != nullptr && player->IsCanMove() && !player->IsOver();
    if (inRun != inRun_) {
        inRun_ = inRun;
        pullrun_page_event(inRun ? "run-start" : "run-end");
    }
    cpuMs_[cpuFrames_++ % cpuMs_.size()] = static_cast<float>(emscripten_get_now() - start);
}

void FeedTouches(int type, const EmscriptenTouchEvent* e) {
    const CanvasMetrics canvas = Canvas();
    engine::Input& input = engine::Input::Current();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) {
            continue;
        }
        const int finger = static_cast<int>(t.identifier & 0x7fffffff);
        const engine::Vec2 p =
            CssToScreen(canvas, static_cast<double>(t.targetX), static_cast<double>(t.targetY));
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                input.FingerDown(finger, p);
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                input.FingerMove(finger, p);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
                input.FingerUp(finger, p);
                break;
            default:
                // The browser took the gesture: the finger is cancelled, not lifted.
                input.FingerCancel(finger);
                break;
        }
    }
}

// The held keys of the developer's tools, by the page's key names.
engine::KeyCode HeldKeyOf(const std::string& key) {
    if (key == "ArrowLeft")
        return engine::KeyCode::LeftArrow;
    if (key == "ArrowRight")
        return engine::KeyCode::RightArrow;
    if (key == "ArrowUp")
        return engine::KeyCode::UpArrow;
    if (key == "ArrowDown")
        return engine::KeyCode::DownArrow;
    if (key == " ")
        return engine::KeyCode::Space;
    if (key.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
        if (c == 'W' || c == 'A' || c == 'S' || c == 'D' || c == 'N' || c == 'P') {
            return static_cast<engine::KeyCode>(c);
        }
    }
    return engine::KeyCode::None;
}

engine::Vec2 MouseOnScreen(const EmscriptenMouseEvent* e) {
    double left = 0.0, top = 0.0;
    pullrun_canvas_origin(&left, &top);
    return CssToScreen(Canvas(), static_cast<double>(e->clientX) - left,
                       static_cast<double>(e->clientY) - top);
}

void WebGame::ConnectInput() {
    // Handled here, so the browser neither scrolls nor makes mouse events of them.
    auto touch = [](int type, const EmscriptenTouchEvent* e, void*) -> EM_BOOL {
        FeedTouches(type, e);
        return EM_TRUE;
    };
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, touch);

    // The left button is a finger. Moves and the release are watched on the whole
    // page, so a drag that leaves the canvas still ends.
    static bool mouseDown = false;
    emscripten_set_mousedown_callback(
        kCanvas, nullptr, EM_TRUE, [](int, const EmscriptenMouseEvent* e, void*) -> EM_BOOL {
            if (e->button != 0) {
                return EM_FALSE;
            }
            mouseDown = true;
            engine::Input::Current().FingerDown(kMouseFinger, MouseOnScreen(e));
            return EM_TRUE;
        });
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                      [](int, const EmscriptenMouseEvent* e, void*) -> EM_BOOL {
                                          if (mouseDown) {
                                              engine::Input::Current().FingerMove(kMouseFinger,
                                                                                  MouseOnScreen(e));
                                          }
                                          return EM_FALSE;
                                      });
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                    [](int, const EmscriptenMouseEvent* e, void*) -> EM_BOOL {
                                        if (e->button != 0 || !mouseDown) {
                                            return EM_FALSE;
                                        }
                                        mouseDown = false;
                                        engine::Input::Current().FingerUp(kMouseFinger,
                                                                          MouseOnScreen(e));
                                        return EM_TRUE;
                                    });

    // The debug keys of the desktop window, in the developer's page only.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
                                    [](int, const EmscriptenKeyboardEvent* e, void*) -> EM_BOOL {
                                        if (e->repeat || e->ctrlKey || e->altKey || e->metaKey ||
                                            !engine::DeveloperTools::Enabled()) {
                                            return EM_FALSE;
                                        }
                                        const std::string key = e->key;
                                        if (key == "c" || key == "C") {
                                            engine::Input::Current().PressKey(engine::KeyCode::C);
                                        } else if (key == "f" || key == "F") {
                                            engine::Input::Current().PressKey(engine::KeyCode::F);
                                        } else if (const engine::KeyCode held = HeldKeyOf(key);
                                                   held != engine::KeyCode::None) {
                                            engine::Input::Current().PressKey(held);
                                        }
                                        return EM_FALSE;
                                    });
    // The developer's tools (test movement, model viewer) steer with held keys and
    // the wheel.
    emscripten_set_keyup_callback(
        EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE,
        [](int, const EmscriptenKeyboardEvent* e, void*) -> EM_BOOL {
            const engine::KeyCode held = HeldKeyOf(e->key);
            if (held != engine::KeyCode::None && engine::DeveloperTools::Enabled()) {
                engine::Input::Current().ReleaseKey(held);
            }
            return EM_FALSE;
        });
    emscripten_set_wheel_callback(
        kCanvas, nullptr, EM_TRUE, [](int, const EmscriptenWheelEvent* e, void*) -> EM_BOOL {
            if (!engine::DeveloperTools::Enabled()) {
                return EM_FALSE;
            }
            // Lines or pixels (about a hundred a notch); up, away from the user, is positive.
            const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : 3.0;
            engine::Input::Current().Scroll(static_cast<float>(-e->deltaY / perNotch));
            return EM_TRUE;
        });

    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE,
                                             [](int, const void*, void* self) -> EM_BOOL {
                                                 static_cast<WebGame*>(self)->contextLost_ = true;
                                                 pullrun_page_event("context-lost");
                                                 // Without this the browser never restores the
                                                 // context.
                                                 return EM_TRUE;
                                             });
    emscripten_set_webglcontextrestored_callback(
        kCanvas, this, EM_FALSE, [](int, const void*, void* self) -> EM_BOOL {
            auto* game = static_cast<WebGame*>(self);
            // Everything the old renderer uploaded is gone with the old context.
            game->renderer_ = std::make_unique<render::Renderer>();
            game->contextLost_ = !game->renderer_->Init();
            pullrun_page_event(game->contextLost_ ? "no-webgl" : "context-restored");
            return EM_TRUE;
        });

    // A hidden page is an app in the background, and a window without focus (a
    // notification shade, another window) one the player is not looking at; the
    // notices run at once, since a hidden page gets no frames.
    emscripten_set_visibilitychange_callback(
        this, EM_FALSE, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
            auto* game = static_cast<WebGame*>(self);
            game->hidden_ = e->hidden != 0;
            game->SeenChanged();
            return EM_FALSE;
        });
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                 [](int, const EmscriptenFocusEvent*, void* self) -> EM_BOOL {
                                     auto* game = static_cast<WebGame*>(self);
                                     game->blurred_ = true;
                                     game->SeenChanged();
                                     return EM_FALSE;
                                 });
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE,
                                  [](int, const EmscriptenFocusEvent*, void* self) -> EM_BOOL {
                                      auto* game = static_cast<WebGame*>(self);
                                      game->blurred_ = false;
                                      game->SeenChanged();
                                      return EM_FALSE;
                                  });
    // Leaving the page quits the app; the store is already written, so no prompt.
    emscripten_set_beforeunload_callback(this, [](int, const void*, void* self) -> const char* {
        static_cast<WebGame*>(self)->session().runtime().Quit();
        return nullptr;
    });
}

}  // namespace

extern "C" {

// window.pullrun.dump(): the runner's dump.
EMSCRIPTEN_KEEPALIVE const char* pullrun_dump() {
    static std::string text;
    text = g_game ? g_game->session().Dump() : "null";
    return text.c_str();
}

// window.pullrun.rect(NAME): the button's rect in CSS pixels of the viewport, or null.
EMSCRIPTEN_KEEPALIVE const char* pullrun_rect(const char* name) {
    static std::string text;
    text = "null";
    engine::RectTransform* rect = g_game ? FindActiveButtonRect(name) : nullptr;
    if (rect != nullptr) {
        const engine::Rect r = rect->GetScreenRect();
        const CssRect css = ScreenRectToCss(Canvas(), r.x, r.y, r.width, r.height);
        double left = 0.0, top = 0.0;
        pullrun_canvas_origin(&left, &top);
        nlohmann::ordered_json j;
        j["x"] = left + css.x;
        j["y"] = top + css.y;
        j["width"] = css.width;
        j["height"] = css.height;
        text = j.dump();
    }
    return text.c_str();
}

// window.pullrun.perf(): the scene's quality and the latest frames' main-thread
// milliseconds, for the web benchmark.
EMSCRIPTEN_KEEPALIVE const char* pullrun_perf() {
    static std::string text;
    text = g_game ? g_game->PerfJson() : "null";
    return text.c_str();
}

// The page's turn-your-phone screen went up (1) or away (0).
EMSCRIPTEN_KEEPALIVE void pullrun_set_covered(int covered) {
    if (g_game) {
        g_game->SetCovered(covered != 0);
    }
}

// The page is going away (pagehide: phones may never send beforeunload).
EMSCRIPTEN_KEEPALIVE void pullrun_quit() {
    if (g_game) {
        g_game->session().runtime().Quit();
    }
}

// Another tab plays the save from now on: what is pending is saved, then nothing
// more is written here.
EMSCRIPTEN_KEEPALIVE void pullrun_release_save() {
    if (g_game) {
        auto& settings = g_game->session().runtime().GetService<engine::Devices>().settings();
        if (auto* store = dynamic_cast<engine::BrowserSettingsStore*>(&settings)) {
            store->Flush();
            store->Release();
        }
    }
}

// The save is back: read afresh, and the play scene rebuilt from it.
EMSCRIPTEN_KEEPALIVE void pullrun_take_save() {
    if (g_game) {
        engine::Runtime& runtime = g_game->session().runtime();
        auto& settings = runtime.GetService<engine::Devices>().settings();
        if (auto* store = dynamic_cast<engine::BrowserSettingsStore*>(&settings)) {
            store->TakeOver();
            runtime.LoadScene(Scenes::PlayScene);
        }
    }
}

// window.pullrun.analytics(): the latest events as JSON lines.
EMSCRIPTEN_KEEPALIVE const char* pullrun_analytics() {
    static std::string text;
    text = g_game && g_game->analytics() ? g_game->analytics()->Lines() : "";
    return text.c_str();
}

}  // extern "C"

int main() {
    g_game = std::make_unique<WebGame>();
    if (!g_game->Start()) {
        g_game.reset();
        return 1;
    }
    // 0: at the display's rate, through requestAnimationFrame; main returns and
    // the game lives on in g_game.
    emscripten_set_main_loop([] { g_game->Tick(); }, 0, EM_FALSE);
    return 0;
}
