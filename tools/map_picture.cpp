#include "tools/map_picture.h"

#include "map/qt/map_export.h"
#include "map/qt/picture_tiles.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

bool MapPicturesBuilt() { return true; }

bool WriteMapPicture(const hexmap::Scene& s, bool png, double hex_pixels, const std::string& path,
                     std::string& error) {
    // The painter's fonts need a GUI application, a display does not: one on
    // the offscreen platform for this picture when none runs yet.
    int argc = 1;
    char name[] = "qmscn";
    char* argv[] = {name, nullptr};
    std::optional<QGuiApplication> app;
    if (!QGuiApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app.emplace(argc, argv);
    }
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
