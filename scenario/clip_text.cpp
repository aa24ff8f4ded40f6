// Clipboard text of the Units and Reserves entries, and pasted text read back.
#include "scenario/clip_text.h"

#include "os/cp1252.h"
#include "scenario/entries.h"
#include "scenario/lines.h"
#include "scenario/saved_line.h"

#include <algorithm>
#include <unordered_set>

namespace scn {
namespace {

// Turns list entries into the lines of a saved file and pasted lines back into entries. Going out,
// each entry is parsed into its record and written as a line, and a payload puts the kind's word
// above those lines. Coming in, text is cut into lines, converted to 8-bit text and checked, and
// the first refused line empties the whole result. Reserve groups get their header counts worked
// out again from the members that follow them, both after reading and after units already present
// are taken out.
constexpr std::string_view kUnitsWord = "units";
constexpr std::string_view kGroupsWord = "groups";
constexpr std::string_view kMembersWord = "members";

std::string_view word_of(ClipKind k) {
    switch (k) {
    case ClipKind::Units: return kUnitsWord;
    case ClipKind::Groups: return kGroupsWord;
    case ClipKind::Members: return kMembersWord;
    }
    return kUnitsWord;
}

bool is_blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The next line of `text` from `at` on, without its LF or CR LF.
std::string_view next_line(std::string_view text, std::size_t& at) {
    // The last line may have no LF: it then ends at the end of the text, and `at` lands one past
    // the size. Callers must therefore test `at` against the size, or clamp it, before taking a
    // substring from it.
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

// A line as a message shows it: a long one cut, with "...".
constexpr std::size_t kShownLineMax = 40;

std::string line_message(int n, std::string_view what, std::string_view line) {
    std::string out = "Line " + std::to_string(n) + " " + std::string(what) + ": ";
    out += line.substr(0, kShownLineMax);
    if (line.size() > kShownLineMax)
        out += "...";
    return out;
}

// One pasted line in the file's 8-bit text, or the reason it is refused.
struct LineIn {
    std::string text;
    std::string error;
};

LineIn line_in(std::string_view line, bool from_utf8, int n) {
    LineIn in;
    if (from_utf8) {
        if (!pf::utf8_to_cp1252(line, in.text)) {
            in.error = line_message(n, "holds a character a scenario file cannot hold", in.text);
            return in;
        }
    } else {
        in.text = line;
    }
    if (in.text.size() > kMaxLineLength)
        in.error = line_message(n, "is longer than " + std::to_string(kMaxLineLength) + " characters", in.text);
    return in;
}

// Entries read before the bad line are dropped as well, so a refused paste never carries half of
// its text. Callers return at once afterwards.
void refuse(Pasted& p, int n, std::string error) {
    p.entries.clear();
    p.error = std::move(error);
    p.error_line = n;
}

std::string unit_entry_of(std::string_view line) {
    UNITREC u{};
    // The first two characters, the lead and the one after it, are not part of the fields. The
    // min() keeps a line of a single character from making substr() throw; the scan then gets an
    // empty text.
    ScanUnitLine(line.substr(std::min<std::size_t>(2, line.size())), u);
    return FormatUnitEntry(u);
}

// Sets the count of the header at entries[header] to the members after it.
void close_group(std::vector<std::string>& entries, int header) {
    if (header < 0)
        return;
    RSVHDR h{};
    ParseRsvHdr(entries[static_cast<std::size_t>(header)], h);
    // What stands after the header is taken to be its members, so this must run before the next
    // header is pushed. With the header at 3 and 6 entries in all, the count is 6 - 3 - 1 = 2.
    h.count = static_cast<std::int16_t>(entries.size() - static_cast<std::size_t>(header) - 1);
    entries[static_cast<std::size_t>(header)] = FormatRsvHdr(h);
}

std::string_view pasted_name(const Pasted& p, const std::string& entry) {
    return p.kind == ClipKind::Units ? UnitName(entry) : MemberName(entry);
}

// The identifiers of the list the pasted units go into.
std::unordered_set<std::string_view> names_in(const Document& d, ClipKind kind) {
    // The set holds views into the document's own text, not copies, so the document must stay
    // unchanged for as long as the set is in use.
    std::unordered_set<std::string_view> names;
    if (kind == ClipKind::Units) {
        d.units.each([&](int, std::string_view e, std::uint64_t) { names.insert(UnitName(e)); });
    } else {
        d.reserves.each([&](int, std::string_view e, std::uint64_t) {
            if (IsMemberEntry(e))
                names.insert(MemberName(e));
        });
    }
    return names;
}

bool is_unit_of(const Pasted& p, const std::string& entry) {
    return p.kind != ClipKind::Groups || IsMemberEntry(entry);
}

} // namespace

std::string UnitLines(const Document& d, std::span<const int> indexes) {
    std::string out;
    for (int i : indexes) {
        UNITREC u{};
        ParseUnitEntry(d.units.at(i), u);
        AppendUnitLine(out, u);
    }
    return out;
}

std::string ReserveLines(const Document& d, std::span<const int> indexes) {
    std::string out, scratch;
    for (int i : indexes) {
        const std::string_view entry = d.reserves.at(i);
        if (IsMemberEntry(entry)) {
            out += MemberLine(d, d.reserves.tag(i), entry, scratch);
            out += '\n';
        } else {
            RSVHDR h{};
            ParseRsvHdr(entry, h);
            AppendRsvLine(out, h);
        }
    }
    return out;
}

std::vector<int> WithMembers(const pf::ListStore& reserves, std::span<const int> headers) {
    std::vector<int> out;
    for (int h : headers) {
        out.push_back(h);
        // A group has no stored end: it runs until the next entry that is not a member, or the end
        // of the list. A header directly followed by another header yields just its own index.
        for (int i = h + 1; i < reserves.size() && IsMemberEntry(reserves.at(i)); ++i)
            out.push_back(i);
    }
    return out;
}

std::string ClipPlainText(std::string_view lines) { return pf::cp1252_to_utf8(lines); }

std::string ClipPayload(ClipKind kind, std::string_view lines) {
    std::string out(word_of(kind));
    out += '\n';
    out += lines;
    return out;
}

bool ReadClipPayload(std::string_view payload, ClipKind& kind, std::string& lines) {
    std::size_t at = 0;
    const std::string_view word = next_line(payload, at);
    for (ClipKind k : {ClipKind::Units, ClipKind::Groups, ClipKind::Members}) {
        // The word must match exactly, and `kind` and `lines` are written only on a match. A
        // payload of the word alone leaves `at` one past the end, which the min() turns into empty
        // lines.
        if (word == word_of(k)) {
            kind = k;
            lines = payload.substr(std::min(at, payload.size()));
            return true;
        }
    }
    return false;
}

Pasted ReadPastedUnits(std::string_view text, bool from_utf8) {
    Pasted p;
    std::size_t at = 0;
    for (int n = 1; at < text.size(); ++n) {
        const std::string_view raw = next_line(text, at);
        if (is_blank(raw))
            continue;
        LineIn in = line_in(raw, from_utf8, n);
        if (!in.error.empty()) {
            refuse(p, n, std::move(in.error));
            return p;
        }
        // Reading the first character needs no size check, because blank lines, the empty one
        // among them, were passed over above.
        if (in.text[0] != kUnitLead) {
            refuse(p, n, line_message(n, "is not a unit line", in.text));
            return p;
        }
        p.entries.push_back(unit_entry_of(in.text));
    }
    return p;
}

Pasted ReadPastedReserves(std::string_view text, bool from_utf8) {
    Pasted p;
    p.kind = ClipKind::Groups;
    bool first = true;
    int header = -1;
    std::size_t at = 0;
    for (int n = 1; at < text.size(); ++n) {
        const std::string_view raw = next_line(text, at);
        if (is_blank(raw))
            continue;
        LineIn in = line_in(raw, from_utf8, n);
        if (!in.error.empty()) {
            refuse(p, n, std::move(in.error));
            return p;
        }
        const char lead = in.text[0];
        // The first line that is not blank settles the kind for the whole text. If it is a member
        // line, a later header line is refused; if it is a header, members and further headers may
        // follow in turn.
        if (first && lead == kMemberLead)
            p.kind = ClipKind::Members;
        first = false;
        if (lead == kMemberLead) {
            p.entries.push_back(MemberEntryOf(in.text));
        } else if (lead == kRsvLead && p.kind == ClipKind::Groups) {
            // The count of the group before is known only now that its last member has been read.
            // The last group has no header after it, so it is closed after the loop.
            close_group(p.entries, header);
            header = static_cast<int>(p.entries.size());
            RSVHDR h{};
            ScanRsvLine(in.text.substr(std::min<std::size_t>(2, in.text.size())), h);
            p.entries.push_back(FormatRsvHdr(h));
        } else {
            const char* what = p.kind == ClipKind::Members ? "is not a member line" : "is not a reserve line";
            refuse(p, n, line_message(n, what, in.text));
            return p;
        }
    }
    if (p.kind == ClipKind::Groups)
        close_group(p.entries, header);
    return p;
}

int CountPresent(const Document& d, const Pasted& p) {
    const auto names = names_in(d, p.kind);
    int n = 0;
    for (const std::string& e : p.entries)
        n += is_unit_of(p, e) && names.contains(pasted_name(p, e)) ? 1 : 0;
    return n;
}

void SkipPresent(const Document& d, Pasted& p) {
    const auto names = names_in(d, p.kind);
    std::vector<std::string> kept;
    int header = -1;
    bool header_had_members = false;
    auto close = [&] {
        if (header < 0)
            return;
        // A group pasted without members is kept, while one whose members were all skipped goes.
        // Size header + 1 means that nothing follows the header, and header_had_members tells the
        // two cases apart.
        if (header_had_members && kept.size() == static_cast<std::size_t>(header) + 1)
            kept.pop_back(); // every member of the group was skipped
        else
            close_group(kept, header);
        header = -1;
    };
    for (std::string& e : p.entries) {
        if (!is_unit_of(p, e)) {
            close();
            header = static_cast<int>(kept.size());
            header_had_members = false;
            kept.push_back(std::move(e));
            continue;
        }
        header_had_members = true;
        // Names are looked up in the document as it was at the start, not among the pasted
        // entries, so two pasted units that share a new identifier both stay.
        if (!names.contains(pasted_name(p, e)))
            kept.push_back(std::move(e));
    }
    close();
    p.entries = std::move(kept);
}

std::string PresentMessage(int n) {
    return std::to_string(n) + " of the pasted units are already in this scenario.";
}

} // namespace scn
