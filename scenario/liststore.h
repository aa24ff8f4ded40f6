// Entry storage of a list box: blocks of packed texts with a Fenwick tree
// over block sizes, so appending (sorted or not), inserting, deleting and
// fetching by index stay fast for millions of entries in any order. Each
// entry carries a 64-bit tag that moves with it (its owner's identity).
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// ASCII letters compare without regard to case; other bytes by value.
int compare_nocase(std::string_view a, std::string_view b);

// Eight bytes of `text` from `from` on (zeros past its end), letters folded,
// as a big-endian number: where two texts' words differ, they order as
// compare_nocase orders the texts.
std::uint64_t nocase_word(std::string_view text, std::size_t from);

class ListStore {
public:
    ListStore() = default;
    ListStore(const ListStore& other); // a copy of every entry and tag
    ListStore& operator=(const ListStore& other);
    ListStore(ListStore&&) noexcept = default;
    ListStore& operator=(ListStore&&) noexcept = default;

    int size() const { return size_; }
    std::string_view at(int index) const; // index must be valid
    std::uint64_t tag(int index) const;   // index must be valid
    // Inserts at index (0..size); returns index.
    int insert(int index, std::string_view text, std::uint64_t tag = 0);
    // Inserts after every entry that compares equal or less; returns its index.
    int insert_sorted(std::string_view text, std::uint64_t tag = 0);
    // New text at index, in place (no sorting); the tag stays.
    void replace(int index, std::string_view text);
    void erase(int index); // index must be valid
    void clear();
    // Appends up to kBlock texts at the end in one block of their exact
    // size: for filling a list in order.
    static constexpr int kBlock = 128;
    void append_block(const std::string_view* texts, const std::uint64_t* tags, int n);
    // Moves every entry of `tail` to the end, in order, taking its blocks as
    // they are (tail is left empty): for a list filled in parts on threads of
    // their own.
    void append_list(ListStore&& tail);
    // Offers the entries from `from` (a valid index) on in the given
    // direction, wrapping at the ends, each once; the index of the first
    // that `match` takes, or -1. Reads the blocks in order, so a scan of
    // every entry costs no index lookup per entry.
    int find(int from, bool forward, const std::function<bool(std::string_view)>& match) const;
    // Offers every entry in order, fn(index, text, tag), block by block: a
    // walk of the whole list with no index lookup per entry.
    template <class Fn>
    void each(Fn&& fn) const {
        each_part(0, 1, fn);
    }

    // The same walk over one of `parts` runs of whole blocks (part 0 to
    // parts - 1, together every entry once): the runs can be walked on
    // threads of their own while nothing changes the list.
    template <class Fn>
    void each_part(int part, int parts, Fn&& fn) const {
        const auto blocks = static_cast<std::int64_t>(blocks_.size());
        const int b0 = static_cast<int>(blocks * part / parts), b1 = static_cast<int>(blocks * (part + 1) / parts);
        int index = b0 < b1 ? block_start(b0) : 0;
        for (int k = b0; k < b1; ++k) {
            const Block& b = *blocks_[static_cast<std::size_t>(k)];
            for (int i = 0; i < b.count(); ++i) fn(index++, b.text(i), b.tag(i));
        }
    }

    // The entries in order from the first, one at a time: for walking two
    // lists side by side with no index lookup per entry. Nothing may change
    // the list meanwhile.
    class Cursor {
    public:
        explicit Cursor(const ListStore& s) : s_(&s) { settle(); }
        bool done() const { return block_ >= s_->blocks_.size(); }
        int index() const { return index_; }
        std::string_view text() const { return s_->blocks_[block_]->text(pos_); }
        std::uint64_t tag() const { return s_->blocks_[block_]->tag(pos_); }
        void next() {
            ++index_;
            ++pos_;
            settle();
        }

    private:
        void settle() {
            while (block_ < s_->blocks_.size() && pos_ >= s_->blocks_[block_]->count()) {
                ++block_;
                pos_ = 0;
            }
        }
        const ListStore* s_;
        std::size_t block_ = 0;
        int pos_ = 0;
        int index_ = 0;
    };

private:
    struct Block {
        std::string chars;              // the texts, end to end
        std::vector<std::uint32_t> ends; // end offset of each text in chars
        std::vector<std::uint64_t> tags; // tag of each text, unless they run on
        std::uint64_t first_tag = 0;     // while run: text i has tag first_tag + i
        bool run = false;
        int count() const { return static_cast<int>(ends.size()); }
        std::uint64_t tag(int i) const { return run ? first_tag + static_cast<std::uint64_t>(i) : tags[i]; }
        void own_tags();
        std::string_view text(int i) const {
            std::uint32_t b = i == 0 ? 0 : ends[i - 1];
            return std::string_view(chars).substr(b, ends[i] - b);
        }
        void insert(int i, std::string_view s, std::uint64_t tag);
        void erase(int i);
        void replace(int i, std::string_view s);
    };
    static constexpr int kMaxBlock = kBlock;

    // The first sixteen bytes of a text, letters folded, as two big-endian
    // numbers: keys order texts as compare_nocase does wherever they differ,
    // which tells ids like 1.1.1.1.x apart without reading the texts.
    struct Key {
        std::uint64_t hi = 0, lo = 0;
        auto operator<=>(const Key&) const = default;
    };
    static Key key_of(std::string_view text);

    // Block holding index and the index's position inside it.
    void locate(int index, int& block, int& pos) const;
    int block_start(int block) const; // entries before block
    void fen_add(int block, int delta);
    void rebuild_fenwick();
    void fen_push_empty();
    void insert_into(int block, int pos, std::string_view text, std::uint64_t tag);
    void split(int block);
    // The block a sorted insert of text goes into: the first whose last
    // entry sorts after text, else the last one.
    int sorted_block(std::string_view text) const;
    void refresh_key(int block);
    std::string_view last_text() const; // the list must not be empty

    // Blocks are held by pointer, so a split moves pointers, not blocks.
    std::vector<std::unique_ptr<Block>> blocks_;
    std::vector<Key> last_key_; // key of each block's last text, kept in one array
                                // so the search over blocks stays in the cache
    std::vector<int> count_; // entries of each block, in one array for the rebuilds
    std::vector<int> fen_;   // Fenwick tree over count_, 1-based
    int size_ = 0;
};

} // namespace pf
