// The picture of the game's map under the grid, in tiles: never decoded
// whole at full size. A JPEG is read by clip rectangles, a PNG row by row
// (libpng) into the tiles it is asked for, another kind whole up to the
// image reader's limit and refused beyond it. Tiles are kept at each level
// of halving that is shown, within a memory budget, and made on a worker
// thread: the painter draws what is ready (a coarser level standing in for
// a missing tile) and asks for the rest.
#pragma once

#include "map/picture_fit.h"
#include "map/viewport.h"

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class QPainter;

namespace hexmap {

constexpr int kTileSide = 256;
// The memory the tiles may take; the least recently drawn go beyond it.
constexpr std::size_t kTileBudget = std::size_t(192) << 20;

class PictureTiles {
public:
    PictureTiles() = default;
    PictureTiles(const PictureTiles&) = delete;
    PictureTiles& operator=(const PictureTiles&) = delete;
    ~PictureTiles();

    // Opens a picture: a regular file whose kind and size are read from its
    // start. False with the reason for the user in `why`.
    bool open(const std::string& path, std::string& why);
    const std::string& path() const { return path_; }
    int width() const { return w_; }
    int height() const { return h_; }

    // Called on the worker thread each time tiles are ready.
    void on_ready(std::function<void()> fn);

    // Draws the picture under view v for the pixels `area`, with the grid's
    // fit, at `opacity`; the tiles not ready yet are asked for.
    void draw(QPainter& p, const Viewport& v, const PictureFit& fit, double opacity, const QRect& area);
    // Makes every tile that draw() asks for in `area` before returning (for
    // pictures written to files).
    void load(const Viewport& v, const PictureFit& fit, const QRect& area);
    // Waits until the worker has made every tile asked for.
    void wait_idle();
    // Whether it has (nothing asked for is still to come).
    bool idle() const;

    // The memory the tiles hold now, and the most they held.
    std::size_t bytes() const;
    std::size_t peak_bytes() const;

    struct Key {
        int level = 0, tx = 0, ty = 0;
        bool operator==(const Key&) const = default;
        bool operator<(const Key& k) const {
            return level != k.level ? level < k.level : ty != k.ty ? ty < k.ty : tx < k.tx;
        }
    };

private:
    enum class Kind { Jpeg, Png, Whole };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(std::uint64_t(k.level) << 48 ^ std::uint64_t(k.ty) << 24 ^ std::uint64_t(k.tx));
        }
    };
    struct Tile {
        QImage image;
        std::list<Key>::iterator lru;
    };

    int top_level() const { return top_; }
    // The level whose pixels come nearest the screen's, and the tiles of it that `area` needs.
    int level_for(const Viewport& v, const PictureFit& fit) const;
    std::vector<Key> needed(const Viewport& v, const PictureFit& fit, const QRect& area, int level) const;
    QRectF source_of(const Key& k) const; // in picture pixels
    QSize size_of(const Key& k) const;    // of the tile's image
    const QImage* ready(const Key& k);    // marks it used; nullptr when not there
    void ask(const std::vector<Key>& keys);

    void run(); // the worker
    std::vector<std::pair<Key, QImage>> make(const std::vector<Key>& keys);
    QImage make_jpeg(const Key& k) const;
    std::vector<std::pair<Key, QImage>> make_png(const std::vector<Key>& keys) const;
    QImage make_whole(const Key& k);
    void keep(const Key& k, QImage img);

    std::string path_;
    Kind kind_ = Kind::Whole;
    int w_ = 0, h_ = 0, top_ = 0;
    QImage whole_; // a picture of another kind, read once

    mutable std::mutex m_;
    std::condition_variable work_, idle_;
    std::unordered_map<Key, Tile, KeyHash> tiles_;
    std::list<Key> lru_; // the most recently drawn first
    std::set<Key> asked_;
    bool busy_ = false, stop_ = false;
    std::size_t bytes_ = 0, peak_ = 0;
    std::function<void()> ready_;
    std::thread worker_;
};

} // namespace hexmap
