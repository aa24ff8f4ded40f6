// The text entries of the Units and Reserves lists, and the unit record.
// For each kind of entry (unit, reserve header, member) one parser and one
// formatter, and the one number formatter they share: every part of the
// program that reads or writes an entry text, or a number as an entry
// writes it, goes through these.
#pragma once

#include "scenario/scnfile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// ---- numbers ----------------------------------------------------------------

enum class Fill { Zeros, Blanks };

// A signed decimal of at least `width` characters onto out: as printf's
// "%0<width>li" writes it (zeros after the sign), or with Fill::Blanks as
// "%<width>li" (blanks before the sign). Width 0: as "%li".
void AppendNumber(std::string& out, long v, int width, Fill fill = Fill::Zeros);

// A date and time as a reserve header entry writes them, "%02i/%02i/%04i
// %02d:%02d" of month, day, year, hour and minute.
void AppendDateTime(std::string& out, int month, int day, int year, int hour, int minute);

// Where a field stands in an entry: the bytes [from, to).
struct EntrySpan {
    std::size_t from = 0, to = 0;
};

// ---- unit entry -------------------------------------------------------------

// The fields of a unit entry as every consumer reads them: the identifier is
// the characters up to the first white space (pointing into the entry); then
// dir, loc, st, fa, mv, x "," y and the 32-bit flags, each a decimal number
// after blanks (a leading zero is decimal). Once a field does not convert it
// and every later one read 0.
struct UnitView {
    std::string_view id;
    std::int16_t dir = 0, loc = 0, st = 0, fa = 0, mv = 0, x = 0, y = 0;
    std::int32_t flags = 0;
    int read = 0;                 // fields read, a non-empty identifier counting as one
    std::optional<EntrySpan> hex; // where "x,y" stands, when both were read
};
UnitView ReadUnitEntry(std::string_view entry);
// The same into a unit record (the identifier copied whole); returns the
// number of fields read.
int ParseUnitEntry(std::string_view entry, UNITREC& u);

// "%-10s %02i %02i %02i %02i %02i %02i,%02i %02li" of name, dir, loc, st,
// fa, mv, x, y and flags: a longer name is written whole.
std::string FormatUnitEntry(const UNITREC& u);
void AppendUnitEntry(std::string& out, const UNITREC& u); // the same, onto out

// The entry with its "x,y" written anew as the formatter writes it ("%02i"
// each), every other byte as it was; nullopt when it holds no "x,y".
std::optional<std::string> UnitEntryWithHex(std::string_view entry, long x, long y);

// The identifier of a unit entry: its characters up to the first white
// space, as the entry is read back.
std::string_view UnitName(std::string_view entry);

// ---- reserve header entry ---------------------------------------------------

// Reads month "/" day "/" year, hour ":" minute, x "," y, prot, count and
// rsv_q, each number after blanks, a separator right after its number; the
// fields from the first that does not convert on are 0. Returns the number
// of fields read; *hex (when given) is where "x,y" stands, when both were read.
int ParseRsvHdr(std::string_view entry, RSVHDR& h, std::optional<EntrySpan>* hex = nullptr);

// "%02i/%02i/%04i %02d:%02d %0d,%0d %d %d %d"
std::string FormatRsvHdr(const RSVHDR& h);
void AppendRsvHdr(std::string& out, const RSVHDR& h); // the same, onto out

// The entry with its "x,y" written anew ("%d" each), every other byte as it
// was; nullopt when it holds no "x,y".
std::optional<std::string> RsvHdrWithHex(std::string_view entry, long x, long y);

// ---- reserve member entry ---------------------------------------------------

// Two blanks and the identifier.
std::string FormatMember(std::string_view id);
void AppendMember(std::string& out, std::string_view id); // the same, onto out
// The identifier of a member entry: its first word after the leading blanks.
std::string_view MemberName(std::string_view entry);
// A Reserves entry that begins with a blank is a member; any other a header.
inline bool IsMemberEntry(std::string_view entry) { return !entry.empty() && entry[0] == ' '; }

// ---- objective entry --------------------------------------------------------

// The objective entry of the Objectives dialog's list: "%2i,%2i %3i %s" from
// x, y, value and "Union" (side 0) or "Reb" (any other side).
std::string FormatObjEntry(const OBJECTIVE& o);
// Reads x, y and value as signed decimals after any blanks, then the side
// word: exactly "Union" is side 0, any other word 1. Numbers that do not
// convert are 0; returns the number of fields read (0 to 4).
int ParseObjEntry(std::string_view entry, OBJECTIVE& o);
