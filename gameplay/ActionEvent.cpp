/*
 * Passes the animation event named "ValidRecord" on to ValidEvent, ignoring other names.
 */
#include "gameplay/ActionEvent.h"

void ActionEvent::ValidRecord() {
    if (ValidEvent) {
        ValidEvent();
    }
}

void ActionEvent::OnAnimationEvent(const std::string& method) {
    if (method == "ValidRecord") {
        ValidRecord();
    }
}
