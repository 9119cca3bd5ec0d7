/*
 * Forwards messages to the engine log as they come, adding no prefix or filter.
 */
#include "framework/Log.h"

#include "engine/Log.h"

void Log::Debug(std::string_view message) {
    engine::LogInfo(message);
}
void Log::Warn(std::string_view message) {
    engine::LogWarning(message);
}
void Log::Error(std::string_view message) {
    engine::LogError(message);
}
