// File, Recent Files: the last scenarios opened or saved, the newest first,
// kept in the settings as "recent1" to "recent8".
#pragma once

#include "platform/window.h"

#include <string>

struct AppShared;

constexpr int kRecentMax = 8;

void ReadRecent(AppShared& app, const std::string& ini_path);
// Writes the list once it changed in this run.
void WriteRecent(const AppShared& app, const std::string& ini_path);
// `path` (a full path) goes to the top of the list.
void NoteRecent(pf::Win window, const std::string& path);
// The list shown in the window's submenu, Clear greyed while it is empty.
void ShowRecent(pf::Win window);
// One of the list's items (kCmdRecentFirst to kCmdRecentLast) or Clear.
int OnRecentCommand(pf::Win window, int id);
