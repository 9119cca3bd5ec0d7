/*
 * Keeps one posted notice per kind and brings the strip in line with the first of them after each
 * update. Post and Withdraw change the map alone; Show compares its top entry with what the strip
 * last got and shows, updates or hides the strip.
 */
#include "gameplay/Notices.h"

#include "framework/IEvent.h"
#include "gameplay/GameManager.h"
#include "ui/UIManager.h"
#include "ui/UINoticeStrip.h"

Notices::Notices(engine::Runtime& runtime) : runtime_(runtime) {
    system_ =
        runtime_.AddSystem(engine::Runtime::SystemPoint::AfterUpdate, [this](float) { Show(); });
}

Notices::~Notices() {
    runtime_.RemoveSystem(system_);
}

void Notices::Post(Kind kind, Notice notice) {
    posted_.insert_or_assign(kind, std::move(notice));
}

void Notices::Withdraw(Kind kind) {
    posted_.erase(kind);
}

const Notices::Notice* Notices::Top() const {
    // The map is sorted by Kind, so its first entry is the most important one, whatever the order
    // of posting.
    return posted_.empty() ? nullptr : &posted_.begin()->second;
}

void Notices::Show() {
    // Only over a play scene that plays: a refused start has its own error screen.
    // Every load of the play scene brings a new panel manager, so this looks again
    // each frame.
    if (!GameManager::IsInitialized() || !GameManager::Instance()->IsStarted() ||
        !UIManager::IsInitialized()) {
        shown_.clear();
        return;
    }
    UIManager* ui = UIManager::Instance();
    const auto found = ui->Panels().find(UINoticeStrip::kName);
    const UIBase* strip = found != ui->Panels().end() ? found->second.Get() : nullptr;
    const bool showing = strip != nullptr && strip->CurrentStatus() == UIStatus::Show;
    const Notice* top = Top();
    if (top == nullptr) {
        if (showing) {
            ui->HideUI(UINoticeStrip::kName);
        }
        shown_.clear();
        return;
    }
    const std::string key = top->title + '\n' + top->message + '\n' + top->hint;
    // The text alone is not enough: a strip that is closed, as after a scene load, must be shown
    // again with the same notice.
    if (showing && key == shown_) {
        return;
    }
    const ParamList args = MakeParams(top->title, top->message, top->hint);
    if (showing) {
        ui->UpdateUI(UINoticeStrip::kName, args);
    } else {
        ui->ShowUI(UINoticeStrip::kName, args);
    }
    shown_ = key;
}
