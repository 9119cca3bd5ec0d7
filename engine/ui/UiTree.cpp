/*
 * Sorts an object's components by what they are to the canvas and searches upwards for the root
 * canvas. Classify asks Lookup for the facts cached about the component's class, then makes
 * pointers for that one component. FindUi runs it over an object's components, and the root
 * searches run FindUi on each ancestor.
 */
#include "engine/ui/UiTree.h"

#include <cstdint>
#include <typeinfo>

#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRayFilter.h"

namespace engine::ui_detail {
namespace {

struct TypeInfo {
    const std::type_info* type = nullptr;
    bool ui = false;
    bool filter = false;
};

TypeInfo Compute(const Component* c, const std::type_info* type) {
    return {type, dynamic_cast<const UiComponent*>(c) != nullptr,
            dynamic_cast<const PointerRayFilter*>(c) != nullptr};
}

// Open addressing on the class's type_info address. A game has far fewer
// component classes than slots; should it ever fill up, the rest are cast.
TypeInfo Lookup(const Component* c) {
    // Entries are never removed, so a probe can stop at the first empty slot: the class can't be
    // further on.
    constexpr std::size_t kSlots = 256;
    static TypeInfo table[kSlots];
    const std::type_info* type = &typeid(*c);
    // The lowest four bits vary little between aligned addresses, so they are dropped; 0x1230
    // gives 0x123 % 256 = slot 35.
    std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    for (std::size_t probes = 0; probes < kSlots; ++probes, i = (i + 1) % kSlots) {
        if (table[i].type == type) {
            return table[i];
        }
        if (table[i].type == nullptr) {
            table[i] = Compute(c, type);
            return table[i];
        }
    }
    return Compute(c, type);
}

}  // namespace

ComponentInfo Classify(Component* c) {
    const TypeInfo info = Lookup(c);
    ComponentInfo out;
    if (info.ui) {
        // Valid without a check because the dynamic cast already succeeded for this exact class.
        out.ui = static_cast<UiComponent*>(c);
    }
    if (info.filter) {
        // Filters are few; only their classes pay for the cross cast.
        out.filter = dynamic_cast<const PointerRayFilter*>(c);
    }
    return out;
}

UiComponent* FindUi(const GameObject* go, UiKind kind) {
    for (const auto& c : go->Components()) {
        if (!c->IsAlive()) {
            continue;
        }
        UiComponent* ui = Classify(c.get()).ui;
        if (ui != nullptr && ui->uiKind() == kind) {
            return ui;
        }
    }
    return nullptr;
}

Transform* RootCanvasTransform(const Transform* t) {
    Transform* found = nullptr;
    for (const Transform* at = t; at != nullptr; at = at->parent()) {
        if (FindUi(at->gameObject(), UiKind::Canvas) != nullptr) {
            // No early exit: each hit replaces the lower one, so a canvas nested in another yields
            // the outer.
            found = const_cast<Transform*>(at);
        }
    }
    return found;
}

Canvas* RootCanvasOf(const Transform* t) {
    Transform* root = RootCanvasTransform(t);
    // Find casts statically, so only a Canvas may report this kind.
    return root != nullptr ? Find<Canvas>(root->gameObject(), UiKind::Canvas) : nullptr;
}

}  // namespace engine::ui_detail
