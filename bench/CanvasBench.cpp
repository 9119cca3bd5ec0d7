// Canvas hit-testing over a full upgrade panel: about 60 graphics (images, texts,
// 10 buttons with labels and icons, a slider, nested fading groups and a masked
// list) while one finger is held down, as in every frame of a run.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Input.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/ui/Ui.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Transform;
using engine::Vec2;

constexpr float kDt = 1.0f / 60.0f;

struct Panel {
    engine::Runtime rt;
    engine::Canvas* canvas = nullptr;
    engine::EventSystem* events = nullptr;
    engine::Slider* slider = nullptr;
    int clicks = 0;
    int graphics = 0;

    GameObject* Place(const std::string& name, Transform* parent, Rect r) {
        GameObject* go = GameObject::Create(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(r.size());
        rt->SetAnchoredPosition(r.min());
        return go;
    }
    GameObject* Img(const std::string& name, Transform* parent, Rect r, bool target = true) {
        GameObject* go = Place(name, parent, r);
        go->AddComponent<engine::Image>()->SetRaycastTarget(target);
        ++graphics;
        return go;
    }
    GameObject* Label(const std::string& name, Transform* parent, Rect r) {
        GameObject* go = Place(name, parent, r);
        auto* text = go->AddComponent<engine::Text>();
        text->SetText(name);
        text->SetRaycastTarget(false);
        ++graphics;
        return go;
    }

    Panel() {
        engine::Screen::SetSize(1080, 1920);
        GameObject* root = GameObject::Create("Canvas");
        canvas = root->AddComponent<engine::Canvas>();
        events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

        GameObject* panel = Img("HomePanel", root->transform(), {0, 0, 1080, 1920}, false);
        panel->AddComponent<engine::CanvasGroup>();
        GameObject* header = Place("Header", panel->transform(), {0, 1600, 1080, 320});
        Img("HeaderBg", header->transform(), {0, 0, 1080, 320}, false);
        Label("Level 12", header->transform(), {40, 200, 400, 80});
        Img("MoneyIcon", header->transform(), {640, 200, 80, 80}, false);
        Label("12.5K", header->transform(), {740, 200, 300, 80});
        Img("Settings", header->transform(), {940, 40, 100, 100});
        Img("Debug", header->transform(), {820, 40, 100, 100});

        // Ten buttons with a face, an icon and two labels each.
        GameObject* grid = Place("Upgrades", panel->transform(), {40, 300, 1000, 900});
        for (int i = 0; i < 10; ++i) {
            const float x = static_cast<float>((i % 2) * 500);
            const float y = static_cast<float>((i / 2) * 180);
            GameObject* b = Img("Button" + std::to_string(i), grid->transform(), {x, y, 480, 160});
            b->AddComponent<engine::Button>()->onClick.AddListener([this] { ++clicks; });
            Img("Icon", b->transform(), {10, 20, 120, 120}, false);
            std::string cost = "$";
            cost += std::to_string(100 * (i + 1));
            Label(cost, b->transform(), {140, 80, 320, 60});
            Label("+1", b->transform(), {140, 10, 320, 60});
        }

        // Level slider with background, fill and handle.
        GameObject* s = Img("LevelSlider", panel->transform(), {140, 200, 800, 60});
        slider = s->AddComponent<engine::Slider>();
        GameObject* fill = Img("Fill", s->transform(), {0, 0, 0, 60}, false);
        GameObject* handle = Img("Handle", s->transform(), {0, 0, 60, 60}, false);
        slider->SetFillRect(fill->GetComponent<engine::RectTransform>());
        slider->SetHandleRect(handle->GetComponent<engine::RectTransform>());

        // Nested faders over a masked list of decorations.
        GameObject* outer = Place("Hint", panel->transform(), {0, 1250, 1080, 300});
        outer->AddComponent<engine::CanvasGroup>()->SetAlpha(0.8f);
        GameObject* inner = Img("HintBg", outer->transform(), {40, 20, 1000, 260}, false);
        inner->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
        inner->AddComponent<engine::RectMask>();
        for (int i = 0; i < 12; ++i) {
            Img("Deco" + std::to_string(i), inner->transform(),
                {static_cast<float>(i * 90), 40, 80, 80}, false);
        }
        Label("Hold to pull!", inner->transform(), {100, 150, 800, 80});
        Img("Hand", inner->transform(), {450, 20, 120, 120}, false);
        Img("Progress", panel->transform(), {140, 1500, 800, 40}, false);
        Img("ProgressFill", panel->transform(), {140, 1500, 400, 40}, false);
    }
};

// The steady frame of a run: the finger rests over a button, the event system
// routes it and the game asks whether it is over the interface.
void BM_CanvasFrameFingerHeld(benchmark::State& state) {
    Panel p;
    engine::Input::Current().FingerDown(0, {300, 400});
    p.rt.Tick(kDt);
    for (auto _ : state) {
        p.rt.Tick(kDt);
        benchmark::DoNotOptimize(p.events->IsPointerOverUi(0));
    }
    state.counters["graphics"] = p.graphics;
}
BENCHMARK(BM_CanvasFrameFingerHeld);

// The finger drags the slider every frame.
void BM_CanvasFrameSliderDrag(benchmark::State& state) {
    Panel p;
    engine::Input& input = engine::Input::Current();
    input.FingerDown(0, {200, 230});
    p.rt.Tick(kDt);
    float x = 200;
    for (auto _ : state) {
        x = x > 900 ? 200 : x + 7;
        input.FingerMove(0, {x, 230});
        p.rt.Tick(kDt);
        benchmark::DoNotOptimize(p.events->IsPointerOverUi(0));
    }
    benchmark::DoNotOptimize(p.slider->value());
}
BENCHMARK(BM_CanvasFrameSliderDrag);

// A tap (press one frame, click the next) on a button.
void BM_CanvasTapButton(benchmark::State& state) {
    Panel p;
    engine::Input& input = engine::Input::Current();
    for (auto _ : state) {
        input.FingerDown(0, {300, 400});
        p.rt.Tick(kDt);
        input.FingerUp(0, {300, 400});
        p.rt.Tick(kDt);
    }
    state.counters["clicks"] = p.clicks;
}
BENCHMARK(BM_CanvasTapButton);

// The parts: laying the tree out, and one top-most query (which lays it out too).
void BM_CanvasRebuild(benchmark::State& state) {
    Panel p;
    for (auto _ : state) {
        p.canvas->Rebuild();
        benchmark::DoNotOptimize(p.canvas->elements().data());
    }
}
BENCHMARK(BM_CanvasRebuild);

void BM_CanvasRaycastTop(benchmark::State& state) {
    Panel p;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.events->RaycastTop({300, 400}));
    }
}
BENCHMARK(BM_CanvasRaycastTop);

}  // namespace
