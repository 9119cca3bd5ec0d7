#pragma once
#include "engine/Resources.h"

// Registers "UI/NoticeStrip": the strip that keeps a notice on screen (Notices).
void RegisterNoticeStripTemplate(engine::Resources& res);
