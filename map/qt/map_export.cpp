/*
 * Renders a scene through MapPainter onto an image, a PDF page or the pages of a paged device. For
 * a single picture, WholeView fixes zoom and size, TooLarge turns its zero size into an error, the
 * tiles are loaded, and the painted result is encoded in memory before WriteBytes puts it in the
 * file. PrintMap instead takes its zoom and world boxes from PrintPages and paints one viewport
 * for each page. The tiles must be loaded for a view before that view is painted.
 */
#include "map/qt/map_export.h"

#include "map/pages.h"
#include "map/qt/map_painter.h"
#include "map/qt/picture_tiles.h"
#include "os/cp1252.h"
#include "os/textfile.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace hexmap {

namespace {

bool WriteBytes(const std::string& path, const QByteArray& bytes, std::string& error) {
    pf::SafeWriter out;
    // Each step runs only if the one before it succeeded; commit comes last, and the writer's own
    // error tells which failed.
    if (out.open(path, pf::SafeWriter::Mode::raw) && out.write(std::string_view(bytes.constData(), std::size_t(bytes.size()))) &&
        out.commit())
        return true;
    error = out.error();
    return false;
}

bool TooLarge(const Viewport& v, std::string& error) {
    if (v.w > 0 && v.h > 0) return false;
    error = "The map would be larger than " + std::to_string(kMaxExportSide) + " pixels on a side; take a smaller scale";
    return true;
}

} // namespace

Viewport WholeView(const Scene& s, double hex_pixels) {
    const Box& w = s.world();
    Viewport v;
    // Zoom is pixels per world unit and a hex is 2 units wide, so 60 pixels a hex give zoom 30,
    // and a world 100 units wide becomes 3000 pixels. Hexes are never narrower than half a pixel.
    v.zoom = std::max(0.5, hex_pixels) / 2;
    const double pw = std::ceil((w.x1 - w.x0) * v.zoom), ph = std::ceil((w.y1 - w.y0) * v.zoom);
    // Compared as doubles, before a huge size could overflow the conversion to int.
    if (pw > kMaxExportSide || ph > kMaxExportSide) return v; // w, h stay 0
    // At least one pixel, so that 0 can only mean too large.
    v.w = std::max(1, int(pw));
    v.h = std::max(1, int(ph));
    v.cx = (w.x0 + w.x1) / 2;
    v.cy = (w.y0 + w.y1) / 2;
    return v;
}

// Reads the tiles a view of the picture needs before it is drawn.
void Preload(const Scene& s, const Viewport& v, const QRect& area, PictureTiles* tiles) {
    if (tiles && s.backdrop.drawn()) tiles->load(v, s.backdrop.fit, area);
}

QImage MapImage(const Scene& s, const Viewport& v, PictureTiles* tiles) {
    if (v.w <= 0 || v.h <= 0) return {};
    QImage img(v.w, v.h, QImage::Format_ARGB32_Premultiplied);
    Preload(s, v, img.rect(), tiles);
    QPainter p(&img);
    MapPainter painter;
    painter.paint(p, s, v, img.rect(), tiles);
    // Painting must end before the image is handed on.
    p.end();
    return img;
}

bool SaveMapPng(const Scene& s, double hex_pixels, const std::string& path, std::string& error, PictureTiles* tiles) {
    const Viewport v = WholeView(s, hex_pixels);
    if (TooLarge(v, error)) return false;
    const QImage img = MapImage(s, v, tiles);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The path is not touched until the encoding has succeeded.
    if (img.isNull() || !img.save(&buf, "PNG")) {
        error = "Could not make the picture of the map";
        return false;
    }
    return WriteBytes(path, bytes, error);
}

bool SaveMapPdf(const Scene& s, double hex_pixels, const std::string& path, std::string& error, PictureTiles* tiles) {
    const Viewport v = WholeView(s, hex_pixels);
    if (TooLarge(v, error)) return false;
    Preload(s, v, QRect(0, 0, v.w, v.h), tiles);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    {
        // One page the map's size, a pixel to a point: drawn as shapes and text, not pixels.
        QPdfWriter pdf(&buf);
        // At 72 dots an inch a device unit is one point, so the view's pixel sizes serve as page
        // sizes unchanged.
        pdf.setResolution(72);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // ExactMatch keeps the map's own size from being swapped for a standard paper size close
        // to it.
        pdf.setPageSize(QPageSize(QSizeF(v.w, v.h), QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter p(&pdf);
        MapPainter painter;
        painter.paint(p, s, v, QRect(0, 0, v.w, v.h), tiles);
    }
    // The painter and then the PDF writer went out of scope above, so the buffer now holds the
    // finished document.
    return WriteBytes(path, bytes, error);
}

namespace {

QFont LabelFont() {
    QFont font;
    font.setPointSizeF(9);
    return font;
}

// Measured against the device, because a 9 point font takes more pixels on a printer of higher
// resolution.
int LabelBand(QPagedPaintDevice& dev) { return QFontMetrics(LabelFont(), &dev).height() * 2; }

} // namespace

PageSplit PrintPages(QPagedPaintDevice& dev, const Scene& s, const PrintOptions& o) {
    // The height less the label band must stay the same as in PrintMap, or the pages would not fit
    // the split.
    return SplitPages(s.world(), o.hexes_across, dev.width(), dev.height() - LabelBand(dev));
}

int PrintMap(QPagedPaintDevice& dev, const Scene& s, const PrintOptions& o, PictureTiles* tiles) {
    const PageSplit split = PrintPages(dev, s, o);
    QPainter p(&dev);
    if (!p.isActive()) return 0;
    const QFont font = LabelFont();
    const int band = LabelBand(dev); // the label above the map
    const int w = dev.width(), h = dev.height() - band;
    // One painter for all pages keeps its cached map outline from page to page.
    MapPainter painter;
    for (std::size_t i = 0; i < split.pages.size(); ++i) {
        const Page& pg = split.pages[i];
        // The device already stands on its first page when painting begins; a call there would
        // leave a blank one.
        if (i > 0) dev.newPage();
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, w, band), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(pf::cp1252_to_utf8(PageLabel(o.title, split, pg))));
        Viewport v;
        v.zoom = split.zoom;
        v.w = w;
        v.h = h;
        v.cx = (pg.world.x0 + pg.world.x1) / 2;
        v.cy = (pg.world.y0 + pg.world.y1) / 2;
        Preload(s, v, QRect(0, 0, w, h), tiles);
        p.save();
        // Moves the map below the label; the painter clips to its area, so it cannot draw over the
        // band.
        p.translate(0, band);
        painter.paint(p, s, v, QRect(0, 0, w, h), tiles);
        p.restore();
    }
    return int(split.pages.size());
}

} // namespace hexmap
