/*
 * Puts a map scene on screen and sends the same scene to image files, PDF and paper. Painting,
 * scroll bars, tool tips and output each fetch the scene afresh from the control's client, so
 * nothing here holds a scene pointer between events. The backdrop's tiles are the one thing kept:
 * painting, pictures and printing share one PictureTiles, which is replaced when the scene names
 * another path. A control whose client is no MapClient has no scene, and each method has its own
 * way out for that.
 */
#include "map/qt/map_widget.h"

#include "map/qt/map_export.h"
#include "os/cp1252.h"

#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>

#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace hexmap {

MapWidget::MapWidget(pf::QtBackend* backend, pf::Win dlg, pf::Win ctl, QWidget* parent)
    : pf::CanvasWidget(backend, dlg, ctl, parent) {
    // Qt then does not clear the viewport before a paint event, so paint() has to cover the whole
    // area it is given.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

const Scene* MapWidget::scene() const {
    // The cast gives null for a missing client as well as for one of another type, so callers must
    // test the result.
    auto* c = dynamic_cast<const MapClient*>(pf::canvas_client(ctl_));
    return c ? &c->scene() : nullptr;
}

PictureTiles* MapWidget::tiles() {
    const Scene* s = scene();
    const std::string want = s && s->backdrop.w > 0 ? s->backdrop.path : std::string();
    if (want != tiles_path_) {
        // Recorded before the attempt, so a picture that fails to open is not tried again at each
        // paint, only when the path changes.
        tiles_path_ = want;
        tiles_.reset();
        if (!want.empty()) {
            auto t = std::make_unique<PictureTiles>();
            std::string why; // the editor told the user already when the picture cannot be read
            // The worker already runs after open(), but makes nothing until tiles are asked for,
            // so the callback is set in time.
            if (t->open(want, why)) {
                // Tiles come in on the worker: the view is drawn again on this thread.
                t->on_ready([this] { QMetaObject::invokeMethod(this, [this] { viewport()->update(); }, Qt::QueuedConnection); });
                tiles_ = std::move(t);
            }
        }
    }
    return tiles_.get();
}

void MapWidget::paint(QPainter& p, const QRect& area) {
    const Scene* s = scene();
    if (!s) return pf::CanvasWidget::paint(p, area);
    painter_.paint(p, *s, s->view, area, tiles());
}

void MapWidget::update_scroll_bars() {
    const Scene* s = scene();
    if (!s) return;
    const ScrollState st = ScrollOf(s->view, s->world());
    // The range goes in before the value, because Qt clamps a value to the range in force.
    horizontalScrollBar()->setRange(0, st.h_max);
    horizontalScrollBar()->setPageStep(std::max(1, st.h_page));
    // The zoom is cut to whole pixels, so 17.6 steps by 17; below 1 it would give 0 and the arrows
    // would do nothing.
    horizontalScrollBar()->setSingleStep(std::max(1, int(s->view.zoom)));
    horizontalScrollBar()->setValue(st.h_value);
    verticalScrollBar()->setRange(0, st.v_max);
    verticalScrollBar()->setPageStep(std::max(1, st.v_page));
    verticalScrollBar()->setSingleStep(std::max(1, int(s->view.zoom)));
    verticalScrollBar()->setValue(st.v_value);
}

bool MapWidget::viewportEvent(QEvent* ev) {
    if (ev->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(ev);
        const Scene* s = scene();
        std::string tip;
        if (s) guarded(pf::CanvasWork::ToolTip, tooltip_failed_, [&] { tip = s->tooltip_at(he->pos().x(), he->pos().y()); });
        // No scene and no text under the pointer both end here, which also takes down a tip left
        // from another spot.
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), QString::fromStdString(pf::cp1252_to_utf8(tip)), viewport());
        return true;
    }
    return pf::CanvasWidget::viewportEvent(ev);
}

QImage MapWidget::picture(bool whole) {
    const Scene* s = scene();
    if (!s) return {};
    // A copy, so that fitting the whole map does not move the window's own view.
    Viewport v = s->view;
    if (whole) {
        const hexmap::Box& w = s->world();
        double zoom = std::max(v.zoom, kPictureZoom);
        const double longest = std::max(w.x1 - w.x0, w.y1 - w.y0);
        // A world 400 by 300 at zoom 12 is first raised to 30, which would be 12000 pixels wide,
        // so zoom falls to 8192 / 400 = 20.48. A world without extent skips the division.
        if (longest * zoom > kMaxPicture) zoom = kMaxPicture / longest;
        v.zoom = zoom;
        v.w = std::max(1, int(std::ceil((w.x1 - w.x0) * zoom)));
        v.h = std::max(1, int(std::ceil((w.y1 - w.y0) * zoom)));
        v.cx = (w.x0 + w.x1) / 2;
        v.cy = (w.y0 + w.y1) / 2;
    }
    return MapImage(*s, v, tiles());
}

bool MapWidget::save_image(const QString& path, bool whole) {
    const Scene* s = scene();
    // Without a scene a PDF path falls through to picture(), whose null image makes the result
    // false.
    if (s && path.endsWith(".pdf", Qt::CaseInsensitive)) {
        // The whole map at the window's pictures' scale, or the view as it is.
        std::string error;
        const double hex_px = whole ? 2 * std::max(s->view.zoom, kPictureZoom) : 2 * s->view.zoom;
        return SaveMapPdf(*s, hex_px, path.toStdString(), error, tiles());
    }
    const QImage img = picture(whole);
    return !img.isNull() && img.save(path, "PNG");
}

// True also means that the user cancelled either dialog; false is left for a missing scene or a
// PrintMap result that is not above zero.
bool MapWidget::print(const std::string& title) {
    const Scene* s = scene();
    if (!s) return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    dlg.setWindowTitle("Print Map");
    if (dlg.exec() != QDialog::Accepted) return true; // cancelled: nothing to tell
    bool ok = false;
    const int across = QInputDialog::getInt(this, "Print Map", "Hex columns on a page:", 20, 1, 500, 1, &ok);
    if (!ok) return true;
    PrintOptions o;
    o.hexes_across = across;
    o.title = title;
    return PrintMap(printer, *s, o, tiles()) > 0;
}

// A picture just opened counts as settled until a paint or an export asks for its tiles.
bool MapWidget::settled() {
    PictureTiles* t = tiles();
    return !t || t->idle();
}

void InstallMapView(pf::QtBackend& backend) {
    backend.set_canvas_factory([](pf::QtBackend* b, pf::Win dlg, pf::Win ctl, QWidget* parent) -> pf::CanvasWidget* {
        return new MapWidget(b, dlg, ctl, parent);
    });
}

} // namespace hexmap
