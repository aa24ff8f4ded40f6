// Entry storage of a list box: blocks of packed texts with a Fenwick tree
// over block sizes, so appending (sorted or not), inserting, deleting and
// fetching by index stay fast for millions of entries in any order. Each
// entry carries a 64-bit tag that moves with it (its owner's identity).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

// ASCII letters compare without regard to case; other bytes by value.
int compare_nocase(std::string_view a, std::string_view b);

class ListStore {
public:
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
    // Offers the entries from `from` (a valid index) on in the given
    // direction, wrapping at the ends, each once; the index of the first
    // that `match` takes, or -1. Reads the blocks in order, so a scan of
    // every entry costs no index lookup per entry.
    int find(int from, bool forward, const std::function<bool(std::string_view)>& match) const;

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

    // Block holding index and the index's position inside it.
    void locate(int index, int& block, int& pos) const;
    int block_start(int block) const; // entries before block
    void fen_add(int block, int delta);
    void rebuild_fenwick();
    void fen_push_empty();
    void insert_into(int block, int pos, std::string_view text, std::uint64_t tag);

    // First eight bytes of a text, letters folded, as one number: orders
    // texts as compare_nocase does wherever the two keys differ.
    static std::uint64_t key_of(std::string_view text);
    void refresh_key(int block);

    std::vector<Block> blocks_;
    std::vector<std::uint64_t> last_key_; // key of each block's last text, kept in one array
                                          // so the search over blocks stays in the cache
    std::vector<int> fen_; // Fenwick tree over block counts, 1-based
    int size_ = 0;
};

} // namespace pf
