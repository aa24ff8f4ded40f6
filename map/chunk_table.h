// The spatial index's chunks by key: a flat open-addressing table of
// indexes into one array of chunks. Chunks are never taken out (an emptied
// one stays, empty), so indexes stay valid while the table grows.
#pragma once

#include <cstdint>
#include <vector>

namespace hexmap {

template <class Chunk>
class ChunkTable {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // The chunk of `key`, made when missing.
    std::uint32_t get(std::uint32_t key) {
        if ((chunks_.size() + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == kNone) {
                slots_[i] = static_cast<std::uint32_t>(chunks_.size());
                chunks_.push_back({key, Chunk{}});
                return slots_[i];
            }
            if (chunks_[slots_[i]].key == key) return slots_[i];
        }
    }
    std::uint32_t find(std::uint32_t key) const {
        if (slots_.empty()) return kNone;
        for (std::size_t i = home(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == kNone) return kNone;
            if (chunks_[slots_[i]].key == key) return slots_[i];
        }
    }
    Chunk& at(std::uint32_t index) { return chunks_[index].chunk; }
    const Chunk& at(std::uint32_t index) const { return chunks_[index].chunk; }
    // Every chunk made, fn(key, chunk), in the order they were made.
    template <class Fn>
    void each(Fn&& fn) const {
        for (const Entry& e : chunks_) fn(e.key, e.chunk);
    }
    std::size_t size() const { return chunks_.size(); }
    void clear() {
        slots_.clear();
        chunks_.clear();
    }

private:
    struct Entry {
        std::uint32_t key;
        Chunk chunk;
    };
    std::size_t home(std::uint32_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B1u) >> 8) & (slots_.size() - 1);
    }
    void grow() {
        const std::size_t cap = slots_.empty() ? 64 : slots_.size() * 2;
        slots_.assign(cap, kNone);
        for (std::uint32_t n = 0; n < chunks_.size(); ++n)
            for (std::size_t i = home(chunks_[n].key);; i = (i + 1) & (cap - 1))
                if (slots_[i] == kNone) {
                    slots_[i] = n;
                    break;
                }
    }

    std::vector<std::uint32_t> slots_;
    std::vector<Entry> chunks_;
};

} // namespace hexmap
