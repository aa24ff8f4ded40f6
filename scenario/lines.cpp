// The line tables of the scenario file and the scanning and formatting
// that follow them.
#include "scenario/lines.h"

#include <algorithm>
#include <array>

namespace scn {
namespace {

// The lambda captures nothing, so it converts to the plain function pointer in HeaderField, and
// the key is spelled from the member's own name.
#define QM_FIELD(n, j, name) \
    HeaderField { n, j, #name, [](SCNFILE& s) -> std::int16_t& { return s.name; } }
#define QM_TAIL(i) \
    HeaderField { 9, 25 + (i), "hdr_tail", [](SCNFILE& s) -> std::int16_t& { return s.hdr_tail[i]; } }

constexpr HeaderField kHeader[] = {
    QM_FIELD(3, 1, year),          QM_FIELD(3, 2, month),         QM_FIELD(3, 3, day),
    QM_FIELD(3, 4, hour),          QM_FIELD(3, 5, minute),        QM_FIELD(3, 8, first_side),
    QM_FIELD(3, 9, first_phase),   QM_FIELD(3, 6, hdr_extra),     QM_FIELD(3, 7, turns),
    QM_FIELD(4, 10, inf_pts),      QM_FIELD(4, 11, cav_pts),      QM_FIELD(4, 12, art_pts),
    QM_FIELD(5, 13, inf_q),        QM_FIELD(5, 14, cav_q),        QM_FIELD(5, 15, art_q),
    QM_FIELD(6, 16, major_defeat), QM_FIELD(6, 17, minor_defeat), QM_FIELD(6, 18, minor_victory),
    QM_FIELD(6, 19, major_victory),
    QM_FIELD(7, 20, q1a),          QM_FIELD(7, 21, q1b),          QM_FIELD(7, 22, q1c),
    QM_FIELD(8, 23, q2a),          QM_FIELD(8, 24, q2b),
    QM_TAIL(0), QM_TAIL(1), QM_TAIL(2), QM_TAIL(3), QM_TAIL(4), QM_TAIL(5),
};
#undef QM_FIELD
#undef QM_TAIL

// Exactly one of the two member pointers is set in each row; the scanner and the writer test f16
// and otherwise use f32.
constexpr UnitField kUnit[] = {
    {"dir", &UNITREC::dir, nullptr}, {"loc", &UNITREC::loc, nullptr},
    {"st", &UNITREC::st, nullptr},   {"fa", &UNITREC::fa, nullptr},
    {"mv", &UNITREC::mv, nullptr},   {"flags", nullptr, &UNITREC::flags},
    {"x", &UNITREC::x, nullptr},     {"y", &UNITREC::y, nullptr},
};

constexpr RsvField kRsv[] = {
    {"year", &RSVHDR::year}, {"month", &RSVHDR::month}, {"day", &RSVHDR::day},
    {"hour", &RSVHDR::hour}, {"minute", &RSVHDR::minute}, {"prot", &RSVHDR::prot},
    {"x", &RSVHDR::x},       {"y", &RSVHDR::y},           {"count", &RSVHDR::count},
    {"rsv_q", &RSVHDR::rsv_q},
};

constexpr ObjField kObj[] = {
    {"x", &OBJECTIVE::x}, {"y", &OBJECTIVE::y}, {"value", &OBJECTIVE::value},
    {"side", &OBJECTIVE::side},
};

std::array<HeaderField, std::size(kHeader)> json_order() {
    std::array<HeaderField, std::size(kHeader)> out;
    std::copy(std::begin(kHeader), std::end(kHeader), out.begin());
    std::stable_sort(out.begin(), out.end(),
                     [](const HeaderField& a, const HeaderField& b) { return a.json < b.json; });
    return out;
}

// The table's accessors take a mutable record. Callers here only read through the result; writing
// through it to a record that is really const would be undefined.
SCNFILE& mut(const SCNFILE& s) { return const_cast<SCNFILE&>(s); }

} // namespace

std::span<const HeaderField> HeaderFields() { return kHeader; }
std::span<const HeaderField> HeaderFieldsInJsonOrder() {
    // Sorted once, on the first call. Being static, the array outlives every span handed out.
    static const auto order = json_order();
    return order;
}
std::span<const UnitField> UnitFields() { return kUnit; }
std::span<const RsvField> RsvFields() { return kRsv; }
std::span<const ObjField> ObjFields() { return kObj; }

// One scanner runs through all the fields of the line, so each read starts where the one before it
// stopped. A line number without entries in the table reads nothing and returns 0.
int ScanHeaderLine(int n, std::string_view line, SCNFILE& s, bool* extra) {
    FieldScan sc(line);
    int read = 0;
    for (const HeaderField& f : kHeader)
        if (f.line == n)
            read += sc.auto16(f.ref(s));
    // Asked only after the loop, when the scanner stands behind the last field of the line.
    if (extra)
        *extra = sc.number_follows();
    return read;
}

// The identifier has to be taken first, as the numbers are scanned from where it ends. The results
// of the single reads are not passed on: false means only that no further number follows, not that
// every field was read.
bool ScanUnitLine(std::string_view fields, UNITREC& u) {
    FieldScan sc(fields);
    sc.word(u.name);
    for (const UnitField& f : kUnit) {
        if (f.f16)
            sc.auto16(u.*f.f16);
        else
            sc.auto32(u.*f.f32);
    }
    return sc.number_follows();
}

bool ScanRsvLine(std::string_view fields, RSVHDR& h) {
    FieldScan sc(fields);
    for (const RsvField& f : kRsv)
        sc.auto16(h.*f.f);
    return sc.number_follows();
}

bool ScanObjLine(std::string_view fields, OBJECTIVE& o) {
    FieldScan sc(fields);
    for (const ObjField& f : kObj)
        sc.auto16(o.*f.f);
    return sc.number_follows();
}

// "12 abc" gives " abc", its third character being a blank. "  7 1" has a digit there, so its
// leading blanks are stripped and FormatMember builds the entry from "7 1". The size test keeps
// line[2] in range, and a short line of blanks alone goes to FormatMember as empty text.
std::string MemberEntryOf(std::string_view line) {
    if (line.size() > 2 && line[2] == ' ')
        return std::string(line.substr(2));
    std::size_t first = line.find_first_not_of(' ');
    return FormatMember(first == std::string_view::npos ? std::string_view() : line.substr(first));
}

void AppendInt(std::string& out, long v) { AppendNumber(out, v, 0); }

void AppendHeaderLine(std::string& out, int n, const SCNFILE& s) {
    bool first = true;
    for (const HeaderField& f : kHeader) {
        if (f.line != n)
            continue;
        // Blanks stand between the fields only, so a header line starts directly with its first
        // number, unlike the other kinds, which have a leading character.
        if (!first)
            out += ' ';
        first = false;
        AppendInt(out, f.ref(mut(s)));
    }
    out += '\n';
}

void AppendUnitLine(std::string& out, const UNITREC& u) {
    // The identifier is written whole, however long.
    out += kUnitLead;
    // This blank puts the identifier at the third character, where ScanUnitLine's input begins.
    out += ' ';
    out += u.name;
    for (const UnitField& f : kUnit) {
        out += ' ';
        AppendInt(out, f.f16 ? static_cast<long>(u.*f.f16) : static_cast<long>(u.*f.f32));
    }
    out += '\n';
}

// The count is written as the header holds it; no members are counted here.
void AppendRsvLine(std::string& out, const RSVHDR& h) {
    out += kRsvLead;
    for (const RsvField& f : kRsv) {
        out += ' ';
        AppendInt(out, h.*f.f);
    }
    out += '\n';
}

void AppendObjLine(std::string& out, const OBJECTIVE& o) {
    out += kObjLead;
    for (const ObjField& f : kObj) {
        out += ' ';
        AppendInt(out, o.*f.f);
    }
    out += '\n';
}

// Units and reserves are not compared here, only the title, the header fields and the objectives.
bool SameRecord(const SCNFILE& a, const SCNFILE& b) {
    if (a.title != b.title || a.num_obj != b.num_obj)
        return false;
    for (const HeaderField& f : kHeader)
        if (f.ref(mut(a)) != f.ref(mut(b)))
            return false;
    // Both counts are equal by now, so one bounds the two records. The kMaxObj test holds the
    // index down when the count is larger, and slots past the count may differ without making the
    // records unequal.
    for (int i = 0; i < a.num_obj && i < kMaxObj; ++i)
        for (const ObjField& f : kObj)
            if (a.obj[i].*f.f != b.obj[i].*f.f)
                return false;
    return true;
}

} // namespace scn
