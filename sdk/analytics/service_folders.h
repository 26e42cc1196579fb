#pragma once
// Where analytics and crash reports keep their files inside the per-user data folder
// (engine::Application::PersistentDataPath). Creating them is left to the services.
#include <filesystem>

namespace sdk::analytics {

std::filesystem::path AnalyticsFolder();  // <data>/analytics: events.jsonl and its rotated copies
std::filesystem::path CrashFolder();      // <data>/crashes: crash-<unix seconds>-<pid>.txt

}  // namespace sdk::analytics
