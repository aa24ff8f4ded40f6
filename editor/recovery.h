// The recovery file of the editor: kept in the recovery folder while the
// document has unsaved changes, removed when it has none, and offered at
// the next start when the editor ended without saving or asking (a crash,
// a kill, the end of the session).
#pragma once

#include "platform/window.h"

#include <functional>
#include <string>

struct AppShared;
struct Session;

// The run takes its name and the writer starts over the document.
void StartRecovery(Session& s);
// The run ends normally: its files (and those of a recovery it restored)
// are removed.
void EndRecovery(Session& s);
// The run ends without the user (a signal): with unsaved changes the
// recovery file is written now and kept for the next start. The reason
// when that write failed, else empty.
std::string KeepRecovery(Session& s);
// The writer stops and the run's lock goes, its files staying as they are,
// as when the program is killed.
void AbandonRecovery(Session& s);

// Once per start, after the About box: every recovery file that editors no
// longer running left is offered, one by one, the newest first (each of
// their windows left its own). One restored goes into the front window
// while that holds an untouched new scenario, else into a window of its
// own that `new_window` makes (a main window of a new session; 0 when it
// cannot be made).
void CheckRecovery(pf::Win window, const std::function<pf::Win()>& new_window);
// After a command: a failed write of the recovery file is told once.
void TellRecoveryTrouble(pf::Win window);

// For tests and benchmarks.
void SetRecoveryDelay(AppShared& app, int ms); // from a change to its write (1000 ms)
class RecoveryWriter;
RecoveryWriter& TheRecoveryWriter(Session& s);
std::string RecoveryRunName(Session& s);        // empty before StartRecovery
