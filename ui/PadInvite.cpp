/*
 * Places a marker over the nearest standing speed-up pad in view. OnEnable drops the cached
 * search, the next LateUpdate that has a marker collects the pads, and each LateUpdate after that
 * chooses among them afresh. The chosen pad's screen point is converted to the local space of the
 * marker's parent, and the marker is active only when both steps succeed.
 */
#include "ui/PadInvite.h"

#include "engine/Camera.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/PlayerCtrl.h"
#include "gameplay/SpeedUpBuff.h"

void PadInvite::OnEnable() {
    // The level's pads are laid before a run begins; looked up once per showing.
    looked_ = false;
}

void PadInvite::LateUpdate() {
    engine::GameObject* mark = marker.Get();
    if (mark == nullptr) {
        return;
    }
    if (!looked_) {
        std::vector<SpeedUpBuff*> found;
        engine::FindObjectsOfType<SpeedUpBuff>(found);
        pads_.assign(found.begin(), found.end());
        looked_ = true;
    }
    SpeedUpBuff* best = nullptr;
    engine::Vec2 at{0.0f};
    const PlayerCtrl* player = PlayerCtrl::IsInitialized() ? PlayerCtrl::Instance() : nullptr;
    const engine::Camera* cam = engine::Camera::Main();
    auto* area = engine::RectTransform::Of(mark->transform()->parent()->gameObject());
    if (player != nullptr && player->IsCanMove() && !player->IsOver() && cam != nullptr &&
        area != nullptr) {
        const engine::Rect screen = area->GetScreenRect();
        float nearest = 0.0f;
        for (const auto& ref : pads_) {
            SpeedUpBuff* pad = ref.Get();
            if (pad == nullptr || !pad->IsStanding()) {
                continue;
            }
            const engine::Vec3 world = pad->transform()->position();
            // Behind the camera (or in its plane) a pad has no place on screen.
            if (cam->WorldToCameraPoint(world).z <= 0.1f) {
                continue;
            }
            const engine::Vec3 p = cam->WorldToScreenPoint(world);
            // The marker's parent is the frame: with x 0, width 1080 and the default margin of 24,
            // p.x must lie strictly between 24 and 1056.
            const bool inView = p.x > screen.x + margin && p.x < screen.x + screen.width - margin &&
                                p.y > screen.y + margin && p.y < screen.y + screen.height - margin;
            // nearest means nothing until best is set; at equal depth the pad found earlier stays.
            if (inView && (best == nullptr || p.z < nearest)) {
                best = pad;
                nearest = p.z;
                at = {p.x, p.y};
            }
        }
    }
    engine::Vec2 local{0.0f};
    // best is set only inside the block above, so area is not null once the first test passes.
    if (best != nullptr && area->ScreenPointToLocal(at, local)) {
        engine::RectTransform::Of(mark)->SetAnchoredPosition(local);
    } else {
        // Without a usable position the pad is dropped, so shownPad and the marker agree.
        best = nullptr;
    }
    shown_ = best;
    if (mark->activeSelf() != (best != nullptr)) {
        mark->SetActive(best != nullptr);
    }
}
