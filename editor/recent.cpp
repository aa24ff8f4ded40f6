// File, Recent Files.
#include "editor/recent.h"

#include "editor/files.h"
#include "editor/state.h"
#include "editor/unsaved.h"
#include "os/ini.h"
#include "os/textfile.h"
#include "platform/backend.h"

#include <algorithm>

namespace {

constexpr const char* kSection = "QMW";

// Slots count from 0 and keys from 1: slot 0 is "recent1".
std::string Key(int i) { return "recent" + std::to_string(i + 1); }

// "&1 NAME": the digit is the mnemonic; an "&" of the name stays a letter.
std::string ItemText(int i, const std::string& path) {
    // For slot 0 and "/a&b.scn" the result is "&1 /a&&b.scn".
    std::string text = "&" + std::to_string(i + 1) + " ";
    for (char c : path) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

// Every window's submenu shows the one list.
void ShowEverywhere(AppShared& app) {
    for (const auto& s : app.sessions)
        if (s->hwndMain) ShowRecent(s->hwndMain);
}

// Without the flag WriteRecent would skip the list, and the removed path would be back at the next
// start.
void Remove(AppShared& app, const std::string& path) {
    std::erase(app.recent, path);
    app.recent_changed = true;
}

} // namespace

// Empty slots are skipped and a repeated path keeps its first place, so the list closes up without
// gaps. The changed flag is left alone: reading by itself causes no writing.
void ReadRecent(AppShared& app, const std::string& ini_path) {
    app.recent.clear();
    for (int i = 0; i < kRecentMax; ++i) {
        std::string path = pf::ini_get(ini_path, kSection, Key(i), "", kPathMax);
        if (!path.empty() && std::find(app.recent.begin(), app.recent.end(), path) == app.recent.end())
            app.recent.push_back(std::move(path));
    }
}

void WriteRecent(const AppShared& app, const std::string& ini_path) {
    if (!app.recent_changed) return;
    // All the slots are written, also those past the end of the list, so that nothing of a longer
    // list stays in the settings. With three paths, "recent4" to "recent8" are overwritten too.
    for (int i = 0; i < kRecentMax; ++i)
        pf::ini_put(ini_path, kSection, Key(i), i < int(app.recent.size()) ? app.recent[i] : "");
}

void NoteRecent(pf::Win window, const std::string& path) {
    if (path.empty()) return;
    AppShared& app = SessionOf(window).app;
    std::vector<std::string>& list = app.recent;
    // A path already on top changes nothing and causes no write. Otherwise its old place goes
    // first, so it is never listed twice: noting C in A, B, C gives C, A, B. A ninth path pushes
    // out the last.
    if (list.empty() || list.front() != path) {
        std::erase(list, path);
        list.insert(list.begin(), path);
        if (list.size() > kRecentMax) list.resize(kRecentMax);
        app.recent_changed = true;
    }
    ShowRecent(window);
    ShowEverywhere(app);
}

void ShowRecent(pf::Win window) {
    const AppShared& app = SessionOf(window).app;
    std::vector<pf::MenuEntry> items;
    // The command ids run on from kCmdRecentFirst in list order; OnRecentCommand subtracts it to
    // get the slot back.
    for (int i = 0; i < int(app.recent.size()); ++i)
        items.push_back({kCmdRecentFirst + i, ItemText(i, app.recent[i])});
    pf::set_menu_entries(window, kMenuRecent, items);
    pf::set_menu_item(window, kCmdRecentClear, "&Clear", !app.recent.empty());
}

int OnRecentCommand(pf::Win window, int id) {
    AppShared& app = SessionOf(window).app;
    if (id == kCmdRecentClear) {
        app.recent.clear();
        app.recent_changed = true;
        ShowRecent(window);
        ShowEverywhere(app);
        return 1;
    }
    const int i = id - kCmdRecentFirst;
    if (i < 0 || i >= int(app.recent.size())) return 0;
    // This must be a copy, since Remove erases the list's own string while the message still needs
    // the path.
    const std::string path = app.recent[i];
    // The test comes before the question about unsaved changes, so nobody is asked to save for the
    // sake of a file that is gone.
    if (!pf::file_exists(path)) {
        Remove(app, path);
        ShowRecent(window);
        ShowEverywhere(app);
        pf::message_box(window, path + " does not exist.", "Quillmoor", pf::Icon::Warning, pf::Buttons::Ok);
        return 0;
    }
    if (!AskSaveChanges(window)) return 0;
    return OnOpenFile(window, path.c_str());
}
