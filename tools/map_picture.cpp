/*
 * Draws a scene into a PNG or PDF through Qt without a display. WriteMapPicture first makes sure
 * that an application object exists, then opens the backdrop's picture if the scene draws one, and
 * hands both to the exporter that `png` selects. A picture that cannot be opened is reported and
 * left out, so success depends on the exporter alone.
 */
#include "tools/map_picture.h"

#include "map/qt/map_export.h"
#include "map/qt/picture_tiles.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A GUI application on the offscreen platform, made once: the painter's
// fonts need one, a display does not.
void StartOffscreen() {
    if (QGuiApplication::instance()) return;
    // Qt reads this variable while the application is constructed, so it is set first, replacing
    // any value the user has.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QGuiApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "qmscn";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

bool MapPicturesBuilt() { return true; }

bool WriteMapPicture(const hexmap::Scene& s, bool png, double hex_pixels, const std::string& path,
                     std::string& error) {
    StartOffscreen();
    hexmap::PictureTiles tiles;
    hexmap::PictureTiles* under = nullptr;
    if (s.backdrop.drawn()) {
        std::string why;
        if (tiles.open(s.backdrop.path, why))
            under = &tiles;
        else
            std::fprintf(stderr, "qmscn map: %s; the map is drawn without its picture\n", why.c_str());
    }
    return png ? hexmap::SaveMapPng(s, hex_pixels, path, error, under)
               : hexmap::SaveMapPdf(s, hex_pixels, path, error, under);
}
