/*
 * Finds a button by its object's name among those active and enabled, and gives its rectangle.
 */
#include "app/ButtonLookup.h"

#include <vector>

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

engine::RectTransform* FindActiveButtonRect(std::string_view name) {
    std::vector<engine::Button*> buttons;
    engine::FindObjectsOfType<engine::Button>(buttons);
    for (engine::Button* b : buttons) {
        if (b->gameObject()->name() == name && b->isActiveAndEnabled()) {
            return b->gameObject()->GetComponent<engine::RectTransform>();
        }
    }
    // Null means that no usable button has that name, so callers must check.
    return nullptr;
}
