// Writes a picture of the sample scenario's battlefield, as a printed game
// map looks when scanned: rolling ground with its contours, woods, fields,
// Harrow Creek with its ford and bridge, roads, a village, and the map's own
// hex grid with each hex's number. The grid lies where the sample's ".map"
// file (examples/map/sample.scn.map) says: hex 0,0's centre at kOrigin,
// hexes kHexW by kHexH pixels, odd columns lower. Made for the pictures of
// the help document; every run draws the same pixels.
// Usage: qm_make_field_map OUT.png
#include "map/hex.h"
#include "map/picture_fit.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr double kOriginX = 46, kOriginY = 52, kHexW = 46, kHexH = 39.5;
constexpr int kColumns = 66, kRows = 48; // the sample's units reach column 63 and row 44

// Smooth noise of the plane: the same value for the same point at every run.
double Lattice(int x, int y, std::uint32_t seed) {
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double(h ^ (h >> 16)) / 4294967295.0;
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

double Noise(double x, double y, std::uint32_t seed) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = Smooth(x - x0), fy = Smooth(y - y0);
    const double a = Lattice(x0, y0, seed), b = Lattice(x0 + 1, y0, seed);
    const double c = Lattice(x0, y0 + 1, seed), d = Lattice(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Several octaves, 0 to 1, features about `scale` pixels across.
double Field(double x, double y, double scale, std::uint32_t seed) {
    double v = 0, w = 0, amp = 1;
    for (int o = 0; o < 4; ++o) {
        v += amp * Noise(x / scale, y / scale, seed + o);
        w += amp;
        amp *= 0.5;
        scale *= 0.5;
    }
    return v / w;
}

// The creek's middle: x of the line at height y.
double CreekX(double y) { return 1190 + 130 * std::sin(y / 260) + 40 * std::sin(y / 71); }

QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The ground: its height by colour, contour lines every tenth of it, woods.
void Ground(QImage& img) {
    const QColor low(222, 214, 170), high(176, 150, 104), wood(96, 132, 78), contour(140, 110, 70);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Higher away from the creek, with a ridge to the east.
            const double from_creek = std::fabs(x - CreekX(y)) / 900;
            const double height = std::clamp(0.55 * Field(x, y, 420, 7) + 0.45 * std::min(1.0, from_creek), 0.0, 1.0);
            QColor c = Mix(low, high, height);
            const double band = height * 10;
            if (std::fabs(band - std::round(band)) < 0.025) c = Mix(c, contour, 0.6);
            if (Field(x, y, 230, 31) > 0.6 && from_creek > 0.06) c = Mix(c, wood, 0.85);
            row[x] = c.rgb();
        }
    }
}

void Fields(QPainter& p) {
    p.setPen(QPen(QColor(150, 130, 80), 1.5));
    p.setBrush(QColor(236, 226, 160, 170));
    const QRectF fields[] = {{240, 300, 260, 160}, {820, 700, 200, 140}, {1500, 420, 260, 150},
                             {420, 1180, 220, 240}, {1800, 1300, 260, 180}};
    for (const QRectF& r : fields) p.drawRect(r);
}

void Creek(QPainter& p, int height) {
    QPainterPath creek;
    creek.moveTo(CreekX(0), 0);
    for (int y = 10; y <= height; y += 10) creek.lineTo(CreekX(y), y);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 110, 170), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(creek);
    p.setPen(QPen(QColor(120, 160, 210), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(creek);
}

void Roads(QPainter& p, int width, int height) {
    QPen road(QColor(120, 70, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(road);
    QPainterPath pike;
    pike.moveTo(0, 820);
    pike.cubicTo(500, 760, 800, 900, CreekX(860), 860);
    pike.cubicTo(1500, 820, 1900, 700, width, 640);
    p.drawPath(pike);
    QPainterPath lane;
    lane.moveTo(CreekX(1500) - 500, height);
    lane.cubicTo(800, 1500, CreekX(1520) - 40, 1520, CreekX(1520) + 60, 1500);
    lane.cubicTo(1600, 1300, 1800, 1150, 1850, 760);
    p.setPen(QPen(QColor(150, 100, 60), 3, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(lane);
    // The bridge where the pike crosses, and a ford downstream.
    p.setPen(QPen(QColor(60, 50, 40), 3));
    p.setBrush(QColor(200, 190, 170));
    p.drawRect(QRectF(CreekX(860) - 16, 851, 32, 18));
    p.setPen(QPen(QColor(60, 50, 40), 2, Qt::DotLine));
    p.drawLine(QPointF(CreekX(1510) - 22, 1505), QPointF(CreekX(1510) + 22, 1515));
}

void Village(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(90, 80, 80));
    for (int k = 0; k < 14; ++k) {
        const double x = 1480 + 70 * Lattice(k, 1, 99) + (k % 4) * 22, y = 600 + 60 * Lattice(k, 2, 99) + (k / 4) * 20;
        p.drawRect(QRectF(x, y, 10 + 6 * Lattice(k, 3, 99), 8 + 5 * Lattice(k, 4, 99)));
    }
}

// The printed grid: flat-topped hexes in columns, numbered CCRR at the top of each.
void Grid(QPainter& p) {
    const hexmap::HexGrid g(true);
    const hexmap::PictureFit fit{kOriginX, kOriginY, kHexW, kHexH};
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(60, 50, 40, 200), 1.2));
    QFont font("DejaVu Sans");
    font.setPixelSize(8);
    p.setFont(font);
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            hexmap::Pt c[6];
            g.corners({x, y}, c);
            QPolygonF hex;
            for (const hexmap::Pt& q : c) {
                const hexmap::Pt at = fit.to_picture(q);
                hex << QPointF(at.x, at.y);
            }
            p.drawPolygon(hex);
            const hexmap::Pt mid = fit.to_picture(g.center({x, y}));
            char number[16];
            std::snprintf(number, sizeof number, "%02d%02d", x, y);
            p.drawText(QRectF(mid.x - 20, mid.y - kHexH / 2 + 1, 40, 10), Qt::AlignHCenter | Qt::AlignTop, number);
        }
}

void Title(QPainter& p) {
    const QRectF box(24, 18, 290, 62);
    p.setPen(QPen(QColor(60, 50, 40), 2));
    p.setBrush(QColor(245, 238, 214));
    p.drawRect(box);
    QFont font("DejaVu Serif");
    font.setPixelSize(26);
    font.setBold(true);
    p.setFont(font);
    p.drawText(box.adjusted(0, 4, 0, -24), Qt::AlignCenter, "Harrow Creek");
    font.setPixelSize(12);
    font.setBold(false);
    p.setFont(font);
    p.drawText(box.adjusted(0, 36, 0, -4), Qt::AlignCenter, "1 July 1863 - one hex is 200 yards");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm_make_field_map OUT.png\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts
    const int width = int(kOriginX + (kColumns - 1) * 0.75 * kHexW + kHexW / 2 + 20);
    const int height = int(kOriginY + kRows * kHexH + 20);
    QImage img(width, height, QImage::Format_RGB32);
    Ground(img);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Fields(p);
    Creek(p, height);
    Roads(p, width, height);
    Village(p);
    Grid(p);
    Title(p);
    p.end();
    if (!img.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "qm_make_field_map: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
