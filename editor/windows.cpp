// The Window menu.
#include "editor/windows.h"

#include "editor/changes_window.h"
#include "editor/check_window.h"
#include "editor/map_window.h"
#include "editor/state.h"

#include <algorithm>
#include <array>

namespace {

// Ids of the range that other commands hold.
constexpr bool Taken(int id) {
    return (id >= kCmdCut && id <= kCmdEditUnits) || (id >= kMenuRecent && id <= kCmdRecentClear) ||
           id == kCmdChangeOob;
}

constexpr std::array<int, kWindowListMax> MakeIds() {
    std::array<int, kWindowListMax> out{};
    std::size_t n = 0;
    for (int id = kCmdWindowFirst; id <= kCmdWindowLast && n < out.size(); ++id)
        if (!Taken(id)) out[n++] = id;
    return out;
}

constexpr std::array<int, kWindowListMax> kIds = MakeIds();
static_assert(kIds.back() == kCmdWindowLast, "the list takes every free id of its range");

// The sessions with a main window, in the order they were made.
std::vector<Session*> Listed(AppShared& app) {
    std::vector<Session*> out;
    for (const auto& s : app.sessions)
        if (s->hwndMain && pf::is_window(s->hwndMain)) out.push_back(s.get());
    std::sort(out.begin(), out.end(), [](const Session* a, const Session* b) { return a->number < b->number; });
    if (out.size() > kIds.size()) out.resize(kIds.size());
    return out;
}

// "&1 NAME" to "&9 NAME", then NAME alone; an "&" of the name stays a letter.
std::string ItemText(int index, const Session& s) {
    std::string text = index < 9 ? "&" + std::to_string(index + 1) + " " : std::string();
    for (char c : WindowName(s)) {
        if (c == '&') text += '&';
        text += c;
    }
    return text;
}

} // namespace

std::string WindowName(const Session& s) { return s.caption.empty() ? pf::window_text(s.hwndMain) : s.caption; }

std::string OwnedCaption(const Session& s, const std::string& caption) {
    int open = 0;
    for (const auto& other : s.app.sessions)
        if (other->hwndMain && pf::is_window(other->hwndMain)) ++open;
    return open > 1 ? caption + " - " + WindowName(s) : caption;
}

int WindowListCommand(int index) { return index >= 0 && index < int(kIds.size()) ? kIds[std::size_t(index)] : 0; }

int WindowListIndex(int id) {
    auto it = std::find(kIds.begin(), kIds.end(), id);
    return it == kIds.end() ? -1 : int(it - kIds.begin());
}

void ShowWindowList(AppShared& app) {
    const std::vector<Session*> listed = Listed(app);
    const Session* front = app.sessions.empty() ? nullptr : app.sessions.front().get();
    std::vector<pf::MenuEntry> items;
    // Only the front one's item shows a check mark, so only it is checkable
    // (the others show no empty box); the items are made again as it changes.
    for (std::size_t i = 0; i < listed.size(); ++i)
        items.push_back({kIds[i], ItemText(int(i), *listed[i]), listed[i] == front});
    for (const auto& s : app.sessions) {
        if (!s->hwndMain || !pf::is_window(s->hwndMain)) continue;
        pf::set_menu_entries(s->hwndMain, kMenuWindow, items);
        for (std::size_t i = 0; i < kIds.size(); ++i)
            pf::check_menu_item(s->hwndMain, kIds[i], i < listed.size() && listed[i] == front);
        ShowMapCaption(*s);
        ShowCheckCaption(*s);
        ShowChangesCaption(*s);
    }
}

Session* WindowListSession(AppShared& app, int id) {
    const int index = WindowListIndex(id);
    const std::vector<Session*> listed = Listed(app);
    return index >= 0 && index < int(listed.size()) ? listed[std::size_t(index)] : nullptr;
}
