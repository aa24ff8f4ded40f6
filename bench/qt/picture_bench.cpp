// The picture under the grid, offscreen: a PNG of 20,000 x 20,000 pixels
// (written once, row by row, into the temporary folder), opened and shown
// whole, then a full view of 1920 x 1080 repainted over its tiles at full
// size, at a quarter and whole, once the view's tiles are ready, opaque and
// at 60% opacity; the memory the tiles take and what the process holds
// besides.
#include "map/qt/map_painter.h"
#include "map/qt/picture_tiles.h"
#include "map/scene.h"
#include "scenario/document.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSide = 20000, kViewW = 1920, kViewH = 1080;

// Grey squares of 1000 pixels, dark and light by turns.
std::string BigPng() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "qm-bench-picture-20000.png").string();
        std::FILE* f = std::fopen(p.c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) std::abort();
        png_init_io(png, f);
        png_set_compression_level(png, 1);
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> rows(std::size_t(kSide) * 2);
        for (int x = 0; x < kSide; ++x) {
            rows[std::size_t(x)] = (x / 1000) % 2 ? 200 : 60;
            rows[std::size_t(kSide + x)] = (x / 1000) % 2 ? 60 : 200;
        }
        for (int y = 0; y < kSide; ++y) png_write_row(png, rows.data() + ((y / 1000) % 2 ? kSide : 0));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return p;
    }();
    return path;
}

std::size_t Resident() {
    std::ifstream in("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}

struct PictureScene {
    scn::Document doc;
    hexmap::Scene s{doc};
    hexmap::PictureTiles tiles;
    PictureScene() {
        s.rebuild();
        s.backdrop.path = BigPng();
        s.backdrop.w = s.backdrop.h = kSide;
        s.backdrop.fit = {0, 0, 60, 60 * hexmap::kSqrt3 / 2};
        s.backdrop.shown = true;
        std::string why;
        if (!tiles.open(s.backdrop.path, why)) std::abort();
    }
    // The view of the picture's middle at `shown` screen pixels a picture pixel.
    hexmap::Viewport view(double shown) const {
        hexmap::Viewport v;
        v.w = kViewW;
        v.h = kViewH;
        v.zoom = shown * s.backdrop.fit.sx();
        const hexmap::Pt c = s.backdrop.fit.to_world({kSide / 2.0, kSide / 2.0});
        v.cx = c.x;
        v.cy = c.y;
        return v;
    }
};

// Opening the picture and making the tiles of the whole view: one pass down every row.
void BM_PictureOpenWhole(benchmark::State& state) {
    BigPng();
    std::size_t peak_tiles = 0, resident = 0;
    for (auto _ : state) {
        const std::size_t before = Resident();
        PictureScene p;
        const hexmap::Viewport v = p.view(double(kViewH) / kSide);
        p.tiles.load(v, p.s.backdrop.fit, QRect(0, 0, v.w, v.h));
        peak_tiles = p.tiles.peak_bytes();
        resident = Resident() - std::min(before, Resident());
    }
    state.counters["tiles_MB"] = double(peak_tiles) / (1 << 20);
    state.counters["resident_MB"] = double(resident) / (1 << 20);
}
BENCHMARK(BM_PictureOpenWhole)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// A full repaint of the view over tiles that are ready: args 1000 times the
// screen pixels a picture pixel, and the picture's opacity in percent.
void BM_PictureRepaint(benchmark::State& state) {
    static PictureScene p;
    const double shown = double(state.range(0)) / 1000;
    hexmap::Scene& s = p.s;
    s.view = p.view(shown);
    s.backdrop.opacity = double(state.range(1)) / 100;
    const QRect area(0, 0, kViewW, kViewH);
    p.tiles.load(s.view, s.backdrop.fit, area);
    QImage img(kViewW, kViewH, QImage::Format_ARGB32_Premultiplied);
    hexmap::MapPainter painter;
    for (auto _ : state) {
        QPainter qp(&img);
        painter.paint(qp, s, s.view, area, &p.tiles);
        qp.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["tiles_MB"] = double(p.tiles.bytes()) / (1 << 20);
    state.counters["hex_px"] = 2 * s.view.zoom;
}
BENCHMARK(BM_PictureRepaint)
    ->Args({1000, 100})
    ->Args({250, 100})
    ->Args({54, 100})
    ->Args({1000, 60})
    ->Args({54, 60})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

} // namespace
