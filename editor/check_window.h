// View, Check scenario: a modeless window listing the findings of the
// checker (a mark for errors and warnings, the rule, the entry, the text),
// kept up to date from the document's changes, with the counts in its
// caption. A double-click on a finding goes to what it is about. The order of
// battle is the editor's one file (OobPath).
#pragma once

#include "platform/window.h"

#include <string>

struct Session;

// Opens the window, or gives it the focus when it is open. 1.
int OnCheckScenario(pf::Win main);
int CHECKDP(pf::Win dlg, pf::Msg msg, int id, int code);
// The order-of-battle file was changed: it is read again and every finding
// worked out again.
void CheckOobChanged(Session& s);
// Closes the window when it is open.
void CloseCheckWindow(Session& s);
// The session's open checker window; 0 when none is open.
pf::Win CheckWindow(Session& s);
// Captions the open checker window with its counts again (OwnedCaption).
void ShowCheckCaption(Session& s);
// "Check scenario: 2 errors, 1 warning"; while the order of battle cannot be
// read, " - " and OobUnchecked follow.
std::string CheckCaption(int errors, int warnings);
// "Order of battle OOB not found: identifiers not checked": the window's
// first row while the file `oob` cannot be read.
std::string OobUnchecked(const std::string& oob);
