// Each kind of line of a scenario file, described once: the fields of the
// header lines 3 to 9, the unit line, the reserve header line and the
// objective line, in file order. The reader, the writer and the JSON dump
// all work from these tables.
#pragma once

#include "scenario/entries.h"
#include "scenario/scnfile.h"
#include "scenario/scan.h"

#include <cstdint>
#include <span>
#include <string>

namespace scn {

// A number of the record: the header line it stands on, its key in the JSON
// dump and the dump's order, and the field it fills.
struct HeaderField {
    int line;            // 3 to 9
    int json;            // place in the dump (title is 0)
    const char* key;     // fields sharing a key form one JSON array
    std::int16_t& (*ref)(SCNFILE&);
};
std::span<const HeaderField> HeaderFields(); // in file order
std::span<const HeaderField> HeaderFieldsInJsonOrder();

// A number of a unit line after the identifier, in file order.
struct UnitField {
    const char* key;
    std::int16_t UNITREC::*f16; // nullptr for the 32-bit flags
    std::int32_t UNITREC::*f32;
};
std::span<const UnitField> UnitFields();

// The numbers of a reserve header line and of an objective line, in file order.
struct RsvField {
    const char* key;
    std::int16_t RSVHDR::*f;
};
std::span<const RsvField> RsvFields();
struct ObjField {
    const char* key;
    std::int16_t OBJECTIVE::*f;
};
std::span<const ObjField> ObjFields();

// The leading character of each kind of line.
constexpr char kUnitLead = '1';
constexpr char kRsvLead = '2';
constexpr char kMemberLead = ' ';
constexpr char kObjLead = '7';

// Scans the numbers of header line `n` into the record ("%i" each); the
// fields past the first that fails keep their values. Returns the number
// of fields read; *extra tells whether a number follows the last field.
int ScanHeaderLine(int n, std::string_view line, SCNFILE& s, bool* extra = nullptr);
// Scans a unit line's fields (from its third character on) into a unit.
// These three return true when a number follows the last field (which the
// editor does not keep: Save drops it).
bool ScanUnitLine(std::string_view fields, UNITREC& u);
bool ScanRsvLine(std::string_view fields, RSVHDR& h);
bool ScanObjLine(std::string_view fields, OBJECTIVE& o);

// The member entry of a member line (without its LF): the line without its
// first two characters when that begins with a blank, else two blanks and
// the line without its leading blanks, so that it always begins with one.
std::string MemberEntryOf(std::string_view line);

// The lines the writer writes, each with its LF.
void AppendHeaderLine(std::string& out, int n, const SCNFILE& s); // n = 3..9
void AppendUnitLine(std::string& out, const UNITREC& u);
void AppendRsvLine(std::string& out, const RSVHDR& h);
void AppendObjLine(std::string& out, const OBJECTIVE& o);

// "%i" of v onto out.
void AppendInt(std::string& out, long v);

// Equality of every field the file holds (objectives up to the count).
bool SameRecord(const SCNFILE& a, const SCNFILE& b);

} // namespace scn
