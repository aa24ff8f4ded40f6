// The checker kept up to date from the document's changes: each change is
// checked on its own (the entry it touches, the entries that share its
// identifier, the record), never the whole scenario again. Its findings are
// kept in their listed order with their places, and each one added, removed
// or told anew is reported to a listener by its place.
#pragma once

#include "scenario/check_rules.h"
#include "scenario/flagged_table.h"
#include "scenario/ident_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scn {

class Checker {
public:
    // Told of each change of the findings, after it, with its place in the
    // listed order.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void added(int place, const Key& k) = 0;
        virtual void removed(int place, const Key& k) = 0;
        virtual void retold(int place, const Key& k) = 0; // its text may have changed
        virtual void reset() = 0;                        // everything was worked out again
    };

    Checker();
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    void set_listener(Listener* l) { listener_ = l; }
    // The order of battle (nullptr: none) and the map size; the index must
    // outlive its use. Takes effect at the next check_all().
    void set_context(const CheckContext& ctx) { ctx_ = ctx; }
    const CheckContext& context() const { return ctx_; }

    // Tells how far a check_all() is (the share done, 0 to 1) between its
    // steps; returning false stops it.
    using Step = std::function<bool(double done)>;
    // Every finding of `d` worked out again. False when `step` stopped
    // it: then there are no findings, as after clear(), and the listener
    // is not told.
    bool check_all(const Document& d, const Step& step = {});
    // Brings the findings up to date with one change of `d`.
    void changed(const Document& d, const DocChange& c);
    void clear();   // no findings; the tables keep their room for the next check_all()
    void release(); // no findings, and the tables' room given back

    int size() const;
    Key at(int place) const;
    int place_of(const Key& k) const; // -1 when there is no such finding
    // Every finding in the listed order.
    void each(const std::function<void(const Key&)>& fn) const;
    int errors() const { return errors_; }
    int warnings() const { return size() - errors_; }
    // Finding `k` (one of this checker's) told in full.
    Finding describe(const Document& d, const Key& k) const;
    void describe(const Document& d, const Key& k, Finding& f) const; // into f, keeping its strings' room

private:
    struct Order;
    using Use = IdentTable::Use;
    using Group = IdentTable::Group; // the entries that carry one identifier
    // What check_all() finds for an entry that carries an identifier: its
    // place (units, then reserves, each in list order), how many entries
    // carry the identifier, and its strength in the order of battle or one
    // of the marks below.
    static constexpr std::int8_t kUnlisted = -2; // not in the order of battle
    static constexpr std::int8_t kUnasked = -3;  // there is no order of battle
    struct Match {
        std::uint32_t place;
        std::int32_t uses;
        std::int8_t oob;
    };
    // In the order of their places.
    // Empty when `step` stopped it.
    pf::BigVector<Match> match_all(const Document& d, const Step& step, bool& stopped);

    void add(const Key& k);
    void remove(const Key& k);
    void retell(const Key& k);
    void set_rules(List l, EntryId id, std::string_view text, RuleSet rules);
    void entry_in(const Document& d, List l, EntryId id, std::string_view text);
    void entry_out(List l, EntryId id, std::string_view text);
    void gain_duplicate(const Document& d, const Use& u, std::string_view ident);
    void record_changed(const Document& d, bool start_changed);
    void recheck_arrivals(const Document& d);
    RuleSet own_rules(const Document& d, List l, EntryId id, std::string_view text) const;
    int uses(std::string_view ident) const;

    std::unique_ptr<Order> order_;
    CheckContext ctx_;
    Listener* listener_ = nullptr;
    FlaggedTable flagged_; // entries with findings
    IdentTable groups_; // each identifier and the entries that carry it
    std::vector<Key> record_;                        // findings of the record and the notes
    int errors_ = 0;
};

} // namespace scn
