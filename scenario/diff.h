// Differences between two scenarios as the editor reads them, as a list of
// change records. No window.
//
// How to use it:
// - Two files: read each into a Version (ReadVersion: the reader's document
//   and the lines Save copies), then DiffVersions(a, b). The records come in
//   file order of the sections (header, units, reserves, objectives, the
//   lines after them), the same on every run; DescribeChange gives the line
//   `qmscn diff` prints for the records of one entry, and
//   ScenarioDiff::unified the text diff of the later lines.
// - The editor against the state last read or saved: keep that Version and
//   a UnitIndex of its Units (built once, 8 bytes an entry). DiffUnits(saved,
//   current) gives the units' records once (a walk of both lists side by
//   side; a list edited in place out of text order is matched by hashes).
//   A change of the Units list then touches the identifiers of its old and
//   new text (UnitIdentifier): for each, DiffUnitGroup(id, saved entries of
//   id, current entries of id) gives every record of that identifier, in
//   place of the ones before; the saved entries come from UnitIndex::named
//   (O(log n + k)), the current ones in the current list's order (an index
//   of the current list by identifier, kept from the change path, finds
//   them). The header and the objectives are small: DiffHeader and
//   DiffObjectives diff them whole. DiffReserves with a ReservePairing
//   keeps the pairing of the groups; a change of one group then goes to
//   ReserveGroupEdited, and DiffReserveGroup gives that group's records in
//   place of the ones before (else DiffReserves again). The later
//   lines do not change in the editor. Records of a document that was not
//   read from a file carry no lines; those of one read carry the lines its
//   entries were read from.
#pragma once

#include "scenario/document.h"
#include "scenario/reserve_groups.h"
#include "scenario/writer.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scn {

enum class DiffSection { Header, Units, Reserves, Objectives, Later };
enum class DiffKind { Added, Removed, Moved, Changed };

const char* SectionName(DiffSection s); // "header", "units", ...
const char* KindName(DiffKind k);       // "added", "removed", "moved", "changed"

// One difference. `entry` names what changed: the unit's identifier, the
// group (the identifier of its first member both sides share, else its
// header entry), the objective's hex "x,y"; empty for the header and the
// later lines. `field` is the field's name (empty when a whole entry or line
// is added or removed). Lines are the file lines of A and B (0: none).
struct Change {
    DiffSection section = DiffSection::Header;
    DiffKind kind = DiffKind::Changed;
    std::string entry;
    std::string field;
    std::string old_value, new_value;
    int line_a = 0, line_b = 0;
    int occurrence = 0; // k of the k-th unit or objective of one identifier or hex when several share it (1-based), else 0
};

// A scenario as read: the document and the lines Save copies from its file.
struct Version {
    Document doc;
    CopiedLines copied;
};

// Reads `in` as Open does into v.doc (a new scenario's defaults first),
// then `again` (the same file from its start) for the copied lines. False on
// a read error.
bool ReadVersion(LineSource& in, LineSource& again, Version& v);

struct ScenarioDiff {
    std::vector<Change> changes;
    // The later lines as a unified text diff, hunk by hunk ("@@ -l,n +l,n @@"
    // with file lines, then " ", "-" and "+" lines, three lines of context).
    std::vector<std::string> unified;
};

ScenarioDiff DiffVersions(const Version& a, const Version& b);

// The sections one at a time, appended to `out`.
void DiffHeader(const Document& a, const Document& b, std::vector<Change>& out);
void DiffUnits(const Document& a, const Document& b, std::vector<Change>& out);
void DiffReserves(const Document& a, const Document& b, std::vector<Change>& out);
void DiffObjectives(const Document& a, const Document& b, std::vector<Change>& out);

// The pairing of the reserve groups of a (which does not change) and b,
// kept so that an edit of one group of b works out again only the groups
// whose pairing it can concern: those that share a member identifier with
// the group as it was or is, directly or through others. The groups of one
// such set are paired among themselves exactly as MatchGroups pairs them
// among all, so the set is paired again alone.
struct ReservePairing {
    std::vector<ReserveGroup> a;     // a's groups (texts in a's list)
    std::vector<int> b_start;        // b's groups: the first entry of each
    std::vector<int> b_members;      // and its number of members
    bool b_lead = false;             // b's first group has no header
    std::vector<int> match, from_b;  // a -> b and b -> a (-1: none)
    std::unordered_map<std::string, std::vector<int>> a_holders, b_holders; // identifier -> groups, once a member
    // The records of b's group j come after its slot_own[j] - slot_begin[j]
    // records of groups only a has; slot j + 1 begins at slot_end[j]. The
    // last slot (b.size()) holds the groups only a has after all others.
    std::vector<std::size_t> slot_begin, slot_own;
};
// DiffReserves, keeping the pairing and where each slot's records stand in
// `out` (from its size on entry).
void DiffReserves(const Document& a, const Document& b, std::vector<Change>& out, ReservePairing& keep);
// The change `c` of b's Reserves list taken into `p`: the group it is in is
// `group`. False when the change adds or removes a group, concerns a group
// without members, or the groups it can concern are many or paired anew;
// `p` is then to be worked out whole.
bool ReserveGroupEdited(const Document& a, const Document& b, ReservePairing& p, const DocChange& c, int& group);
// The records of b's group j alone (no group only a has), as DiffReserves
// gives them.
void DiffReserveGroup(const Document& a, const Document& b, const ReservePairing& p, int j, std::vector<Change>& out);

// One unit entry of a side: its text and file line (0: none).
struct UnitAt {
    std::string_view text;
    int line = 0;
};
// Every record of identifier `id`, whose units are `a` and `b` in list order:
// the k-th of a is matched with the k-th of b. Appended to `out`.
void DiffUnitGroup(std::string_view id, std::span<const UnitAt> a, std::span<const UnitAt> b,
                   std::vector<Change>& out);

// The Units entries of a list that does not change, by identifier.
class UnitIndex {
public:
    explicit UnitIndex(const pf::ListStore& units);
    // Indexes of the entries of identifier `id`, in list order.
    std::vector<int> named(std::string_view id) const;
    std::size_t size() const { return keys_.size(); }

private:
    const pf::ListStore* units_;
    std::vector<std::uint64_t> keys_; // hash of the identifier << 32 | index, sorted
};

// The line of the records of one entry: "unit 1.4.2 moved 15,14 -> 16,14,
// st 5 -> 4", "turns 12 -> 14", "objective 20,15 added: value 100, side 0".
// `changes` are the consecutive records of one entry (as DiffVersions gives
// them); later-line records have no line of their own (see unified).
std::string DescribeChanges(std::span<const Change> changes);
// How many records from `from` on belong to the entry of changes[from].
std::size_t EntryRecords(std::span<const Change> changes, std::size_t from);

// The identifier of a unit or member entry, as the matching takes it.
std::string_view UnitIdentifier(std::string_view entry);

} // namespace scn
