#include "scenario/unit_runs.h"

#include "scenario/entries.h"
#include "scenario/kept_unit_lines.h"
#include "scenario/lines.h"
#include "os/parts.h"

#include <algorithm>
#include <bit>

namespace scn {
namespace {

constexpr std::size_t kBatchLines = std::size_t(1) << 15;
constexpr int kBlock = pf::ListStore::kBlock;
// Entries of the merge a thread takes at least.
constexpr std::size_t kPartEntries = std::size_t(1) << 15;

std::string_view piece(const std::string& chars, const std::vector<std::uint32_t>& ends, std::size_t i) {
    const std::uint32_t b = i == 0 ? 0 : ends[i - 1];
    return std::string_view(chars).substr(b, ends[i] - b);
}

// The unit entry of a unit line, appended to `out`; `u` is kept between
// lines so that no line costs an allocation. The fields are read from the
// third character. True when a number follows the last field.
bool unit_entry_of(std::string_view line, UNITREC& u, std::string& out) {
    // The form Save writes has nothing after its last field.
    if (AppendEntryOfUnitLine(out, line))
        return false;
    u.dir = u.loc = u.st = u.fa = u.mv = u.x = u.y = 0;
    u.flags = 0;
    u.name.clear();
    const bool extra = ScanUnitLine(line.substr(std::min<std::size_t>(2, line.size())), u);
    AppendUnitEntry(out, u);
    return extra;
}

// The entries of the run's lines, sorted by text and then by file order;
// the lines are freed first.
void make_run(UnitRuns::Run& run) {
    UnitRuns::Batch in = std::move(run.input);
    const std::size_t n = in.ends.size();
    std::string texts;
    texts.reserve(in.chars.size() + n * 8);
    std::vector<std::uint32_t> ends(n);
    struct Key {
        std::uint64_t hi, lo; // bytes 0-7 and 8-15, folded
        std::uint32_t at;     // place in the batch: grows in file order
    };
    std::vector<Key> keys(n);
    UNITREC u{};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = texts.size();
        if (unit_entry_of(piece(in.chars, in.ends, i), u, texts))
            run.extra_lines.push_back(in.lines[i]);
        const std::string_view entry = std::string_view(texts).substr(from);
        keys[i] = {pf::nocase_word(entry, 0), pf::nocase_word(entry, 8), static_cast<std::uint32_t>(i)};
        ends[i] = static_cast<std::uint32_t>(texts.size());
    }
    std::string().swap(in.chars); // an assignment would keep the room
    std::vector<std::uint32_t>().swap(in.ends);
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.hi != b.hi)
            return a.hi < b.hi;
        if (a.lo != b.lo)
            return a.lo < b.lo;
        const int c = pf::compare_nocase(piece(texts, ends, a.at), piece(texts, ends, b.at));
        return c != 0 ? c < 0 : a.at < b.at;
    });
    // Cut into blocks of the list's size as it is copied in sorted order.
    run.blocks.resize((n + kBlock - 1) / kBlock);
    for (std::size_t k = 0; k < n; k += kBlock) {
        UnitRuns::Block& b = run.blocks[k / kBlock];
        const std::size_t m = std::min<std::size_t>(kBlock, n - k);
        std::size_t size = 0;
        for (std::size_t i = k; i < k + m; ++i)
            size += piece(texts, ends, keys[i].at).size();
        b.chars.reserve(size);
        b.ends.reserve(m);
        b.lines.reserve(m);
        for (std::size_t i = k; i < k + m; ++i) {
            b.chars += piece(texts, ends, keys[i].at);
            b.ends.push_back(static_cast<std::uint32_t>(b.chars.size()));
            b.lines.push_back(in.lines[keys[i].at]);
        }
    }
}

std::size_t run_size(const UnitRuns::Run& run) {
    return run.blocks.empty() ? 0 : (run.blocks.size() - 1) * kBlock + run.blocks.back().ends.size();
}

// Entry `at` of a run.
std::string_view text_at(const UnitRuns::Run& run, std::size_t at) {
    const UnitRuns::Block& b = run.blocks[at / kBlock];
    return piece(b.chars, b.ends, at % kBlock);
}

// The order of the list: texts without regard to case.
bool text_before(std::string_view a, std::string_view b) {
    const std::uint64_t ah = pf::nocase_word(a, 0), bh = pf::nocase_word(b, 0);
    if (ah != bh)
        return ah < bh;
    const std::uint64_t al = pf::nocase_word(a, 8), bl = pf::nocase_word(b, 8);
    if (al != bl)
        return al < bl;
    return pf::compare_nocase(a, b) < 0;
}

// The next entry of one run, with its key; done once the run is passed.
struct Head {
    std::uint64_t hi = 0, lo = 0;
    std::string_view text;
    bool done = true;
};

// True when the head of run `a` goes before that of run `b`. Equal texts go
// in the order of their runs, which is file order; a run passed goes last.
bool before(const std::vector<Head>& heads, std::size_t a, std::size_t b) {
    const Head& x = heads[a];
    const Head& y = heads[b];
    if (x.done || y.done)
        return !x.done || (y.done && a < b);
    if (x.hi != y.hi)
        return x.hi < y.hi;
    if (x.lo != y.lo)
        return x.lo < y.lo;
    const int c = pf::compare_nocase(x.text, y.text);
    return c != 0 ? c < 0 : a < b;
}

// A tournament over the heads of the runs: each inner node keeps the run
// that lost there, node 0 the overall first, so that taking an entry costs
// one compare per level.
class Tournament {
public:
    explicit Tournament(const std::vector<Head>& heads) : heads_(heads), leaves_(heads.size()), node_(leaves_) {
        std::vector<std::size_t> won(2 * leaves_);
        for (std::size_t i = 0; i < leaves_; ++i)
            won[leaves_ + i] = i;
        for (std::size_t n = leaves_ - 1; n >= 1; --n) {
            const std::size_t a = won[2 * n], b = won[2 * n + 1];
            const bool a_first = before(heads_, a, b);
            won[n] = a_first ? a : b;
            node_[n] = a_first ? b : a;
        }
        node_[0] = won[1];
    }
    std::size_t first() const { return node_[0]; }
    // The first run's head has changed: it plays its way up again.
    void replay() {
        std::size_t run = node_[0];
        for (std::size_t n = (leaves_ + run) / 2; n >= 1; n /= 2)
            if (before(heads_, node_[n], run))
                std::swap(node_[n], run);
        node_[0] = run;
    }

private:
    const std::vector<Head>& heads_;
    std::size_t leaves_; // a power of two
    std::vector<std::size_t> node_;
};

// Where each part of the merge begins in each run: the parts take the
// entries by key ranges, so that the parts, merged one after another, are
// the whole merge. Each range's first key is taken from entries sampled
// evenly from every run; a run is cut before its first entry that does not
// sort before that key, so texts that compare equal stay in one part, in
// the order of their runs. cut[r][p] is run r's first entry of part p, and
// cut[r][parts] its size.
std::vector<std::vector<std::size_t>> part_cuts(const std::vector<std::unique_ptr<UnitRuns::Run>>& runs,
                                                int parts) {
    std::vector<std::vector<std::size_t>> cut(runs.size(), std::vector<std::size_t>(parts + 1, 0));
    std::vector<std::string_view> samples;
    const std::size_t per_run = 16 * static_cast<std::size_t>(parts);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::size_t n = run_size(*runs[r]);
        cut[r][parts] = n;
        for (std::size_t k = 0; k < per_run && n > 0; ++k)
            samples.push_back(text_at(*runs[r], k * n / per_run));
    }
    std::sort(samples.begin(), samples.end(), text_before);
    for (int p = 1; p < parts; ++p) {
        const std::string_view first = samples[samples.size() * p / parts];
        for (std::size_t r = 0; r < runs.size(); ++r) {
            std::size_t lo = cut[r][p - 1], hi = cut[r][parts];
            while (lo < hi) {
                const std::size_t mid = lo + (hi - lo) / 2;
                if (text_before(text_at(*runs[r], mid), first))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            cut[r][p] = lo;
        }
    }
    return cut;
}

// Merges part p of the runs into `out`: its entries are tagged from
// `first_tag` on and their file lines go to lines[0...]. A run's block is
// freed once the part has passed it and stored what it took from it, when
// the block lies wholly in this part (others are freed with their runs).
void merge_part(std::vector<std::unique_ptr<UnitRuns::Run>>& runs, const std::vector<std::vector<std::size_t>>& cut,
                int p, std::uint64_t first_tag, int* lines, pf::ListStore& out) {
    std::vector<std::size_t> at(runs.size()), end(runs.size());
    std::vector<Head> heads(std::bit_ceil(std::max<std::size_t>(runs.size(), 1)));
    auto load = [&](std::size_t r) {
        Head& h = heads[r];
        h.done = at[r] == end[r];
        if (h.done)
            return;
        h.text = text_at(*runs[r], at[r]);
        h.hi = pf::nocase_word(h.text, 0);
        h.lo = pf::nocase_word(h.text, 8);
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        at[r] = cut[r][static_cast<std::size_t>(p)];
        end[r] = cut[r][static_cast<std::size_t>(p) + 1];
        load(r);
    }
    Tournament order(heads);

    std::string_view texts[kBlock];
    std::uint64_t tags[kBlock];
    int n = 0;
    std::uint64_t taken = 0;
    std::vector<UnitRuns::Block*> passed;
    auto store_taken = [&] {
        out.append_block(texts, tags, n);
        n = 0;
        for (UnitRuns::Block* b : passed) {
            UnitRuns::Block gone;
            std::swap(*b, gone); // frees the room too, which an assignment would keep
        }
        passed.clear();
    };
    for (std::size_t r = order.first(); !heads[r].done; r = order.first()) {
        UnitRuns::Run& run = *runs[r];
        const std::size_t i = at[r]++;
        UnitRuns::Block& blk = run.blocks[i / kBlock];
        texts[n] = heads[r].text;
        tags[n++] = first_tag + taken;
        lines[taken++] = blk.lines[i % kBlock];
        const std::size_t block_start = i / kBlock * kBlock;
        if ((at[r] % kBlock == 0 || at[r] == cut[r].back()) && block_start >= cut[r][static_cast<std::size_t>(p)])
            passed.push_back(&blk);
        if (n == kBlock)
            store_taken();
        load(r);
        order.replay();
    }
    store_taken();
}

} // namespace

void UnitRuns::add(std::string_view line, int line_no) {
    batch_.chars.append(line);
    batch_.ends.push_back(static_cast<std::uint32_t>(batch_.chars.size()));
    batch_.lines.push_back(line_no);
    if (batch_.lines.size() == kBatchLines)
        hand_over();
}

// The batch becomes a run, sorted and cut into blocks on a thread of its own.
void UnitRuns::hand_over() {
    runs_.push_back(std::make_unique<Run>());
    Run* run = runs_.back().get();
    run->input = std::move(batch_);
    batch_ = Batch{};
    making_.add([run](int) { make_run(*run); }, [](int) {});
}

void UnitRuns::put_into(pf::ListStore& store, std::uint64_t first_tag, std::vector<int>& entry_lines,
                        std::vector<int>* extra) {
    // A section of one batch is sorted here; the last batch of a longer one
    // goes to a thread of its own like the others.
    if (!batch_.lines.empty() && runs_.empty()) {
        runs_.push_back(std::make_unique<Run>());
        runs_.back()->input = std::move(batch_);
        batch_ = Batch{};
        make_run(*runs_.back());
    } else if (!batch_.lines.empty()) {
        hand_over();
    }
    making_.finish();
    if (extra)
        for (const std::unique_ptr<Run>& r : runs_)
            extra->insert(extra->end(), r->extra_lines.begin(), r->extra_lines.end());

    // The merge, in parts by key ranges on threads of their own; a short
    // section stays on this thread.
    std::size_t total = 0;
    for (const std::unique_ptr<Run>& r : runs_)
        total += run_size(*r);
    const int parts = std::clamp<int>(static_cast<int>(total / kPartEntries), 1, pf::part_threads());
    const std::vector<std::vector<std::size_t>> cut = part_cuts(runs_, parts);
    std::vector<std::size_t> offset(static_cast<std::size_t>(parts) + 1, 0);
    for (int p = 1; p <= parts; ++p)
        for (const std::vector<std::size_t>& c : cut)
            offset[static_cast<std::size_t>(p)] += c[static_cast<std::size_t>(p)];
    const std::size_t base = entry_lines.size();
    entry_lines.resize(base + total);
    std::vector<pf::ListStore> merged(static_cast<std::size_t>(parts));
    pf::run_parts(parts, [&](int p) {
        const std::size_t from = offset[static_cast<std::size_t>(p)];
        merge_part(runs_, cut, p, first_tag + from, entry_lines.data() + base + from,
                   merged[static_cast<std::size_t>(p)]);
    });
    runs_.clear();
    const bool fill = store.size() == 0;
    for (pf::ListStore& part : merged) {
        if (fill)
            store.append_list(std::move(part));
        else
            part.each([&](int, std::string_view text, std::uint64_t tag) { store.insert_sorted(text, tag); });
    }
}

} // namespace scn
