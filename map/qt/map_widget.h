// The map window's canvas on screen: draws the scene of its canvas client
// and shows tool tips; its input goes to the model as every canvas's does.
#pragma once

#include "map/client.h"
#include "map/qt/map_painter.h"
#include "map/qt/picture_tiles.h"
#include "platform/qt/canvas_widget.h"
#include "platform/qt/qt_backend.h"

#include <QImage>

#include <memory>
#include <string>

namespace hexmap {

class MapWidget : public pf::CanvasWidget {
    Q_OBJECT
public:
    MapWidget(pf::QtBackend* backend, pf::Win dlg, pf::Win ctl, QWidget* parent);
    bool save_image(const QString& path, bool whole) override;
    bool print(const std::string& title) override;
    bool settled() override;
    // The picture of the whole extent (whole) or of the view, as save_image writes it.
    QImage picture(bool whole);

protected:
    void paint(QPainter& p, const QRect& area) override;
    void update_scroll_bars() override;
    bool viewportEvent(QEvent* ev) override;

private:
    const Scene* scene() const;
    // The scene's picture in tiles, opened again when its file changes.
    PictureTiles* tiles();
    MapPainter painter_;
    std::unique_ptr<PictureTiles> tiles_;
    std::string tiles_path_;
};

// Canvas controls get the map's view from now on.
void InstallMapView(pf::QtBackend& backend);

// Pictures of the whole extent: at the view's zoom, or larger so that the
// counters' labels can be read, but at most this many pixels wide or high.
constexpr double kPictureZoom = 30;
constexpr int kMaxPicture = 8192;

} // namespace hexmap
