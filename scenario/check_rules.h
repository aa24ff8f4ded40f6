// The rules of the scenario checker: what the game or the editor would
// misread or lose (errors) and what is most likely a slip (warnings), each
// worked out from the document, the reader's notes and, for the identifier
// and strength rules, the order of battle. No window.
#pragma once

#include "scenario/document.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scn {

enum class Severity { Error, Warning };

// Errors first, then warnings: the order in which findings are listed.
enum class Rule : std::uint8_t {
    NotAScenario,      // fewer than nine lines, or a line 3 to 9 without a number
    SplitLine,         // a line of the known sections longer than 98 characters
    UnknownId,         // an identifier the order of battle lists for neither side
    DuplicateId,       // an identifier used by more than one unit or member
    LongLine,          // the line Save would write is longer than 98 characters
    TooManyObjectives, // more than 20 objective lines: the rest are dropped
    DirLoc,            // dir or loc not one of the six sides
    Position,          // at 0,0, negative, or outside the map size
    Strength,          // strength differs from the order of battle's
    DateTime,          // no date or time, or an arrival before the start
    HighFlags,         // flag bits 24-31 set
    VictoryOrder,      // victory thresholds out of order
    ObjectiveHex,      // two objectives in one hex
    ObjectiveSide,     // an objective's side neither 0 nor 1
    LongTitle,         // the title was cut when read
    ExtraNumbers,      // a line with a number after its last field: Save drops it
    HeadingUnit,       // a unit or member named after a heading of the order of battle
};
constexpr int kRuleCount = 17;

const char* RuleName(Rule r); // "unknown-id"
Severity RuleSeverity(Rule r);
// A set of rules, bit (1 << rule).
using RuleSet = std::uint32_t;
constexpr RuleSet Bit(Rule r) { return RuleSet{1} << static_cast<int>(r); }

// Hashes std::string keys and std::string_view lookups alike.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The elements of both sides of an order-of-battle listing, by identifier,
// with the strength digit of each (-1 when that place holds no digit), or
// kHeading for an element without a unit's tail (an army, a corps: Add Unit
// takes it with a strength read from a letter of its name, or none).
class OobIndex {
public:
    static constexpr std::int8_t kHeading = -4;
    // One entry of the Order of Battle list; `heading`: its element has no
    // unit's tail. A second element of the same identifier keeps the first
    // one's.
    void add(std::string_view oob_entry, bool heading = false);
    bool has(std::string_view id) const { return ids_.find(id) != ids_.end(); }
    int strength(std::string_view id) const;
    // The element's strength (-1: none), or nothing when it is not listed.
    const std::int8_t* find(std::string_view id) const {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : &it->second;
    }
    std::size_t size() const { return ids_.size(); }
    template <class Fn>
    void each(Fn&& fn) const {
        for (const auto& [id, st] : ids_)
            fn(std::string_view(id), st);
    }

private:
    std::unordered_map<std::string, std::int8_t, TextHash, std::equal_to<>> ids_;
};

struct MapSize {
    int columns = 0, rows = 0;
};
// "COLUMNS,ROWS" as the settings give it; nothing for anything else.
std::optional<MapSize> ParseMapSize(std::string_view text);

// What the rules are checked against besides the document.
struct CheckContext {
    const OobIndex* oob = nullptr; // nullptr: the rules that need it are skipped
    std::optional<MapSize> map;
};

// What a finding is about.
enum class Subject : std::uint8_t {
    File,      // item: a file line (0 for the file as a whole)
    Title,
    Date,      // the scenario's start date
    Time,      // the scenario's start time
    Victory,   // item 0: the defeats, 1: the victories
    Objective, // item: the objective's slot
    Unit,      // item: the entry's id
    Reserve,   // item: the entry's id (a header or a member)
};

// One finding, as little as names it: the rule, its subject and item. Keys
// order findings as they are listed: by rule (errors first), subject, item.
struct Key {
    Rule rule;
    Subject subject;
    std::uint64_t item = 0;
    friend auto operator<=>(const Key&, const Key&) = default;
};

// A finding told in full.
struct Finding {
    Key key;
    Severity severity;
    const char* rule;    // its name
    std::string entry;   // the entry's text, or the field's name
    std::string message;
    int line = 0;        // file line, 0 when not known
};

// What the order of battle says of an identifier.
struct OobAnswer {
    bool asked = false;  // there is an order of battle
    bool listed = false; // it lists the identifier
    int strength = -1;   // the element's strength digit, -1 for none
    bool heading = false; // the element is a heading, no unit
};
// The answer for an element listed with `st` (a strength, -1 or kHeading).
OobAnswer ListedAnswer(std::int8_t st);
OobAnswer AskOob(const CheckContext& ctx, std::string_view id);

// The rules that one entry breaks on its own (not the duplicate rule: that
// needs the other entries). A reserve header is checked against the
// scenario's start in d's record; a member's line may be one kept as read.
// Given `oob`, that answer for the entry's identifier is used.
RuleSet UnitRules(std::string_view entry, const CheckContext& ctx);
RuleSet UnitRules(std::string_view entry, const CheckContext& ctx, const OobAnswer& oob);
RuleSet ReserveRules(const Document& d, EntryId id, std::string_view entry, const CheckContext& ctx);
RuleSet ReserveRules(const Document& d, EntryId id, std::string_view entry, const CheckContext& ctx,
                     const OobAnswer& oob);

// The identifier an entry carries for the identifier rules (a unit's or a
// member's); empty for a reserve header.
std::string_view IdentOf(List l, std::string_view entry);

// The reader found a file that is no scenario: fewer than nine lines, a
// line 3 to 9 without a number (an order-of-battle file opened by mistake),
// or a line of the known sections that it split (Save would turn its
// overflow into lines of their own).
bool NotAScenario(const ReadNotes& n);

// The findings of the record, the objectives and the reader's notes.
std::vector<Key> RecordFindings(const Document& d, const CheckContext& ctx);

// Tells finding `k`. `entry` is the text of its entry (Unit and Reserve
// subjects); `uses` the number of entries that carry its identifier.
Finding Describe(const Document& d, const CheckContext& ctx, const Key& k, std::string_view entry,
                 int uses);
// The same into `f`, whose strings keep their room (for millions of them).
void DescribeInto(const Document& d, const CheckContext& ctx, const Key& k, std::string_view entry,
                  int uses, Finding& f);

} // namespace scn
