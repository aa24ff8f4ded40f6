// The differences of a document against its state as last read or saved,
// found by the scenario diff as `qmscn diff` finds them, one row per entry,
// kept up to date from the change path: a change of a unit works out again
// only the units of its identifier. No window.
#pragma once

#include "scenario/diff.h"
#include "scenario/document.h"
#include "scenario/liststore.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scn {

// The Units entries of the saved state, kept as the lines Save writes for
// them without their lead and line end (an entry in no form of the writer's
// as it stands), in the order of their identifiers' hashes and, within one
// identifier, in list order: each ends in an LF, and the place of every
// 16th is kept, so that they take less memory than the file's unit lines.
class SavedUnits {
public:
    void take(const pf::ListStore& units);
    void clear();
    // The entries of identifier `id`, in list order, appended to `out`.
    void named(std::string_view id, std::vector<std::string>& out) const;
    int size() const { return count_; }
    std::size_t bytes() const { return chars_.capacity() + starts_.capacity() * sizeof(std::uint32_t); }

private:
    static constexpr int kStep = 16;
    std::string_view kept(int i) const;

    std::string chars_;
    std::vector<std::uint32_t> starts_; // of line 0, 16, 32, ...
    int count_ = 0;
};

// Indexes of the entries of identifier `id` in a Units list kept in its
// order (letters without regard to case), in list order.
void UnitsNamed(const pf::ListStore& units, std::string_view id, std::vector<int>& out);

class ChangeList {
public:
    // Told of the rows that change, after they did.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void inserted(int row, int count) = 0;
        virtual void removed(int row, int count) = 0;
        virtual void retold(int row, int count) = 0;
        virtual void reset() = 0;
    };
    void set_listener(Listener* l) { listener_ = l; }

    // `saved` becomes the saved state, and every row is worked out for
    // `current` against it (none when they are one document).
    void reset(const Document& saved, const Document& current);
    // A change of `current` as the change path tells it. A Units list
    // replaced whole is left to the caller, which calls reset.
    void changed(const Document& current, const DocChange& c);
    void clear();

    // One text per row: the header's, then the units' by identifier, the
    // reserve groups', the objectives'.
    const pf::ListStore& rows() const { return rows_; }
    pf::ListStore& rows() { return rows_; } // to bind a list control that shows them
    int size() const { return rows_.size(); }
    // What row `row` is about: its section, its entry as the diff names it,
    // and which of several units or objectives with that name (1-based; 0
    // when alone).
    struct Target {
        DiffSection section = DiffSection::Header;
        std::string entry;
        int occurrence = 0;
    };
    Target target(int row) const;
    // Memory the saved state takes.
    std::size_t saved_bytes() const;

private:
    enum Part { kHeader, kUnits, kReserves, kObjectives, kParts };
    int start(Part p) const;
    void put_rows(Part p, int at, int old_count, const std::vector<Change>& records);
    void redo_unit(const Document& current, std::string_view id);
    void redo_part(const Document& current, Part p);
    void redo_reserves(const Document& current);
    bool redo_group(const Document& current, const DocChange& c);
    void unit_rows(std::string_view id, int& at, int& count) const;

    Document saved_; // the record and the Reserves entries
    SavedUnits saved_units_;
    pf::ListStore rows_;
    pf::ListStore entries_; // the entry of each row, its tag the occurrence
    int count_[kParts] = {};
    Listener* listener_ = nullptr;
    std::vector<Change> records_; // room kept from one change to the next
    ReservePairing pairing_;      // of the saved and current reserve groups
    std::vector<int> slot_rows_;  // the rows of each slot of pairing_
    bool slots_apart_ = false;    // no row holds records of two slots
};

} // namespace scn
