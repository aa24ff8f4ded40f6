/*
 * Cuts a large picture into 256-pixel tiles at halved sizes and draws them without making the
 * painter wait for decoding. draw() picks a level, paints the tiles it finds and leaves the
 * missing ones in asked_; the worker in run() takes them from there, decodes them by the route
 * open() chose, stores them through keep() and calls the ready callback. The mutex m_ guards the
 * tiles, their order of use, the requests and the counters. Path, kind and sizes are read without
 * it, which works because open() sets them before it starts the worker. An object is opened once,
 * before draw() or load().
 */
#include "map/qt/picture_tiles.h"

#include "map/picture_size.h"

#include <QImageReader>
#include <QPainter>

#include <png.h>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hexmap {

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Rounds up, so a partly filled last cell still gets a pixel: 1001 at level 3 gives 126, where
// 1000 gives 125.
int Shrunk(int v, int level) { return (v + (1 << level) - 1) >> level; }

// A regular file opened for reading without waiting on it; nullptr otherwise.
std::FILE* OpenRegular(const std::string& path) {
    // Without O_NONBLOCK, opening a named pipe would hang until something wrote to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Asked of the open descriptor, not the path, so the file tested is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    // After success the stream owns the descriptor; after failure it is still ours to close.
    if (!f) ::close(fd);
    return f;
}

} // namespace

PictureTiles::~PictureTiles() {
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard<std::mutex> l(m_);
        stop_ = true;
    }
    work_.notify_all();
    // Waits for the decoding in hand and for a running callback, so the callback must not wait for
    // the thread that destroys this object. Without a started worker there is nothing to join.
    if (worker_.joinable()) worker_.join();
}

bool PictureTiles::open(const std::string& path, std::string& why) {
    PictureInfo info;
    if (!ReadPictureInfo(path, info, why)) return false;
    path_ = path;
    w_ = info.w;
    h_ = info.h;
    if (info.kind == PictureKind::Jpeg) {
        kind_ = Kind::Jpeg;
    } else if (info.kind == PictureKind::Png && !info.interlaced) {
        // make_png needs finished rows from top to bottom, which an interlaced file does not give
        // in one pass; that one is read whole.
        kind_ = Kind::Png;
    } else {
        // Read whole: only up to the image reader's limit.
        kind_ = Kind::Whole;
        if (!PictureReadable(info, why, path)) return false;
    }
    // The top level is the first whose longer side, halved and cut, is at most 512: 5000 by 3000
    // goes 2500, 1250, 625, 312, so top_ is 4.
    top_ = 0;
    while ((std::max(w_, h_) >> top_) > 2 * kTileSide) ++top_;
    worker_ = std::thread([this] { run(); });
    return true;
}

void PictureTiles::on_ready(std::function<void()> fn) {
    std::lock_guard<std::mutex> l(m_);
    ready_ = std::move(fn);
}

// Tiles at the right and bottom edges are cut to the picture: with a width of 1000, tile 1 of
// level 1 starts at 512 and is 488 wide, not 512.
QRectF PictureTiles::source_of(const Key& k) const {
    const double s = double(1 << k.level);
    const double x0 = k.tx * kTileSide * s, y0 = k.ty * kTileSide * s;
    return QRectF(x0, y0, std::min(double(w_), x0 + kTileSide * s) - x0, std::min(double(h_), y0 + kTileSide * s) - y0);
}

// The same edge tile in its own pixels: level 1 of a width of 1000 has 500 columns, which leaves
// 244 for tile 1.
QSize PictureTiles::size_of(const Key& k) const {
    const int lw = Shrunk(w_, k.level), lh = Shrunk(h_, k.level);
    return QSize(std::min(kTileSide, lw - k.tx * kTileSide), std::min(kTileSide, lh - k.ty * kTileSide));
}

int PictureTiles::level_for(const Viewport& v, const PictureFit& fit) const {
    // Screen pixels for one picture pixel; the level whose pixels are at most a screen pixel's.
    const double shown = v.zoom / std::max(fit.sx(), fit.sy());
    // At full size or enlarged no halving helps; the second test also keeps zero and negative
    // values out of the logarithm.
    if (shown >= 1 || shown <= 0) return 0;
    // At 0.3 screen pixels for a picture pixel, log2(3.33) is 1.7 and level 1 is taken, whose
    // pixels cover 0.6 of a screen pixel. Level 2 would be blurred at 1.2.
    return std::clamp(int(std::floor(std::log2(1 / shown))), 0, top_);
}

std::vector<PictureTiles::Key> PictureTiles::needed(const Viewport& v, const PictureFit& fit, const QRect& area,
                                                    int level) const {
    const Pt a = fit.to_picture(v.to_world(area.left(), area.top()));
    // QRect's right() and bottom() are the last pixels inside, so one more reaches the far edge.
    const Pt b = fit.to_picture(v.to_world(area.right() + 1, area.bottom() + 1));
    const double x0 = std::max(0.0, std::min(a.x, b.x)), x1 = std::min(double(w_), std::max(a.x, b.x));
    const double y0 = std::max(0.0, std::min(a.y, b.y)), y1 = std::min(double(h_), std::max(a.y, b.y));
    std::vector<Key> out;
    if (x1 <= x0 || y1 <= y0) return out;
    const double t = double(kTileSide) * (1 << level);
    // The end is exclusive: x from 500 to 1024 at level 1, with tiles 512 wide, gives tiles 0 and
    // 1, and touching 1024 does not bring in tile 2.
    const int tx0 = int(x0 / t), tx1 = int(std::ceil(x1 / t)) - 1, ty0 = int(y0 / t), ty1 = int(std::ceil(y1 / t)) - 1;
    for (int ty = ty0; ty <= ty1; ++ty)
        for (int tx = tx0; tx <= tx1; ++tx) out.push_back({level, tx, ty});
    return out;
}

// Call with the lock held, and use the pointer only while holding it, since keep() may drop the
// tile. A null image in a found tile means that decoding failed, which differs from nullptr for a
// tile not made yet.
const QImage* PictureTiles::ready(const Key& k) {
    auto it = tiles_.find(k);
    if (it == tiles_.end()) return nullptr;
    // Splicing moves the list node itself, so the iterator stored in the tile stays valid.
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return &it->second.image;
}

void PictureTiles::ask(const std::vector<Key>& keys) {
    // What this view misses, in place of what earlier views asked for.
    std::set<Key> now;
    for (const Key& k : keys)
        if (!tiles_.count(k)) now.insert(k);
    // An unchanged set needs no wake-up, so repeated paints of one view do not disturb the worker.
    if (now == asked_) return;
    asked_ = std::move(now);
    work_.notify_one();
}

void PictureTiles::draw(QPainter& p, const Viewport& v, const PictureFit& fit, double opacity, const QRect& area) {
    if (w_ <= 0) return;
    const int level = level_for(v, fit);
    auto screen = [&](const QRectF& src) {
        const Pt a = v.to_screen(fit.to_world({src.left(), src.top()}));
        const Pt b = v.to_screen(fit.to_world({src.right(), src.bottom()}));
        return QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y));
    };
    std::vector<Key> missing;
    p.save();
    p.setOpacity(opacity);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // Held to the end: the images drawn belong to the cache, and ask() expects the lock.
    std::lock_guard<std::mutex> l(m_);
    for (const Key& k : needed(v, fit, area, level)) {
        const QRectF src = source_of(k);
        if (const QImage* img = ready(k)) {
            // A tile that failed to decode draws nothing, yet counts as present and is not asked
            // for again.
            if (!img->isNull()) p.drawImage(screen(src), *img);
            continue;
        }
        missing.push_back(k);
        // A coarser tile stands in until this one comes.
        for (int up = level + 1; up <= top_; ++up) {
            // Each level up halves the tile numbers: tile (5, 3) of level 0 lies in tile (1, 0) of
            // level 2.
            const Key c{up, k.tx >> (up - level), k.ty >> (up - level)};
            const QImage* img = ready(c);
            if (!img) continue;
            if (!img->isNull()) {
                const QRectF csrc = source_of(c);
                const double s = double(1 << up);
                // The wanted piece in the coarse image's own pixels. For that example the source
                // starts at (1280, 768) and the coarse tile at (1024, 0), so dividing by 4 gives a
                // 64 by 64 piece at (64, 192).
                const QRectF part((src.left() - csrc.left()) / s, (src.top() - csrc.top()) / s, src.width() / s,
                                  src.height() / s);
                p.drawImage(screen(src), *img, part);
            }
            break;
        }
    }
    p.restore();
    if (level != top_) {
        // The whole picture at the top level first: it stands in everywhere.
        const std::vector<Key> top = needed(v, fit, area, top_);
        // Tiles already held are dropped in ask(). The place in this list does not matter, since
        // asked_ sorts by level and run() starts from its coarse end.
        missing.insert(missing.begin(), top.begin(), top.end());
    }
    ask(missing);
}

void PictureTiles::load(const Viewport& v, const PictureFit& fit, const QRect& area) {
    if (w_ <= 0) return;
    const std::vector<Key> keys = needed(v, fit, area, level_for(v, fit));
    {
        std::lock_guard<std::mutex> l(m_);
        // Adds to the pending requests, where ask() replaces them, so a view on screen keeps what
        // it is waiting for.
        std::set<Key> all = asked_;
        for (const Key& k : keys)
            if (!tiles_.count(k)) all.insert(k);
        asked_ = std::move(all);
    }
    work_.notify_one();
    wait_idle();
}

void PictureTiles::wait_idle() {
    std::unique_lock<std::mutex> l(m_);
    // Both tests count: ask() can empty the set while the worker is still decoding a batch. Do not
    // wait here from the ready callback, which runs on the worker and would hold up the work it
    // waits for.
    idle_.wait(l, [&] { return (asked_.empty() && !busy_) || stop_ || w_ <= 0; });
}

bool PictureTiles::idle() const {
    std::lock_guard<std::mutex> l(m_);
    return (asked_.empty() && !busy_) || stop_ || w_ <= 0;
}

std::size_t PictureTiles::bytes() const {
    std::lock_guard<std::mutex> l(m_);
    return bytes_;
}

std::size_t PictureTiles::peak_bytes() const {
    std::lock_guard<std::mutex> l(m_);
    return peak_;
}

void PictureTiles::keep(const Key& k, QImage img) {
    // With the lock held.
    if (tiles_.count(k)) return;
    // A full tile takes 256 * 256 * 4 bytes, so the budget holds 768 of them; a failed tile's null
    // image adds nothing.
    bytes_ += std::size_t(img.sizeInBytes());
    lru_.push_front(k);
    tiles_.emplace(k, Tile{std::move(img), lru_.begin()});
    // The least recently drawn go, but never the top level's, which stand in for all.
    for (auto it = std::prev(lru_.end()); bytes_ > kTileBudget && it != lru_.begin();) {
        // Fetched before the erase, which would invalidate the iterator. The walk stops short of
        // the front, so the tile just added stays even when the budget is exceeded.
        auto prev = std::prev(it);
        if (it->level != top_) {
            auto t = tiles_.find(*it);
            bytes_ -= std::size_t(t->second.image.sizeInBytes());
            tiles_.erase(t);
            lru_.erase(it);
        }
        it = prev;
    }
    // Measured after the eviction, so the brief excess before it does not show in the peak.
    peak_ = std::max(peak_, bytes_);
}

void PictureTiles::run() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
        work_.wait(l, [&] { return stop_ || !asked_.empty(); });
        if (stop_) return;
        // Coarse levels first; a PNG pass takes every tile of its level at once.
        std::vector<Key> batch;
        int level = -1;
        // The set sorts by level first, so walking it backwards meets the coarsest level first and
        // a change of level ends the batch.
        for (auto it = asked_.rbegin(); it != asked_.rend(); ++it) {
            if (level < 0) level = it->level;
            if (it->level != level) break;
            batch.push_back(*it);
            // The other kinds make one tile per round, so a new view's requests take effect after
            // a single tile.
            if (kind_ != Kind::Png) break;
        }
        // Set before the lock is released, so idle() does not report an end while tiles are being
        // made.
        busy_ = true;
        l.unlock();
        std::vector<std::pair<Key, QImage>> made = make(batch);
        l.lock();
        // Stored and struck off under one hold of the lock, so draw() cannot find a finished tile
        // neither present nor pending and ask for it twice.
        for (auto& [k, img] : made) keep(k, std::move(img));
        for (const Key& k : batch) asked_.erase(k);
        busy_ = false;
        const std::function<void()> tell = ready_;
        idle_.notify_all();
        if (tell) {
            // The callback runs without the lock, because m_ is not recursive and a callback that
            // came back into this object would block itself.
            l.unlock();
            tell();
            l.lock();
        }
    }
}

std::vector<std::pair<PictureTiles::Key, QImage>> PictureTiles::make(const std::vector<Key>& keys) {
    std::vector<std::pair<Key, QImage>> out;
    switch (kind_) {
    case Kind::Png: return make_png(keys);
    case Kind::Jpeg:
        for (const Key& k : keys) out.emplace_back(k, make_jpeg(k));
        return out;
    case Kind::Whole:
        for (const Key& k : keys) out.emplace_back(k, make_whole(k));
        return out;
    }
    return out;
}

QImage PictureTiles::make_jpeg(const Key& k) const {
    // The decoder reads only the clip, scaled down as it decodes.
    QImageReader r(Q(path_));
    // The clip is in full-size picture pixels and is applied before the scaling, so the scaled
    // size is that of the tile alone.
    r.setClipRect(source_of(k).toAlignedRect());
    r.setScaledSize(size_of(k));
    QImage img = r.read();
    return img.isNull() ? img : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage PictureTiles::make_whole(const Key& k) {
    // Kept for later tiles, outside the tile budget. After a failed read it stays null, and the
    // next tile tries the file again.
    if (whole_.isNull()) {
        QImageReader r(Q(path_));
        whole_ = r.read().convertToFormat(QImage::Format_ARGB32_Premultiplied); // only the worker touches it
    }
    if (whole_.isNull()) return {};
    return whole_.copy(source_of(k).toAlignedRect())
        .scaled(size_of(k), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// Owns the libpng structures and the file, so each early return in make_png, also after a decoding
// error, releases what was made so far.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* f = nullptr;
    ~PngRead() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (f) std::fclose(f);
    }
};

using RowFn = std::function<void(int, const png_byte*)>;

// Decodes rows 0 .. last - 1, each handed to `fn`; in a frame of its own so
// that nothing the jump back from libpng passes over is live.
[[gnu::noinline]] void RowsTo(png_structp png, int last, png_byte* buf, const RowFn& fn) {
    for (int y = 0; y < last; ++y) {
        png_read_row(png, buf, nullptr);
        fn(y, buf);
    }
}

// Reads the rows of an open PNG as 8-bit RGBA; false for a damaged file.
bool PngRows(PngRead& r, std::size_t row_bytes, int last, png_byte* buf, const RowFn& fn) {
    // libpng reports errors by jumping back here with a nonzero value; this must be set before the
    // first call that reads.
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.f);
    png_read_info(r.png, r.info);
    // Every kind of pixel as 8-bit RGBA.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    // Adds an opaque alpha byte to pixels that have none, which makes four bytes for each pixel.
    png_set_filler(r.png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    // The row buffer was sized from the width read in open(). If the file has changed since, rows
    // of another length would overrun it.
    if (png_get_rowbytes(r.png, r.info) != row_bytes) return false;
    RowsTo(r.png, last, buf, fn);
    return true;
}

} // namespace

// One pass down the rows: each row is decoded once, summed into the output
// row of the level it falls in, and the output row's pixels go to the
// tiles asked for. Rows below the lowest tile asked for are not read.
std::vector<std::pair<PictureTiles::Key, QImage>> PictureTiles::make_png(const std::vector<Key>& keys) const {
    std::vector<std::pair<Key, QImage>> out;
    if (keys.empty()) return out;
    // The keys must share one level, as the batches from run() do.
    const int level = keys.front().level, step = 1 << level;
    const int lw = Shrunk(w_, level);
    std::map<int, std::vector<std::size_t>> bands; // tile row -> its tiles in `out`
    for (const Key& k : keys) {
        QImage img(size_of(k), QImage::Format_RGBA8888);
        img.fill(Qt::transparent);
        bands[k.ty].push_back(out.size());
        out.emplace_back(k, std::move(img));
    }
    // A file that cannot be read gives empty tiles, which are not asked for again.
    auto failed = [&] {
        for (auto& t : out) t.second = QImage();
        return out;
    };
    PngRead r;
    r.f = OpenRegular(path_);
    if (!r.f) return failed();
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!r.png) return failed();
    r.info = png_create_info_struct(r.png);
    if (!r.info) return failed();
    std::vector<png_byte> row(std::size_t(w_) * 4);
    // One output row of channel sums. Even at level 12 a cell adds up to at most 4096 * 4096 * 255
    // = 4278190080, which fits in 32 bits.
    std::vector<std::uint32_t> sum(std::size_t(lw) * 4);
    // With tile row 2 the lowest at level 1, reading ends at 3 * 256 * 2 = 1536, or at the
    // picture's height if that is less.
    const int last_row = std::min(h_, (bands.rbegin()->first + 1) * kTileSide * step);
    const RowFn take = [&](int y, const png_byte* px) {
        const int oy = y >> level, ty = oy / kTileSide;
        const auto band = bands.find(ty);
        // Such rows are decoded but not summed. Tile rows begin and end on whole output rows, so
        // no half-filled sum is left behind.
        if (band == bands.end()) return;
        for (int x = 0; x < w_; ++x)
            for (int c = 0; c < 4; ++c) sum[std::size_t(x >> level) * 4 + c] += px[std::size_t(x) * 4 + c];
        // At step 4 an output row is complete after y = 3, 7 and so on; the picture's last row
        // closes one that is cut short.
        const bool row_done = ((y + 1) & (step - 1)) == 0 || y + 1 == h_;
        if (!row_done) return;
        const int rows = y - (oy << level) + 1;
        for (std::size_t i : band->second) {
            QImage& img = out[i].second;
            const int x0 = out[i].first.tx * kTileSide;
            uchar* line = img.scanLine(oy - ty * kTileSide);
            for (int x = 0; x < img.width(); ++x) {
                const int ox = x0 + x;
                // Cells at the edge average only the pixels they have: with a width of 1001 at
                // level 3, column 125 covers one source column, not 8. The row count above does
                // the same for the bottom.
                const int cols = std::min(step, w_ - (ox << level));
                const std::uint32_t n = std::uint32_t(rows * cols);
                for (int c = 0; c < 4; ++c) line[x * 4 + c] = uchar(sum[std::size_t(ox) * 4 + c] / n);
            }
        }
        // Cleared only after each tile of the band has read its part, ready for the next output
        // row.
        std::fill(sum.begin(), sum.end(), 0u);
    };
    // Damage met before last_row empties the whole batch, including tiles whose rows were
    // complete.
    if (!PngRows(r, row.size(), last_row, row.data(), take)) return failed();
    for (auto& [k, img] : out) img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out;
}

} // namespace hexmap
