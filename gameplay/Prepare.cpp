/*
 * Without a current runtime, analytics is still initialised but no scene load is requested.
 */
#include "gameplay/Prepare.h"

#include "analytics/SDKManager.h"
#include "data/GameConfig.h"
#include "engine/Runtime.h"

void Prepare::Start() {
    SDKManager::GAInit();
    if (engine::Runtime* rt = engine::Runtime::Current()) {
        rt->LoadSceneAsync(Scenes::PlayScene);
    }
}
