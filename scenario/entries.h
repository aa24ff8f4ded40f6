// The text entries of the Units and Reserves lists, and the unit record.
#pragma once

#include "scenario/scnfile.h"

#include <cstdint>
#include <string>
#include <string_view>

struct UNITREC {
    std::string name; // identifier, one word, kept whole
    std::int16_t dir, loc, st, fa, mv;
    std::int32_t flags;
    std::int16_t x, y;
    std::string text; // one list entry
};

struct RSVHDR {
    std::int16_t month, day, year, hour, minute, x, y, prot, count, rsv_q;
};

// Default header text of Add RSV.
inline constexpr const char* kDefaultRsvHdr = "07/01/1863 08:00 00,00 00 00 00";

// A signed decimal as printf's "%0<width>li" writes it, onto out (width 0:
// as "%li").
void AppendNumber(std::string& out, long v, int width);

// "%-10s %02i %02i %02i %02i %02i %02i,%02i %02li"
std::string FormatUnitEntry(const UNITREC& u);
void AppendUnitEntry(std::string& out, const UNITREC& u); // the same, onto out
// Reads a unit entry; fields that do not convert are 0; returns the number
// of fields read (name counts as one).
int ParseUnitEntry(std::string_view entry, UNITREC& u);

// "%02i/%02i/%04i %02d:%02d %0d,%0d %d %d %d"
std::string FormatRsvHdr(const RSVHDR& h);
int ParseRsvHdr(std::string_view entry, RSVHDR& h);

// The objective entry of the Objectives dialog's list: "%2i,%2i %3i %s" from
// x, y, value and "Union" (side 0) or "Reb" (any other side).
std::string FormatObjEntry(const OBJECTIVE& o);

// Two blanks and the identifier.
std::string FormatMember(std::string_view id);

// The identifier of a unit entry: its characters up to the first white
// space, as the entry is read back.
std::string_view UnitName(std::string_view entry);
// The identifier of a member entry: its first word after the leading blanks.
std::string_view MemberName(std::string_view entry);
inline bool IsMemberEntry(std::string_view entry) { return !entry.empty() && entry[0] == ' '; }
