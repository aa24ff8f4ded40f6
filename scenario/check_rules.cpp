// The checker's rules, each worked out from one entry or from the record and
// the reader's notes, and the text that tells a finding.
#include "scenario/check_rules.h"

#include "scenario/entries.h"
#include "scenario/lines.h"
#include "scenario/saved_line.h"
#include "scenario/scan.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace scn {
namespace {

// What the checker tells of a rule whatever it was found on: the name shown for it and how grave
// it is.
struct RuleInfo {
    const char* name;
    Severity severity;
};

// Indexed by the number of the Rule, so a row must stand at its enumerator's place: a row out of
// order would give two rules each other's name and severity. A missing row would still compile and
// leave the last name null.
constexpr std::array<RuleInfo, kRuleCount> kRules = {{
    {"not-a-scenario", Severity::Error},
    {"split-line", Severity::Error},
    {"unknown-id", Severity::Error},
    {"duplicate-id", Severity::Error},
    {"long-line", Severity::Error},
    {"too-many-objectives", Severity::Error},
    {"dir-loc", Severity::Warning},
    {"position", Severity::Warning},
    {"strength", Severity::Warning},
    {"date-time", Severity::Warning},
    {"high-flags", Severity::Warning},
    {"victory-order", Severity::Warning},
    {"objective-hex", Severity::Warning},
    {"objective-side", Severity::Warning},
    {"long-title", Severity::Warning},
    {"extra-numbers", Severity::Warning},
    {"heading-unit", Severity::Warning},
}};

// Bits 24 to 31. As a signed 32-bit value the mask is negative, which does no harm since it is
// just ANDed with the flags and tested for nonzero.
constexpr std::int32_t kHighFlags = static_cast<std::int32_t>(0xFF000000u);

std::string num(long v) {
    std::string s;
    AppendInt(s, v);
    return s;
}

// A side is a single bit of the low six, so 3 (two bits), 64 and 0 are refused. Zero counts as bad
// on purpose of the rule's text: describe_unit adds a remark for it.
bool is_side(std::int16_t v) {
    return v == 1 || v == 2 || v == 4 || v == 8 || v == 16 || v == 32;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table. February of 1864 gives 29, that of 1863 or
// 1900 gives 28.
int days_in(int month, int year) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year) ? 29 : kDays[month - 1];
}

// The month is tested before days_in is called, and && stops there, so a month of 0 or 13 never
// reaches the table. The year itself has no limits.
bool valid_date(int y, int m, int d) { return m >= 1 && m <= 12 && d >= 1 && d <= days_in(m, y); }
bool valid_time(int h, int m) { return h >= 0 && h <= 23 && m >= 0 && m <= 59; }

// The members go from year down to minute, so comparing two ties compares the moments in time. The
// tuple refers to the members, so it must not outlive its Moment.
struct Moment {
    int y, mo, d, h, mi;
    bool valid() const { return valid_date(y, mo, d) && valid_time(h, mi); }
    auto tie() const { return std::tie(y, mo, d, h, mi); }
};
Moment start_of(const SCNFILE& s) { return {s.year, s.month, s.day, s.hour, s.minute}; }
Moment arrival_of(const RSVHDR& h) { return {h.year, h.month, h.day, h.hour, h.minute}; }

// "07/02/1863 14:30", as the Reserves entries write a date.
std::string moment_text(const Moment& m) {
    std::string out;
    AppendDateTime(out, m.mo, m.d, m.y, m.h, m.mi);
    return out;
}

// Only the pair 0,0 means "not placed"; 0,5 is a good position. Columns and rows count from 0: on
// a map of 50 columns x may be 49 but not 50. Without a map size the upper bounds are not checked.
bool bad_position(const CheckContext& ctx, int x, int y) {
    if ((x == 0 && y == 0) || x < 0 || y < 0)
        return true;
    return ctx.map && (x >= ctx.map->columns || y >= ctx.map->rows);
}

// Words for a position that bad_position has refused with the same context. The cases are told
// apart in the same order as there.
std::string position_text(const CheckContext& ctx, int x, int y) {
    std::string at = num(x) + "," + num(y);
    if (x == 0 && y == 0)
        return "at 0,0: not placed";
    if (x < 0 || y < 0)
        return "at " + at + ": a negative x or y";
    // What is left is a position beyond the map, a case bad_position finds only when there is a
    // map size; that is why ctx.map is used here without a test.
    return "at " + at + ": outside the map of " + num(ctx.map->columns) + " columns and " +
           num(ctx.map->rows) + " rows";
}

const char* kSides = "not one of the six sides 1, 2, 4, 8, 16, 32";
// Begins with a blank because it is appended straight after the identifier.
const char* kHeadingText = " names a heading of the order of battle, not a unit: the element has no type "
                           "and strength of its own";

// The rules of a reserve member. The identifier's answer comes from the caller; the document and
// the id are needed to build the line Save would write.
RuleSet member_rules(const Document& d, EntryId id, std::string_view entry, const OobAnswer& oob) {
    RuleSet r = 0;
    // When no order of battle was asked, nothing is known of the identifier, and it must not be
    // called unknown.
    if (oob.asked && !oob.listed)
        r |= Bit(Rule::UnknownId);
    if (oob.heading)
        r |= Bit(Rule::HeadingUnit);
    std::string scratch;
    // Building the line costs more than the other tests, so it is done only when the entry plus
    // two characters passes the limit. This holds as long as MemberLine adds no more than two
    // characters to an entry; should its format grow, the 2 has to grow with it.
    if (entry.size() + 2 > kMaxLineLength && MemberLine(d, id, entry, scratch).size() > kMaxLineLength)
        r |= Bit(Rule::LongLine);
    return r;
}

// An arrival at the very minute of the start is not early. If either moment is invalid the answer
// is no: a bad start date is found once by RecordFindings, not again at each group.
bool arrives_early(const RSVHDR& h, const SCNFILE& s) {
    Moment a = arrival_of(h), st = start_of(s);
    return a.valid() && st.valid() && a.tie() < st.tie();
}

// The result depends on the scenario's start as well as on the entry, so it goes stale when the
// start changes. An invalid arrival and an early one share one bit; describe_reserve works out
// again which it was.
RuleSet header_rules(std::string_view entry, const SCNFILE& s, const CheckContext& ctx) {
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    RuleSet r = 0;
    if (!arrival_of(h).valid() || arrives_early(h, s))
        r |= Bit(Rule::DateTime);
    if (bad_position(ctx, h.x, h.y))
        r |= Bit(Rule::Position);
    return r;
}

// The name of the first field of header line n (3 to 9).
const char* first_field(int n) {
    for (const HeaderField& f : HeaderFields())
        if (f.line == n)
            return f.key;
    return "";
}

const char* kLineOfHeader[10] = {"", "", "",
                                 "the start date and time, the first turn and the turns",
                                 "the points of infantry, cavalry and artillery",
                                 "three values of the victory conditions",
                                 "the victory thresholds",
                                 "three values of the victory conditions",
                                 "two values of the victory conditions",
                                 "six further values"};

// The line of the file a finding points at, as noted when the file was read; 0 when there is none
// to give. What the key's item means depends on its subject: a line, an index or an entry's id.
int line_of(const Document& d, const Key& k) {
    const ReadNotes& n = d.notes;
    if (!n.read)
        return 0;
    switch (k.subject) {
    case Subject::File:
        if (k.rule == Rule::TooManyObjectives)
            return n.objective_lines.size() >= kMaxObj ? n.objective_lines[kMaxObj - 1] + 1 : 0;
        return k.item ? static_cast<int>(k.item) : std::max(1, n.lines);
    case Subject::Title: return 2;
    case Subject::Date:
    case Subject::Time: return 3;
    case Subject::Victory: return 6;
    case Subject::Objective:
        // The record may by now hold more objectives than were read; those have no line.
        return k.item < n.objective_lines.size() ? n.objective_lines[k.item] : 0;
    case Subject::Unit:
    case Subject::Reserve: return n.line_of(k.item);
    }
    return 0;
}

void describe_file(const Document& d, const Key& k, Finding& f) {
    const ReadNotes& n = d.notes;
    const int line = static_cast<int>(k.item);
    switch (k.rule) {
    case Rule::NotAScenario:
        // RecordFindings uses item 0 for a header that is not complete and 3 to 9 for a header
        // line without a number.
        if (line == 0) {
            f.entry = "file";
            f.message = "the file has " + num(n.lines) + (n.lines == 1 ? " line" : " lines") +
                        ": a scenario has at least nine";
        } else {
            f.entry = first_field(line);
            f.message = "line " + num(line) + " holds no number where a scenario has " +
                        kLineOfHeader[line];
        }
        break;
    case Rule::SplitLine:
        f.entry = "line " + num(line);
        f.message = "line " + num(line) +
                    " is longer than 98 characters: the game and the editor read it as two lines";
        break;
    case Rule::ExtraNumbers:
        f.entry = "line " + num(line);
        f.message = "line " + num(line) +
                    " holds more numbers than the editor keeps: Save drops those after its last field";
        break;
    case Rule::TooManyObjectives:
        f.entry = "objectives";
        // The 20 is written out here while the rule compares with kMaxObj, so the two must be
        // changed together. The same goes for the 98 and the 79 in other messages.
        f.message = "the file has " + num(n.objective_run) +
                    " objective lines: only the first 20 are read, the rest are dropped at Save";
        break;
    default: break;
    }
}

// Done in two steps: rules about the identifier return from the first switch, and the entry is
// parsed into a record just for the others. `uses` is counted by the caller, since a duplicate
// cannot be seen from one entry.
void describe_unit(const Document&, const CheckContext& ctx, const Key& k, std::string_view entry,
                   int uses, Finding& f) {
    const std::string name = ShownName(UnitName(entry));
    // The identifier rules need nothing but the name.
    switch (k.rule) {
    case Rule::UnknownId:
        if (name.empty()) {
            f.message = "the unit has no identifier";
        } else {
            f.message = "unit ";
            f.message += name;
            f.message += " is in neither side of the order of battle";
        }
        return;
    case Rule::DuplicateId:
        f.message = "identifier " + name + " is used " + num(uses) + " times among the units and reserve members";
        return;
    case Rule::HeadingUnit:
        f.message = "unit " + name + kHeadingText;
        return;
    default: break;
    }
    UNITREC u{};
    ParseUnitEntry(entry, u);
    switch (k.rule) {
    case Rule::LongLine:
        f.message = "the line Save writes for unit " + name + " would be " + num(UnitLineLength(entry)) +
                    " characters: more than 98 are read back as two lines";
        break;
    case Rule::DirLoc:
        // One finding covers both fields. With dir 3 and loc 0 both are named; with dir 4 and loc
        // 0 just loc is, because a good dir means that loc must be the bad one.
        if (!is_side(u.dir) && !is_side(u.loc))
            f.message = "unit " + name + ": dir " + num(u.dir) + " and loc " + num(u.loc) + " are " + kSides;
        else
            f.message = "unit " + name + ": " + (is_side(u.dir) ? "loc " + num(u.loc) : "dir " + num(u.dir)) +
                        " is " + kSides;
        // A zero in either field gets this remark, also when the other field holds some other bad
        // value.
        if (u.dir == 0 || u.loc == 0)
            f.message += " (not yet faced or placed)";
        break;
    case Rule::Position: f.message = "unit " + name + " " + position_text(ctx, u.x, u.y); break;
    case Rule::Strength:
        // The strength rule comes from an answer of the order of battle, so `ctx` must still hold
        // that index when the finding is described.
        f.message = "unit " + name + ": strength " + num(u.st) + " differs from " +
                    num(ctx.oob->strength(u.name)) + " in the order of battle";
        break;
    case Rule::HighFlags:
        f.message = "unit " + name + ": flags " + num(u.flags) +
                    " set bits 24-31, which no box of Unit Edit shows";
        break;
    default: break;
    }
}

void describe_reserve(const Document& d, const CheckContext& ctx, const Key& k, std::string_view entry,
                      int uses, Finding& f) {
    // The Reserves list mixes group headers and members, and the two have different rules: a
    // member returns from this block, a header goes on to the arrival rules below.
    if (IsMemberEntry(entry)) {
        const std::string name = ShownName(MemberName(entry));
        std::string scratch;
        switch (k.rule) {
        case Rule::UnknownId:
            f.message = name.empty() ? "the reserve member has no identifier"
                                     : "reserve member " + name + " is in neither side of the order of battle";
            break;
        case Rule::DuplicateId:
            f.message = "identifier " + name + " is used " + num(uses) +
                        " times among the units and reserve members";
            break;
        case Rule::HeadingUnit: f.message = "reserve member " + name + kHeadingText; break;
        case Rule::LongLine:
            // The line is built again to tell its length, so the key's item must be the id of this
            // entry in `d` as it now stands.
            f.message = "the line Save writes for reserve member " + name + " would be " +
                        num(MemberLine(d, k.item, entry, scratch).size()) +
                        " characters: more than 98 are read back as two lines";
            break;
        default: break;
        }
        return;
    }
    RSVHDR h{};
    ParseRsvHdr(entry, h);
    const Moment a = arrival_of(h);
    switch (k.rule) {
    case Rule::DateTime:
        // The order matters: an early arrival is what remains once date and time are both valid.
        // The text is cut by column: of "07/02/1863 14:30" the first 10 characters are the date,
        // and those from 11 on the time.
        if (!valid_date(a.y, a.mo, a.d))
            f.message = "arrival date " + moment_text(a).substr(0, 10) + " is no date";
        else if (!valid_time(a.h, a.mi))
            f.message = "arrival time " + moment_text(a).substr(11) + " is no time";
        else
            f.message = "the group arrives " + moment_text(a) + ", before the scenario starts " +
                        moment_text(start_of(d.scn_file));
        break;
    case Rule::Position: f.message = "the group arrives " + position_text(ctx, h.x, h.y); break;
    default: break;
    }
}

void describe_record(const Document& d, const CheckContext& ctx, const Key& k, Finding& f) {
    const SCNFILE& s = d.scn_file;
    const Moment st = start_of(s);
    switch (k.subject) {
    case Subject::Title:
        f.entry = "title";
        // The record holds the title already cut, so its full length has to come from the reader's
        // notes.
        f.message = "the title had " + num(static_cast<long>(d.notes.title_length)) +
                    " characters: only the first 79 were read";
        break;
    case Subject::Date:
        // Names the field to be mended: 13/05 is put down to the month, 02/30 to the day. The time
        // does the same with hour and minute.
        f.entry = st.mo < 1 || st.mo > 12 ? "month" : "day";
        f.message = "the start date " + moment_text(st).substr(0, 10) + " is no date";
        break;
    case Subject::Time:
        f.entry = st.h < 0 || st.h > 23 ? "hour" : "minute";
        f.message = "the start time " + moment_text(st).substr(11) + " is no time";
        break;
    case Subject::Victory:
        // The item tells the two pairs of thresholds apart: 0 for the defeats, 1 for the
        // victories, as RecordFindings numbers them.
        if (k.item == 0) {
            f.entry = "major_defeat";
            f.message = "the major defeat " + num(s.major_defeat) + " is above the minor defeat " +
                        num(s.minor_defeat);
        } else {
            f.entry = "minor_victory";
            f.message = "the minor victory " + num(s.minor_victory) + " is above the major victory " +
                        num(s.major_victory);
        }
        break;
    case Subject::Objective: {
        // The item is a place in the array, not a lasting id, and is not checked here: the key
        // must come from the record as it now stands, or it may name another objective.
        const OBJECTIVE& o = s.obj[k.item];
        f.entry = FormatObjEntry(o);
        const std::string at = num(o.x) + "," + num(o.y);
        if (k.rule == Rule::Position)
            f.message = "objective " + position_text(ctx, o.x, o.y);
        else if (k.rule == Rule::ObjectiveHex)
            f.message = "another objective is also at " + at;
        else
            f.message = "side " + num(o.side) + " is neither 0 (the Union) nor 1 (the Rebs)";
        break;
    }
    default: break;
    }
}

} // namespace

const char* RuleName(Rule r) { return kRules[static_cast<int>(r)].name; }
Severity RuleSeverity(Rule r) { return kRules[static_cast<int>(r)].severity; }

// Takes one entry of the order of battle into the index. An identifier already there keeps its
// first value, as emplace does not overwrite.
void OobIndex::add(std::string_view oob_entry, bool heading) {
    std::string_view id = MemberName(oob_entry);
    // The strength is the one digit at index 56. An entry of 56 characters or fewer, or one with
    // no digit there, gets -1 for "no strength known", which UnitRules does not compare.
    std::int8_t st = oob_entry.size() > 56 && oob_entry[56] >= '0' && oob_entry[56] <= '9'
                         ? static_cast<std::int8_t>(oob_entry[56] - '0')
                         : std::int8_t{-1};
    if (heading)
        st = kHeading;
    ids_.emplace(std::string(id), st);
}

// The result is -1 for an identifier not listed, for a heading and for an entry without a strength
// digit; the heading mark kHeading must not pass for a strength.
int OobIndex::strength(std::string_view id) const {
    auto it = ids_.find(id);
    return it == ids_.end() || it->second == kHeading ? -1 : it->second;
}

// Turns a value stored by OobIndex::add into an answer. A stored -1 stays -1: listed, but with no
// strength to compare.
OobAnswer ListedAnswer(std::int8_t st) {
    OobAnswer a;
    a.asked = true;
    a.listed = true;
    a.heading = st == OobIndex::kHeading;
    a.strength = a.heading ? -1 : st;
    return a;
}

// Reads "columns,rows". Blanks and tabs may follow, nothing else: "120,80 " is taken, while
// "120,80x", "120" and "0,80" give nullopt.
std::optional<MapSize> ParseMapSize(std::string_view text) {
    FieldScan sc(text);
    std::int32_t c = 0, r = 0;
    if (!sc.dec32(c) || !sc.lit(',') || !sc.dec32(r) || c <= 0 || r <= 0)
        return std::nullopt;
    while (sc.pos < text.size() && (text[sc.pos] == ' ' || text[sc.pos] == '\t'))
        ++sc.pos;
    if (sc.pos != text.size())
        return std::nullopt;
    return MapSize{c, r};
}

// A group header in the Reserves list has no identifier and gives an empty view.
std::string_view IdentOf(List l, std::string_view entry) {
    if (l == List::Units)
        return UnitName(entry);
    return IsMemberEntry(entry) ? MemberName(entry) : std::string_view();
}

// Keeps three cases apart: no order of battle (`asked` false), asked but not found, and found. The
// first must not look like the second, or without an order of battle each unit would be called
// unknown.
OobAnswer AskOob(const CheckContext& ctx, std::string_view id) {
    OobAnswer a;
    if (!ctx.oob)
        return a;
    a.asked = true;
    if (const std::int8_t* st = ctx.oob->find(id))
        return ListedAnswer(*st);
    return a;
}

RuleSet UnitRules(std::string_view entry, const CheckContext& ctx) {
    return UnitRules(entry, ctx, AskOob(ctx, UnitName(entry)));
}

// For a caller that already has the answer for this unit's identifier; the overload above looks it
// up itself.
RuleSet UnitRules(std::string_view entry, const CheckContext& ctx, const OobAnswer& oob) {
    UNITREC u{};
    ParseUnitEntry(entry, u);
    RuleSet r = 0;
    // At most one of these three is set: an identifier that is not listed has no strength to
    // differ from, and neither has a heading. A unit of strength 5 listed with 6 gets the strength
    // rule.
    if (oob.asked && !oob.listed)
        r |= Bit(Rule::UnknownId);
    else if (oob.heading)
        r |= Bit(Rule::HeadingUnit);
    else if (oob.listed && oob.strength >= 0 && oob.strength != u.st)
        r |= Bit(Rule::Strength);
    if (!UnitLineFits(entry))
        r |= Bit(Rule::LongLine);
    if (!is_side(u.dir) || !is_side(u.loc))
        r |= Bit(Rule::DirLoc);
    if (bad_position(ctx, u.x, u.y))
        r |= Bit(Rule::Position);
    if (u.flags & kHighFlags)
        r |= Bit(Rule::HighFlags);
    return r;
}

// A header is judged against the scenario's start, so the order of battle is asked for members
// alone.
RuleSet ReserveRules(const Document& d, EntryId id, std::string_view entry, const CheckContext& ctx) {
    if (!IsMemberEntry(entry))
        return header_rules(entry, d.scn_file, ctx);
    return member_rules(d, id, entry, AskOob(ctx, MemberName(entry)));
}

RuleSet ReserveRules(const Document& d, EntryId id, std::string_view entry, const CheckContext& ctx,
                     const OobAnswer& oob) {
    return IsMemberEntry(entry) ? member_rules(d, id, entry, oob) : header_rules(entry, d.scn_file, ctx);
}

// Stricter than the rule of the same name: a split line also makes this true, though
// RecordFindings reports it under a rule of its own. Extra numbers or too many objectives do not
// count.
bool NotAScenario(const ReadNotes& n) {
    if (!n.read)
        return false;
    if (!n.header_complete || !n.split_lines.empty())
        return true;
    return std::any_of(n.header_numberless + 3, n.header_numberless + 10, [](bool b) { return b; });
}

// Findings from the reader's notes need a file that was read; those from the record are made for
// any document, so a new one is checked too.
std::vector<Key> RecordFindings(const Document& d, const CheckContext& ctx) {
    std::vector<Key> out;
    const ReadNotes& n = d.notes;
    const SCNFILE& s = d.scn_file;
    if (n.read) {
        if (!n.header_complete)
            out.push_back({Rule::NotAScenario, Subject::File, 0});
        for (int line = 3; line <= 9; ++line)
            if (n.header_numberless[line])
                out.push_back({Rule::NotAScenario, Subject::File, static_cast<std::uint64_t>(line)});
        for (int line : n.split_lines)
            out.push_back({Rule::SplitLine, Subject::File, static_cast<std::uint64_t>(line)});
        for (int line : n.extra_lines)
            out.push_back({Rule::ExtraNumbers, Subject::File, static_cast<std::uint64_t>(line)});
        if (n.objective_run > kMaxObj)
            out.push_back({Rule::TooManyObjectives, Subject::File, 0});
        // Until the user changes the title that was cut.
        if (n.title_length > kTitleMax && s.title.size() == kTitleMax)
            out.push_back({Rule::LongTitle, Subject::Title, 0});
    }
    if (!valid_date(s.year, s.month, s.day))
        out.push_back({Rule::DateTime, Subject::Date, 0});
    if (!valid_time(s.hour, s.minute))
        out.push_back({Rule::DateTime, Subject::Time, 0});
    // Equal thresholds are in order, here and for the victories.
    if (s.major_defeat > s.minor_defeat)
        out.push_back({Rule::VictoryOrder, Subject::Victory, 0});
    if (s.minor_victory > s.major_victory)
        out.push_back({Rule::VictoryOrder, Subject::Victory, 1});
    // num_obj may be out of range, and the array must not be read past kMaxObj: a count of -3
    // checks none.
    const int count = std::clamp<int>(s.num_obj, 0, kMaxObj);
    for (int i = 0; i < count; ++i) {
        const OBJECTIVE& o = s.obj[i];
        const auto item = static_cast<std::uint64_t>(i);
        if (bad_position(ctx, o.x, o.y))
            out.push_back({Rule::Position, Subject::Objective, item});
        // Each objective is compared with those before it, up to the first match. Three on one hex
        // thus give two findings, at the second and the third, and the first is not reported.
        for (int j = 0; j < i; ++j)
            if (s.obj[j].x == o.x && s.obj[j].y == o.y) {
                out.push_back({Rule::ObjectiveHex, Subject::Objective, item});
                break;
            }
        if (o.side != 0 && o.side != 1)
            out.push_back({Rule::ObjectiveSide, Subject::Objective, item});
    }
    // Sorted by the order of Key, so the order of the tests above does not show in the result.
    std::sort(out.begin(), out.end());
    return out;
}

Finding Describe(const Document& d, const CheckContext& ctx, const Key& k, std::string_view entry,
                 int uses) {
    Finding f{k, RuleSeverity(k.rule), RuleName(k.rule), {}, {}, 0};
    DescribeInto(d, ctx, k, entry, uses, f);
    return f;
}

// Writes over each part of `f`, so one Finding can serve for many keys. `entry` must not be a view
// of f.entry, which is cleared before it is read. It is used for units and reserves and must be
// the entry the key's item names.
void DescribeInto(const Document& d, const CheckContext& ctx, const Key& k, std::string_view entry,
                  int uses, Finding& f) {
    f.key = k;
    f.severity = RuleSeverity(k.rule);
    f.rule = RuleName(k.rule);
    f.entry.clear();
    f.message.clear();
    f.line = line_of(d, k);
    switch (k.subject) {
    case Subject::File: describe_file(d, k, f); break;
    case Subject::Unit:
        f.entry = entry;
        describe_unit(d, ctx, k, entry, uses, f);
        break;
    case Subject::Reserve:
        f.entry = entry;
        describe_reserve(d, ctx, k, entry, uses, f);
        break;
    default: describe_record(d, ctx, k, f); break;
    }
}

} // namespace scn
