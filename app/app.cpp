// The application object and its list of sessions.
#include "app/app.h"

#include "editor/recovery.h"
#include "editor/windows.h"

#include <algorithm>

namespace {
auto Place(AppShared& app, const Session& s) {
    return std::find_if(app.sessions.begin(), app.sessions.end(), [&](const auto& p) { return p.get() == &s; });
}
} // namespace

App::App() {
    shared.model = &model;
    AddSession(shared);
}

App::~App() {
    // The sessions go first, while what they share is still there.
    while (!shared.sessions.empty()) shared.sessions.pop_back();
}

Session& FrontSession(AppShared& app) {
    if (app.sessions.empty()) AddSession(app);
    return *app.sessions.front();
}

Session& AddSession(AppShared& app) {
    auto s = std::make_unique<Session>(app);
    Session& made = *s;
    made.number = ++app.sessions_made;
    // The folder is still empty for the session App's constructor makes; ReadIni fills it in
    // later.
    if (!app.qmwdir.empty()) scn::DocSetFile(made.doc, "", 0, app.qmwdir);
    // Only the pointer moves into the list, so `made` stays valid.
    app.sessions.insert(app.sessions.begin(), std::move(s));
    return made;
}

void RemoveSession(AppShared& app, Session& s) {
    auto it = Place(app, s);
    if (it == app.sessions.end()) return;
    // `gone` keeps the session alive past the erase, so its destructor runs once the list no
    // longer holds it.
    std::unique_ptr<Session> gone = std::move(*it);
    app.sessions.erase(it);
}

void BringToFront(AppShared& app, Session& s) {
    auto it = Place(app, s);
    if (it == app.sessions.end() || it == app.sessions.begin()) return;
    // The others keep their order: A, B, C with C brought forward becomes C, A, B.
    std::rotate(app.sessions.begin(), it, it + 1);
    ShowWindowList(app);
}

void SendToBack(AppShared& app, Session& s) {
    auto it = Place(app, s);
    // A, B, C with A sent back becomes B, C, A. The Window menus are not refreshed here; OnDestroy
    // does that afterwards.
    if (it != app.sessions.end()) std::rotate(it, it + 1, app.sessions.end());
}
