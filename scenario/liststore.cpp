#include "scenario/liststore.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace pf {

namespace {

// n (at most eight) bytes from p, the rest zero, as a big-endian number:
// numbers of such words order as their bytes do.
std::uint64_t load_be(const char* p, std::size_t n) {
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
}

// The eight bytes of w with 'A' to 'Z' folded to 'a' to 'z'. A byte is a
// capital when its high bit is clear and its low seven bits lie in 0x41 to
// 0x5a; adding 0x3f and 0x25 to the low seven bits sets their high bit at
// 0x41 and at 0x5b, without a carry into the next byte.
std::uint64_t fold(std::uint64_t w) {
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7f, kHigh = 0x8080808080808080;
    const std::uint64_t low = w & kLow7;
    const std::uint64_t capital = (low + 0x3f3f3f3f3f3f3f3f) & ~(low + 0x2525252525252525) & ~w & kHigh;
    return w | capital >> 2; // 0x80 >> 2 is the 0x20 that makes a capital small
}

} // namespace

// Eight bytes at a time: words that differ after folding decide by their
// first differing byte, which big-endian order compares first.
int compare_nocase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; i += 8) {
        const std::size_t k = std::min<std::size_t>(8, n - i);
        const std::uint64_t x = fold(load_be(a.data() + i, k)), y = fold(load_be(b.data() + i, k));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Tags that ran on from the first are written out before any change moves them.
void ListStore::Block::own_tags() {
    if (!run) return;
    tags.resize(ends.size());
    for (std::size_t k = 0; k < tags.size(); ++k) tags[k] = first_tag + k;
    run = false;
}

void ListStore::Block::insert(int i, std::string_view s, std::uint64_t tag) {
    own_tags();
    if (i == count()) {
        // Appending: room for a full block of texts like this one at once,
        // instead of growing step by step.
        if (ends.empty()) {
            chars.reserve(s.size() * kMaxBlock);
            ends.reserve(kMaxBlock);
            tags.reserve(kMaxBlock);
        }
        chars.append(s);
        ends.push_back(static_cast<std::uint32_t>(chars.size()));
        tags.push_back(tag);
        return;
    }
    std::uint32_t off = i == 0 ? 0 : ends[i - 1];
    chars.insert(off, s);
    ends.insert(ends.begin() + i, off + static_cast<std::uint32_t>(s.size()));
    tags.insert(tags.begin() + i, tag);
    for (std::size_t k = i + 1; k < ends.size(); ++k) ends[k] += static_cast<std::uint32_t>(s.size());
}

void ListStore::Block::erase(int i) {
    own_tags();
    std::uint32_t off = i == 0 ? 0 : ends[i - 1];
    std::uint32_t len = ends[i] - off;
    chars.erase(off, len);
    ends.erase(ends.begin() + i);
    tags.erase(tags.begin() + i);
    for (std::size_t k = i; k < ends.size(); ++k) ends[k] -= len;
}

void ListStore::Block::replace(int i, std::string_view s) {
    std::uint32_t off = i == 0 ? 0 : ends[i - 1];
    std::uint32_t len = ends[i] - off;
    chars.replace(off, len, s);
    const std::int64_t delta = static_cast<std::int64_t>(s.size()) - len;
    for (std::size_t k = i; k < ends.size(); ++k)
        ends[k] = static_cast<std::uint32_t>(ends[k] + delta);
}

std::uint64_t nocase_word(std::string_view text, std::size_t from) {
    if (from >= text.size()) return 0;
    return fold(load_be(text.data() + from, std::min<std::size_t>(8, text.size() - from)));
}

ListStore::Key ListStore::key_of(std::string_view text) { return {nocase_word(text, 0), nocase_word(text, 8)}; }

void ListStore::refresh_key(int block) {
    const Block& b = *blocks_[block];
    last_key_[block] = b.count() ? key_of(b.text(b.count() - 1)) : Key{};
}

std::string_view ListStore::last_text() const {
    const Block& b = *blocks_.back();
    return b.text(b.count() - 1);
}

void ListStore::fen_add(int block, int delta) {
    count_[block] += delta;
    for (int i = block + 1; i < static_cast<int>(fen_.size()); i += i & -i) fen_[i] += delta;
}

// Adds the node of a new, empty last block: it covers the blocks
// (i - lowbit(i), i], of which only the new one is not counted yet.
void ListStore::fen_push_empty() {
    count_.push_back(0);
    int i = static_cast<int>(fen_.size());
    fen_.push_back(0);
    fen_[i] = block_start(i - 1) - block_start(i - (i & -i));
}

void ListStore::rebuild_fenwick() {
    fen_.assign(count_.size() + 1, 0);
    for (std::size_t b = 0; b < count_.size(); ++b) {
        int i = static_cast<int>(b) + 1;
        fen_[i] += count_[b];
        int parent = i + (i & -i);
        if (parent < static_cast<int>(fen_.size())) fen_[parent] += fen_[i];
    }
}

int ListStore::block_start(int block) const {
    int sum = 0;
    for (int i = block; i > 0; i -= i & -i) sum += fen_[i];
    return sum;
}

void ListStore::locate(int index, int& block, int& pos) const {
    // Fenwick descent: the last block whose start is <= index.
    int b = 0, rest = index;
    int step = 1;
    while (step * 2 < static_cast<int>(fen_.size())) step *= 2;
    for (; step > 0; step /= 2) {
        int next = b + step;
        if (next < static_cast<int>(fen_.size()) && fen_[next] <= rest) {
            b = next;
            rest -= fen_[next];
        }
    }
    block = b;
    pos = rest;
}

std::string_view ListStore::at(int index) const {
    int b, p;
    locate(index, b, p);
    return blocks_[b]->text(p);
}

void ListStore::insert_into(int block, int pos, std::string_view text, std::uint64_t tag) {
    // Appending past a full last block starts a new one, so a list filled
    // in order keeps its blocks full instead of splitting them in halves.
    if (block == static_cast<int>(blocks_.size()) - 1 && pos == kMaxBlock &&
        blocks_[block]->count() == kMaxBlock) {
        Block& full = *blocks_[block];
        full.chars.shrink_to_fit();
        full.ends.shrink_to_fit();
        full.tags.shrink_to_fit();
        blocks_.push_back(std::make_unique<Block>());
        last_key_.emplace_back();
        fen_push_empty();
        ++block;
        pos = 0;
    }
    Block& blk = *blocks_[block];
    blk.insert(pos, text, tag);
    ++size_;
    if (blk.count() <= kMaxBlock) {
        if (pos == blk.count() - 1) refresh_key(block);
        fen_add(block, 1);
        return;
    }
    split(block);
}

// Splits an overfull block in two halves.
void ListStore::split(int block) {
    Block& full = *blocks_[block];
    int half = full.count() / 2;
    auto tail = std::make_unique<Block>();
    std::uint32_t cut = full.ends[half - 1];
    tail->chars.assign(full.chars, cut, std::string::npos);
    tail->ends.reserve(full.ends.size() - half);
    for (std::size_t k = half; k < full.ends.size(); ++k) tail->ends.push_back(full.ends[k] - cut);
    tail->tags.assign(full.tags.begin() + half, full.tags.end());
    full.chars.resize(cut);
    full.ends.resize(half);
    full.tags.resize(half);
    full.chars.shrink_to_fit();
    full.ends.shrink_to_fit();
    full.tags.shrink_to_fit();
    count_[block] = half;
    count_.insert(count_.begin() + block + 1, tail->count());
    blocks_.insert(blocks_.begin() + block + 1, std::move(tail));
    last_key_.insert(last_key_.begin() + block + 1, Key{});
    refresh_key(block);
    refresh_key(block + 1);
    rebuild_fenwick();
}

std::uint64_t ListStore::tag(int index) const {
    int b, p;
    locate(index, b, p);
    return blocks_[b]->tag(p);
}

void ListStore::replace(int index, std::string_view text) {
    int b, p;
    locate(index, b, p);
    blocks_[b]->replace(p, text);
    if (p == blocks_[b]->count() - 1) refresh_key(b);
}

int ListStore::insert(int index, std::string_view text, std::uint64_t tag) {
    if (blocks_.empty()) {
        blocks_.push_back(std::make_unique<Block>());
        last_key_.assign(1, Key{});
        count_.assign(1, 0);
        rebuild_fenwick();
    }
    int b, p;
    if (index >= size_) {
        b = static_cast<int>(blocks_.size()) - 1;
        p = blocks_[b]->count();
    } else {
        locate(index, b, p);
    }
    insert_into(b, p, text, tag);
    return index;
}

int ListStore::sorted_block(std::string_view text) const {
    const Key key = key_of(text);
    int lo = 0, hi = static_cast<int>(blocks_.size()) - 1;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        // Equal keys leave it to the texts, which then share sixteen bytes.
        const Block& blk = *blocks_[mid];
        bool after = last_key_[mid] != key
                         ? last_key_[mid] > key
                         : blk.count() > 0 && compare_nocase(blk.text(blk.count() - 1), text) > 0;
        if (after)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int ListStore::insert_sorted(std::string_view text, std::uint64_t tag) {
    // An entry that does not sort before the last one goes at the end: a
    // list filled in order costs one compare per entry.
    if (size_ == 0 || compare_nocase(last_text(), text) <= 0) return insert(size_, text, tag);
    const int b = sorted_block(text);
    const Block& blk = *blocks_[b];
    int a = 0, z = blk.count();
    while (a < z) {
        int mid = (a + z) / 2;
        if (compare_nocase(blk.text(mid), text) > 0)
            z = mid;
        else
            a = mid + 1;
    }
    int start = block_start(b);
    insert_into(b, a, text, tag);
    return start + a;
}

void ListStore::erase(int index) {
    int b, p;
    locate(index, b, p);
    blocks_[b]->erase(p);
    --size_;
    if (blocks_[b]->count() == 0 && blocks_.size() > 1) {
        blocks_.erase(blocks_.begin() + b);
        last_key_.erase(last_key_.begin() + b);
        count_.erase(count_.begin() + b);
        rebuild_fenwick();
    } else {
        refresh_key(b);
        fen_add(b, -1);
    }
}

void ListStore::append_block(const std::string_view* texts, const std::uint64_t* tags, int n) {
    if (n <= 0) return;
    if (!blocks_.empty() && blocks_.back()->count() == 0) {
        // An empty last block (a cleared list) is filled in place.
        blocks_.pop_back();
        last_key_.pop_back();
        count_.pop_back();
        rebuild_fenwick();
    }
    auto b = std::make_unique<Block>();
    std::size_t total = 0;
    for (int i = 0; i < n; ++i) total += texts[i].size();
    b->chars.reserve(total);
    b->ends.reserve(n);
    bool run = true;
    for (int i = 0; i < n; ++i) {
        b->chars.append(texts[i]);
        b->ends.push_back(static_cast<std::uint32_t>(b->chars.size()));
        run = run && tags[i] == tags[0] + static_cast<std::uint64_t>(i);
    }
    // Tags that run on from the first (a list read in order) take no room.
    b->run = run;
    b->first_tag = tags[0];
    if (!run) b->tags.assign(tags, tags + n);
    blocks_.push_back(std::move(b));
    last_key_.emplace_back();
    if (fen_.empty()) fen_.assign(1, 0);
    fen_push_empty();
    fen_add(static_cast<int>(blocks_.size()) - 1, n);
    refresh_key(static_cast<int>(blocks_.size()) - 1);
    size_ += n;
}

void ListStore::append_list(ListStore&& tail) {
    if (tail.size_ == 0) return;
    if (!blocks_.empty() && blocks_.back()->count() == 0) {
        blocks_.pop_back();
        last_key_.pop_back();
        count_.pop_back();
    }
    for (std::size_t k = 0; k < tail.blocks_.size(); ++k) {
        if (tail.count_[k] == 0) continue;
        blocks_.push_back(std::move(tail.blocks_[k]));
        last_key_.push_back(tail.last_key_[k]);
        count_.push_back(tail.count_[k]);
    }
    size_ += tail.size_;
    rebuild_fenwick();
    tail.clear();
}

void ListStore::clear() {
    blocks_.clear();
    last_key_.clear();
    count_.clear();
    fen_.clear();
    size_ = 0;
}

ListStore::ListStore(const ListStore& other)
    : last_key_(other.last_key_), count_(other.count_), fen_(other.fen_), size_(other.size_) {
    blocks_.reserve(other.blocks_.size());
    for (const std::unique_ptr<Block>& b : other.blocks_) blocks_.push_back(std::make_unique<Block>(*b));
}

ListStore& ListStore::operator=(const ListStore& other) {
    if (this != &other) *this = ListStore(other);
    return *this;
}

} // namespace pf
