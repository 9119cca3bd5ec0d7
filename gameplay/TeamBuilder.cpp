/*
 * Stateless helpers for choosing a team's mode, laying out a herd and adding members to it. Grow
 * does the main work: it copies the animal template, places the copy by HerdOffset, ties its rope
 * to animal and car, starts it and appends it to the caller's list. The remaining helpers look up
 * a member, a level or a scene object, or remove an object.
 */
#include "gameplay/TeamBuilder.h"

#include <algorithm>

#include "data/Prefs.h"
#include "data/Saturate.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/Template.h"
#include "engine/rope/RopeActor.h"
#include "engine/rope/RopeShape.h"
#include "framework/ResourceMgr.h"
#include "gameplay/AnimalBase.h"
#include "gameplay/PlayerCtrl.h"

bool TeamBuilder::UsesScaleMode(const std::string& kindName,
                                const std::vector<std::string>& noScale) {
    const bool herdOnly = std::find(noScale.begin(), noScale.end(), kindName) != noScale.end();
    // With nothing saved the default of 1 applies, so scale mode is on unless the kind is listed
    // in noScale.
    return Prefs::GetInt(PlayerCtrl::UPGRADE_COUNT_MODEL, 1) == 1 && !herdOnly;
}

engine::Vec3 TeamBuilder::HerdOffset(std::int32_t i, float interval) {
    if (i <= 0) {
        return engine::Vec3(0.0f);
    }
    const bool odd = (i % 2) == 1;
    // k is the pair number: 1 and 2 give 1, 3 and 4 give 2. With an interval of 0.5, member 3
    // stands at (1.0, 0, -0.4) and member 4 at (-1.0, 0, -0.4).
    const auto k = static_cast<float>(odd ? (i + 1) / 2 : i / 2);
    return engine::Vec3((odd ? 1.0f : -1.0f) * interval * k, 0.0f, -0.2f * k);
}

AnimalBase* TeamBuilder::NearestToOrigin(const std::vector<AnimalBase*>& team) {
    AnimalBase* nearest = nullptr;
    float best = 0.0f;
    for (AnimalBase* animal : team) {
        // Entries must not be null, as each is dereferenced unchecked.
        const float d = glm::length(animal->transform()->position());
        if (nearest == nullptr || d < best) {
            nearest = animal;
            best = d;
        }
    }
    return nearest;
}

void TeamBuilder::Grow(std::vector<engine::Ref<AnimalBase>>& team, std::int32_t count,
                       engine::Vec3 base, const Site& site) {
    if (site.animal == nullptr || site.kind == nullptr) {
        return;
    }
    // Starts at the current size, so existing members keep their places and a team already at
    // count is left as it is.
    for (auto i = static_cast<std::int32_t>(team.size()); i < count; ++i) {
        engine::GameObject* copy = site.animal->Instantiate(site.parent);
        if (copy == nullptr) {
            continue;
        }
        copy->transform()->SetPosition(base + HerdOffset(i, site.kind->interval));

        auto* animal = copy->GetComponent<AnimalBase>();
        auto* rope = copy->GetComponentInChildren<engine::RopeActor>(true);
        if (rope != nullptr) {
            // Rope shapes are numbered from 1, so member 0 loads the kind's name plus "_1". If
            // none loads, the rope keeps the shape it came with.
            if (auto shape = ResourceMgr::Load<engine::RopeShape>(
                    ResFolder::Rope, site.kind->name + "_" + std::to_string(i + 1))) {
                rope->SetShape(shape);
            }
            if (site.ropeSolver != nullptr) {
                rope->transform()->SetParent(site.ropeSolver, true);
            }
            engine::Transform* hook = site.car != nullptr ? site.car->Find("Hook") : nullptr;
            for (int a = 0; a < rope->attachmentCount() && a < kRopePins; ++a) {
                // Pins 0 to 2 go to the animal's pull point, but only where the template left no
                // target; pins 3 and 4 are always set, to the car's "Hook" or to the car itself if
                // it has none.
                if (a < kAnimalPins) {
                    if (rope->AttachmentTarget(a) == nullptr && animal != nullptr) {
                        rope->SetAttachmentTarget(a, animal->m_tPullPoint.Get());
                    }
                } else {
                    rope->SetAttachmentTarget(a, hook != nullptr ? hook : site.car);
                }
            }
            // Comes after the shape, parent and pins are set, so the particles are reset against
            // the final arrangement.
            rope->ResetParticles();
        }
        // Only a copy with an AnimalBase joins the team, and its start values are set before its
        // run state.
        if (animal != nullptr) {
            animal->InitStartValue();
            animal->RunStatus(site.speedUp);
            team.emplace_back(animal);
        }
    }
}

std::int32_t TeamBuilder::CountLevelWhereKindBegins(const GameData& gd, std::int32_t id) {
    std::int32_t count = 1;
    for (const auto& [kindId, kind] : gd.animalsDic) {
        if (kindId == id) {
            break;
        }
        // Adds the kinds before the wanted one: with maximum counts of 5 and 8, the third kind
        // begins at 1 + 5 + 8 = 14.
        count = SatAdd(count, kind->maxCount);
    }
    return count;
}

engine::Transform* TeamBuilder::FindRopeSolver(const char* name) {
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        if (engine::GameObject* solver = rt->activeScene().FindRoot(name)) {
            return solver->transform();
        }
    }
    return nullptr;
}

void TeamBuilder::Retire(engine::GameObject* object) {
    // Needs a non-null object; hiding comes first because the destruction is delayed.
    object->SetActive(false);
    engine::Destroy(object, 2.0f);
}
