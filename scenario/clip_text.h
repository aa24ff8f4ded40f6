// The Units and Reserves entries as clipboard text: the lines Save writes
// for them, and pasted text read back into entries as the reader reads a
// file's lines. The text handed out and taken in is UTF-8 with LF line ends;
// the entries hold the file's 8-bit text. No window, no clipboard.
#pragma once

#include "scenario/document.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scn {

// What a piece of pasted text holds.
enum class ClipKind {
    Units,   // unit lines
    Groups,  // reserve groups: each header line followed by its member lines
    Members, // member lines alone, for the selected group
};

// The unit lines Save writes for Units entries `indexes` (in the order
// given), one a line, each ending in LF; 8-bit text.
std::string UnitLines(const Document& d, std::span<const int> indexes);
// The reserve lines Save writes for Reserves entries `indexes`, in the order
// given: a header's group line or a member's line.
std::string ReserveLines(const Document& d, std::span<const int> indexes);
// Headers `headers` (ascending) each followed by the indexes of its members.
std::vector<int> WithMembers(const pf::ListStore& reserves, std::span<const int> headers);

// The plain text form of lines: the 8-bit text as UTF-8.
std::string ClipPlainText(std::string_view lines);
// The form of our own clipboard type: the kind's word on the first line,
// then the lines as they are (8-bit).
std::string ClipPayload(ClipKind kind, std::string_view lines);
// Reads such a payload back: false when it is not one; `kind` and `lines`
// receive what it holds.
bool ReadClipPayload(std::string_view payload, ClipKind& kind, std::string& lines);

// Pasted text read into entries, or why nothing is pasted.
struct Pasted {
    ClipKind kind = ClipKind::Units;
    // Units: unit entries. Groups: each header entry (its count the number
    // of its members) followed by its member entries. Members: member entries.
    std::vector<std::string> entries;
    std::string error; // non-empty: nothing is pasted, and this says why
    int error_line = 0;
    bool ok() const { return error.empty(); }
};

// Reads unit lines, or reserve lines (groups, or member lines alone). `utf8`
// is UTF-8 text (from_utf8) or the file's 8-bit text (a payload of our own
// type). Blank lines are passed over; LF and CR LF both end a line. Any
// other line not of the list's kind, a line the reader would read as two, or
// a character the file cannot hold, refuses the whole text, naming the line.
Pasted ReadPastedUnits(std::string_view text, bool from_utf8 = true);
Pasted ReadPastedReserves(std::string_view text, bool from_utf8 = true);

// How many of the pasted units (Units entries or members) have identifiers
// already in the list they are pasted into (Units, or the Reserves members).
int CountPresent(const Document& d, const Pasted& p);
// The pasted entries without those units; a group left with no members goes.
void SkipPresent(const Document& d, Pasted& p);
// "N of the pasted units are already in this scenario."
std::string PresentMessage(int n);

} // namespace scn
