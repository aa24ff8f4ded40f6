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

std::string Key(int i) { return "recent" + std::to_string(i + 1); }

// "&1 NAME": the digit is the mnemonic; an "&" of the name stays a letter.
std::string ItemText(int i, const std::string& path) {
    std::string text = "&" + std::to_string(i + 1) + " ";
    for (char c : path) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

void Remove(const std::string& path) {
    std::erase(editor.recent, path);
    editor.recent_changed = true;
}

} // namespace

void ReadRecent(const std::string& ini_path) {
    editor.recent.clear();
    for (int i = 0; i < kRecentMax; ++i) {
        std::string path = pf::ini_get(ini_path, kSection, Key(i), "", kPathMax);
        if (!path.empty() && std::find(editor.recent.begin(), editor.recent.end(), path) == editor.recent.end())
            editor.recent.push_back(std::move(path));
    }
}

void WriteRecent(const std::string& ini_path) {
    if (!editor.recent_changed) return;
    for (int i = 0; i < kRecentMax; ++i)
        pf::ini_put(ini_path, kSection, Key(i), i < int(editor.recent.size()) ? editor.recent[i] : "");
}

void NoteRecent(pf::Win window, const std::string& path) {
    if (path.empty()) return;
    std::vector<std::string>& list = editor.recent;
    if (list.empty() || list.front() != path) {
        std::erase(list, path);
        list.insert(list.begin(), path);
        if (list.size() > kRecentMax) list.resize(kRecentMax);
        editor.recent_changed = true;
    }
    ShowRecent(window);
}

void ShowRecent(pf::Win window) {
    std::vector<pf::MenuEntry> items;
    for (int i = 0; i < int(editor.recent.size()); ++i)
        items.push_back({kCmdRecentFirst + i, ItemText(i, editor.recent[i])});
    pf::set_menu_entries(window, kMenuRecent, items);
    pf::set_menu_item(window, kCmdRecentClear, "&Clear", !editor.recent.empty());
}

int OnRecentCommand(pf::Win window, int id) {
    if (id == kCmdRecentClear) {
        editor.recent.clear();
        editor.recent_changed = true;
        ShowRecent(window);
        return 1;
    }
    const int i = id - kCmdRecentFirst;
    if (i < 0 || i >= int(editor.recent.size())) return 0;
    const std::string path = editor.recent[i];
    if (!pf::file_exists(path)) {
        Remove(path);
        ShowRecent(window);
        pf::message_box(window, path + " does not exist.", "Quillmoor", pf::Icon::Warning, pf::Buttons::Ok);
        return 0;
    }
    if (!AskSaveChanges(window)) return 0;
    return OnOpenFile(window, path.c_str());
}
