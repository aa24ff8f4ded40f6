#include "map/qt/map_painter.h"

#include "map/qt/picture_tiles.h"
#include "map/extent.h"
#include "map/hex_path.h"
#include "map/layout.h"
#include "map/rulers.h"
#include "map/style.h"
#include "os/cp1252.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace hexmap {

namespace {

// Sizes (pixels) from which the parts of the picture are drawn.
constexpr double kGridFrom = 5;       // hex width
constexpr double kCountersFrom = 3;   // hex width; below it the counters of each far cell as one
constexpr double kFarCell = 16;       // pixels a side of a far cell: a counter and its stack's tab
constexpr double kFacingFrom = 12;    // counter side
constexpr double kLabelsInsideFrom = 24; // counter side; a smaller one's label goes on a tag below it
constexpr int kTagPixels = 11;        // the font of a label tag
constexpr double kMarkerTextFrom = 34; // marker width

QColor Rgb(std::uint32_t c, int alpha = 255) { return QColor(int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255), alpha); }

QString Q(std::string_view cp1252) { return QString::fromStdString(pf::cp1252_to_utf8(cp1252)); }

// Holds references only, so it must not outlive the paint call that makes it.
struct Frame {
    QPainter& p;
    const Scene& s;
    const Viewport& v;
    QPointF at(Pt w) const {
        const Pt q = v.to_screen(w);
        return {q.x, q.y};
    }
    QRectF rect(const Box& b) const { return QRectF(at({b.x0, b.y0}), at({b.x1, b.y1})); }
};

// The hexes drawn for a world box: those of the extent that meet it.
HexRange RangeIn(const Scene& s, const Box& b, int grow) {
    int x0, y0, x1, y1;
    s.grid().hexes_in(b, x0, y0, x1, y1);
    const HexRange& e = s.extent();
    // The extent is widened by grow before the cut: with columns 0 to 9 and a grow of 1, columns
    // -1 to 10 can be drawn. A box that misses the extent gives a maximum below the minimum, which
    // stands for an empty range.
    return {std::max(x0, e.x0 - grow), std::max(y0, e.y0 - grow), std::min(x1, e.x1 + grow),
            std::min(y1, e.y1 + grow)};
}

// Every hex that meets a world box, inside the extent or not.
HexRange HexesIn(const Scene& s, const Box& b) {
    HexRange r;
    s.grid().hexes_in(b, r.x0, r.y0, r.x1, r.y1);
    return r;
}

void Grid(Frame& f, const HexRange& r) {
    // Each column's left side is one zigzag down its hexes' upper and lower
    // left sides; each hex adds its top. The other sides are those of the
    // neighbours, which the one hex more all round supplies. Whole pixels:
    // thin lines between whole pixels take the fast way.
    auto px = [&](const Pt& p) {
        const QPointF q = f.at(p);
        return QPoint(int(std::lround(q.x())), int(std::lround(q.y())));
    };
    std::vector<QPoint> zigzag;
    std::vector<QLine> tops;
    tops.reserve(std::size_t(std::max(0, r.x1 - r.x0 + 1)) * std::size_t(std::max(0, r.y1 - r.y0 + 1)));
    f.p.setPen(QPen(Rgb(style::kGrid), 0));
    Pt c[6];
    for (int x = r.x0; x <= r.x1; ++x) {
        zigzag.clear();
        for (int y = r.y0; y <= r.y1; ++y) {
            f.s.grid().corners({x, y}, c);
            const QPoint upper_left = px(c[0]);
            zigzag.push_back(upper_left);
            zigzag.push_back(px(c[5]));
            tops.emplace_back(upper_left, px(c[1]));
            if (y == r.y1) zigzag.push_back(px(c[4]));
        }
        f.p.drawPolyline(zigzag.data(), int(zigzag.size()));
    }
    f.p.drawLines(tops.data(), int(tops.size()));
}

void Stars(Frame& f, const std::vector<const Item*>& objectives, bool far) {
    const bool text = f.v.zoom >= 14;
    QFont font = f.p.font();
    font.setBold(true);
    // Qt needs a pixel size above 0, so small zooms get at least 6.
    font.setPixelSize(std::max(6, int(f.v.zoom * 0.36)));
    f.p.setFont(font);
    for (const Item* o : objectives) {
        Pt pts[10];
        StarPoints(f.s.grid(), {o->x, o->y}, pts);
        QPolygonF poly;
        const QPointF c = f.at(f.s.grid().center({o->x, o->y}));
        for (const Pt& q : pts) {
            QPointF a = f.at(q);
            // Moves the point along its line from the centre so that an outer tip, kStarOuter *
            // zoom pixels away, lands 6 pixels away. The 1e-9 keeps a zoom of 0 from dividing by
            // zero.
            if (far) a = c + (a - c) * (6.0 / std::max(1e-9, kStarOuter * f.v.zoom)); // kept visible from far
            poly << a;
        }
        f.p.setPen(QPen(Rgb(style::kInk), 0));
        f.p.setBrush(Rgb(style::SideColour(o->side)));
        f.p.drawPolygon(poly);
        if (text && !far) {
            const Pt cw = f.s.grid().center({o->x, o->y});
            const QPointF below = f.at({cw.x, cw.y + kStarOuter + 0.16});
            f.p.setPen(Rgb(style::kInk));
            f.p.drawText(QRectF(below.x() - 40, below.y() - 9, 80, 18), Qt::AlignCenter, QString::number(o->value));
        }
    }
}

void Markers(Frame& f, const std::vector<const Item*>& markers) {
    QFont font = f.p.font();
    font.setBold(false);
    font.setPixelSize(std::max(6, int(f.v.zoom * 0.17)));
    f.p.setFont(font);
    for (const Item* m : markers) {
        const QRectF r = f.rect(MarkerBox(f.s.grid(), {m->x, m->y}));
        f.p.setPen(QPen(Rgb(style::SideColour(m->side)), std::max(1.0, f.v.zoom * 0.05)));
        f.p.setBrush(Rgb(style::kMarkerFill));
        f.p.drawRect(r);
        if (r.width() < kMarkerTextFrom) continue;
        f.p.setPen(Rgb(style::kInk));
        const QString when = Q(f.s.index().label(f.s.doc(), *m));
        const QString count = QString::number(m->value) + (m->value == 1 ? " unit" : " units");
        f.p.drawText(QRectF(r.left(), r.top(), r.width(), r.height() / 2), Qt::AlignCenter, when);
        f.p.drawText(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2), Qt::AlignCenter, count);
    }
}

// What every counter of one paint shares.
struct CounterStyle {
    QColor side[3];
    QColor ink, light, status;
    QFont label, count, tag;
    double half = 0; // pixels
    double side_px = 0;
    bool labels = false; // every counter's label shows at this zoom
    mutable std::unordered_map<int, QImage> tabs; // by stack count
};

CounterStyle StyleFor(Frame& f) {
    CounterStyle st;
    for (int k = 0; k < 3; ++k) st.side[k] = Rgb(style::SideColour(Side(k)));
    st.ink = Rgb(style::kInk);
    st.light = Rgb(style::kLight);
    st.status = Rgb(style::kStatus);
    st.side_px = CounterPixels(f.v.zoom);
    st.half = st.side_px / 2;
    st.labels = LabelShown(f.v.zoom, false);
    st.label = f.p.font();
    st.label.setBold(true);
    st.label.setPixelSize(std::max(6, int(st.side_px * 0.34)));
    st.count = st.label;
    st.count.setPixelSize(std::max(7, int(st.side_px * 0.26)));
    st.tag = st.label;
    st.tag.setPixelSize(kTagPixels);
    return st;
}

// The counter's square in whole pixels: the fills then need no blending at their edges.
QRect CounterRect(Frame& f, const CounterStyle& st, const Item& c) {
    const Box b = CounterBox(f.s.grid(), c);
    const QPointF mid = f.at({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
    const int side = std::max(1, int(std::lround(st.side_px)));
    return QRect(int(std::lround(mid.x() - st.half)), int(std::lround(mid.y() - st.half)), side, side);
}

// A label too large for its counter: on a light tag below it.
void LabelTag(Frame& f, const CounterStyle& st, const QRect& r, const QString& text) {
    const QFontMetrics fm(st.tag, f.p.device());
    const int w = fm.horizontalAdvance(text) + 6, h = fm.height() + 2;
    const QRect tag(r.center().x() - w / 2, r.bottom() + 2, w, h);
    f.p.setPen(QPen(st.ink, 0));
    f.p.setBrush(st.light);
    f.p.drawRect(tag);
    f.p.setFont(st.tag);
    f.p.drawText(tag, Qt::AlignCenter, text);
}

// The tab of a stack's count, drawn once a paint for each count: from far
// out thousands of cells show one, and text is slow to lay out.
const QImage& StackTab(Frame& f, const CounterStyle& st, int stack, double d) {
    QImage& tab = st.tabs[stack];
    if (!tab.isNull()) return tab;
    const int side = int(std::ceil(d)) + 1;
    tab = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    tab.fill(Qt::transparent);
    QPainter p(&tab);
    p.setRenderHints(f.p.renderHints());
    const QRectF r(0, 0, d, d);
    p.setPen(QPen(st.ink, 0));
    p.setBrush(st.light);
    p.drawEllipse(r);
    p.setFont(st.count);
    p.drawText(r, Qt::AlignCenter, QString::number(stack));
    return tab;
}

// Counter c drawn in square r.
void CounterIn(Frame& f, const CounterStyle& st, const QRect& r, const Item& c, int stack, bool picked) {
    const double side = st.side_px;
    f.p.fillRect(r, st.ink);
    f.p.fillRect(r.adjusted(1, 1, -1, -1), st.side[int(c.side)]);
    if (side >= kFacingFrom && c.dir >= 0) {
        Pt t[3];
        FacingMark(Box{double(r.left()), double(r.top()), r.left() + side, r.top() + side}, c.dir, t);
        const QPointF pts[3] = {{t[0].x, t[0].y}, {t[1].x, t[1].y}, {t[2].x, t[2].y}};
        f.p.setPen(Qt::NoPen);
        f.p.setBrush(st.light);
        f.p.drawConvexPolygon(pts, 3);
    }
    const bool inside = side >= kLabelsInsideFrom;
    if (c.marks && !(inside && st.labels)) {
        const int m = std::max(2, int(side * 0.22));
        f.p.fillRect(QRect(r.right() - m + 1, r.top(), m, m), st.status);
    }
    if ((st.labels || picked) && inside) {
        f.p.setFont(st.label);
        f.p.setPen(st.light);
        const QRectF rf(r);
        f.p.drawText(QRectF(rf.left(), rf.top(), rf.width(), rf.height() / 2), Qt::AlignCenter,
                     Q(f.s.index().label(f.s.doc(), c)));
        f.p.drawText(QRectF(rf.left(), rf.center().y(), rf.width(), rf.height() / 2), Qt::AlignCenter,
                     QString::number(c.value));
        if (c.marks) {
            QString m;
            if (c.marks & kMarkRout) m += 'R';
            if (c.marks & kMarkDisrupt) m += 'D';
            if (c.marks & kMarkOutAmmo) m += 'A';
            f.p.setFont(st.count);
            f.p.setPen(st.ink);
            const double w = side * 0.22 * m.size() + 2;
            const QRectF tag(rf.right() - w, rf.top() - side * 0.12, w, side * 0.3);
            f.p.fillRect(tag, st.status);
            f.p.drawText(tag, Qt::AlignCenter, m);
        }
    } else if (st.labels || picked) {
        LabelTag(f, st, r, Q(f.s.index().label(f.s.doc(), c)));
    }
    if (stack > 1) {
        // The stack's count on a tab at the lower left corner, mostly outside it.
        const double d = std::max(10.0, side * 0.4);
        f.p.drawImage(QPoint(int(std::lround(r.left() - d * 0.6)), int(std::lround(r.bottom() - d * 0.4))),
                      StackTab(f, st, stack, d));
    }
}

void Counter(Frame& f, const CounterStyle& st, const Item& c, int stack, bool picked = false) {
    CounterIn(f, st, CounterRect(f, st, c), c, stack, picked);
}

void Counters(Frame& f, const DrawList& items) {
    const CounterStyle st = StyleFor(f);
    // stack[i] belongs to counters[i], so both lists must keep the same order. Later counters are
    // painted over earlier ones.
    for (std::size_t i = 0; i < items.counters.size(); ++i) Counter(f, st, items.counters[i], items.stack[i]);
}

// From far out, where a hex is smaller than a counter: the view is cut
// into cells of kFarCell pixels, fixed on the world so that a pan does not
// group the counters otherwise, and the counters of each cell show as one
// counter of the side with most there, with their count; a cell of reserve
// markers alone as a marker. A chunk smaller than a cell counts where its
// middle is, a larger one by its items.
struct FarCells {
    double size = 0;   // world units a side
    int i0 = 0, j0 = 0, ni = 0, nj = 0;
    struct Cell {
        int counters[3] = {};
        int markers = 0;
    };
    std::vector<Cell> cells;
    Cell* at(Pt w) {
        const int i = int(std::floor(w.x / size)) - i0, j = int(std::floor(w.y / size)) - j0;
        return i < 0 || j < 0 || i >= ni || j >= nj ? nullptr : &cells[std::size_t(j) * ni + i];
    }
};

FarCells CellsOf(const Viewport& v, const Box& visible) {
    FarCells fc;
    fc.size = kFarCell / v.zoom;
    // One cell more all round: a counter whose cell's middle lies outside still shows its edge.
    fc.i0 = int(std::floor(visible.x0 / fc.size)) - 1;
    fc.j0 = int(std::floor(visible.y0 / fc.size)) - 1;
    fc.ni = int(std::floor(visible.x1 / fc.size)) + 2 - fc.i0;
    fc.nj = int(std::floor(visible.y1 / fc.size)) + 2 - fc.j0;
    fc.cells.resize(std::size_t(std::max(0, fc.ni)) * std::size_t(std::max(0, fc.nj)));
    return fc;
}

void CountFar(Frame& f, FarCells& fc, const HexRange& r) {
    const int n = 1 << MapIndex::kChunkShift;
    const double chunk_px = n * 1.5 * f.v.zoom;
    f.s.index().each_chunk_in(r, [&](const MapIndex::ChunkInfo& c) {
        const HexRange hexes{c.cx * n, c.cy * n, c.cx * n + n - 1, c.cy * n + n - 1};
        if (chunk_px <= kFarCell) {
            const Box b = WorldBox(f.s.grid(), hexes);
            if (FarCells::Cell* cell = fc.at({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2})) {
                for (int k = 0; k < 3; ++k) cell->counters[k] += c.counters[k];
                cell->markers += c.markers;
            }
            return;
        }
        f.s.index().each_in(hexes, [&](const Item& it) {
            if (it.kind == ItemKind::Objective) return;
            FarCells::Cell* cell = fc.at(f.s.grid().center({it.x, it.y}));
            if (!cell) return;
            if (it.kind == ItemKind::Counter)
                ++cell->counters[int(it.side)];
            else
                ++cell->markers;
        });
    });
}

void FarCounters(Frame& f, const CounterStyle& st, const Box& visible, const HexRange& r) {
    FarCells fc = CellsOf(f.v, visible);
    CountFar(f, fc, r);
    const int side = int(std::lround(st.side_px));
    for (int j = 0; j < fc.nj; ++j)
        for (int i = 0; i < fc.ni; ++i) {
            const FarCells::Cell& cell = fc.cells[std::size_t(j) * fc.ni + i];
            const int total = cell.counters[0] + cell.counters[1] + cell.counters[2];
            if (total == 0 && cell.markers == 0) continue;
            const QPointF mid = f.at({(fc.i0 + i + 0.5) * fc.size, (fc.j0 + j + 0.5) * fc.size});
            const QRect sq(int(std::lround(mid.x() - st.half)), int(std::lround(mid.y() - st.half)), side, side);
            if (total == 0) {
                f.p.setPen(QPen(st.ink, 0));
                f.p.setBrush(Rgb(style::kMarkerFill));
                f.p.drawRect(sq.adjusted(0, 0, -1, -1));
                continue;
            }
            Item shown;
            shown.kind = ItemKind::Counter;
            shown.side = Side(0);
            for (int k = 1; k < 3; ++k)
                if (cell.counters[k] > cell.counters[int(shown.side)]) shown.side = Side(k);
            shown.dir = -1;
            CounterIn(f, st, sq, shown, total, false);
        }
}

void Selection(Frame& f, const Item& it, const CounterStyle& st) {
    QPen pen(Rgb(style::kSelection), std::max(2.0, f.v.zoom * 0.07));
    pen.setJoinStyle(Qt::MiterJoin);
    f.p.setPen(pen);
    f.p.setBrush(Qt::NoBrush);
    if (it.kind == ItemKind::Objective) {
        Pt pts[10];
        StarPoints(f.s.grid(), {it.x, it.y}, pts);
        QPolygonF poly;
        for (const Pt& q : pts) poly << f.at(q);
        f.p.drawPolygon(poly);
    } else {
        const QRectF r = it.kind == ItemKind::Counter ? QRectF(CounterRect(f, st, it)) : f.rect(ItemBox(f.s.grid(), it));
        f.p.drawRect(r.adjusted(-1.5, -1.5, 1.5, 1.5));
    }
}

// A counter or marker as it would stand in hex h: its shape, pale.
void Ghost(Frame& f, const Item& it, Hex h) {
    Item moved = it;
    moved.x = static_cast<std::int16_t>(h.x);
    moved.y = static_cast<std::int16_t>(h.y);
    f.p.fillRect(f.rect(ItemBox(f.s.grid(), moved)),
                 Rgb(it.kind == ItemKind::Counter ? style::SideColour(it.side) : style::kMarkerFill));
}

// The hex the pointer is over, and the dragged item there; a drag of the
// whole selection shows every selected counter where it would land.
void DragGhost(Frame& f, const Scene::Drag& d, const HexRange& shown) {
    const Item* it = f.s.index().find(d.item);
    if (!it) return;
    Pt c[6];
    f.s.grid().corners(d.to, c);
    QPolygonF hex;
    for (const Pt& q : c) hex << f.at(q);
    f.p.setPen(QPen(Rgb(style::kSelection), 2));
    f.p.setBrush(Rgb(style::kSelection, 50));
    f.p.drawPolygon(hex);
    f.p.setOpacity(0.6);
    if (d.together) {
        const Hex from{it->x, it->y};
        for (std::uint64_t id : f.s.counters_selected) {
            const Item* m = f.s.index().find({ItemKind::Counter, id});
            if (!m || m == it) continue;
            const Hex to = KeepShape(f.s.grid(), {m->x, m->y}, from, d.to);
            if (shown.contains(to)) Ghost(f, *m, to);
        }
    }
    Ghost(f, *it, d.to);
    f.p.setOpacity(1);
}

// The mark of every counter selected with others that lies in view.
void SelectedTogether(Frame& f, const CounterStyle& st, const HexRange& drawn) {
    for (std::uint64_t id : f.s.counters_selected) {
        const Item* it = f.s.index().find({ItemKind::Counter, id});
        if (it && drawn.contains({it->x, it->y})) Selection(f, *it, st);
    }
}

// The rubber band of a Shift+drag.
void RubberBand(Frame& f, const Scene::Band& b) {
    f.p.setPen(QPen(Rgb(style::kSelection), 1, Qt::DashLine));
    f.p.setBrush(Rgb(style::kSelection, 40));
    f.p.drawRect(f.rect(b.box()));
}

// The hexes of the ruler's path, and the count of steps at its end.
void RulerPath(Frame& f, const Scene::Ruler& r) {
    const std::vector<Hex> path = HexPath(f.s.grid(), r.from, r.to);
    f.p.setPen(QPen(Rgb(style::kSelection), 2));
    f.p.setBrush(Rgb(style::kSelection, 60));
    Pt c[6];
    for (const Hex& h : path) {
        f.s.grid().corners(h, c);
        QPolygonF hex;
        for (const Pt& q : c) hex << f.at(q);
        f.p.drawPolygon(hex);
    }
    f.p.setPen(QPen(Rgb(style::kInk), 2));
    f.p.drawLine(f.at(f.s.grid().center(r.from)), f.at(f.s.grid().center(r.to)));
    QFont font = f.p.font();
    font.setBold(true);
    font.setPixelSize(kTagPixels + 2);
    f.p.setFont(font);
    const QString text = QString::fromStdString(RulerText(int(path.size()) - 1));
    const QFontMetrics fm(font, f.p.device());
    const QPointF end = f.at(f.s.grid().center(r.to));
    const QRectF tag(end.x() + 12, end.y() - fm.height() - 8, fm.horizontalAdvance(text) + 10, fm.height() + 4);
    f.p.setPen(QPen(Rgb(style::kInk), 0));
    f.p.setBrush(Rgb(style::kLight));
    f.p.drawRect(tag);
    f.p.drawText(tag, Qt::AlignCenter, text);
}

// The column numbers along the top of the view and the row numbers along
// its left, on a light band each.
void EdgeNumbers(Frame& f) {
    QFont font = f.p.font();
    font.setPointSize(style::kRulerPoints);
    const QFontMetrics fm(font, f.p.device());
    const Rulers r = RulersFor(f.s.grid(), f.v, f.s.extent(), fm.horizontalAdvance(QLatin1Char('0')), fm.height());
    if (r.columns.empty() && r.rows.empty()) return;
    const QColor band = Rgb(style::kRuler, style::kRulerAlpha);
    f.p.fillRect(QRect(0, 0, f.v.w, r.top), band);
    f.p.fillRect(QRect(0, r.top, r.left, f.v.h - r.top), band);
    f.p.setFont(font);
    f.p.setPen(Rgb(style::kInk));
    for (const EdgeNumber& n : r.columns)
        f.p.drawText(QRectF(n.at - 50, 0, 100, r.top), Qt::AlignCenter, QString::number(n.number));
    for (const EdgeNumber& n : r.rows)
        f.p.drawText(QRectF(0, n.at - r.top / 2.0, r.left - 2, r.top), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(n.number));
}

// The picture under the grid. Drawn opaque with the paper (and beyond it
// the background) laid over it at the rest of the opacity: the same pixels
// as the picture drawn at its opacity over them, with a blend of one colour
// in place of a blend of every pixel of the picture.
void Backdrop(Frame& f, PictureTiles& tiles, const QRect& area) {
    const Scene::Backdrop& b = f.s.backdrop;
    tiles.draw(f.p, f.v, b.fit, 1, area);
    if (b.opacity >= 1) return;
    const int alpha = int(std::lround((1 - b.opacity) * 255));
    const QRectF covered = f.rect(b.world()).intersected(QRectF(area));
    const QRectF paper = f.rect(f.s.world());
    f.p.fillRect(covered.intersected(paper), Rgb(style::kPaper, alpha));
    QRegion beyond(covered.toAlignedRect());
    beyond -= paper.toAlignedRect();
    for (const QRect& r : beyond) f.p.fillRect(r, Rgb(style::kBackground, alpha));
}

} // namespace

const QPainterPath& MapPainter::outline(const Scene& s) {
    // The size and the lowered columns are the whole key of the cache. The separate flag forces
    // the first build even when the scene's values equal the members' defaults.
    if (!have_outline_ || !(outline_size_ == s.size()) || outline_odd_ != s.grid().odd_lower()) {
        outline_ = QPainterPath();
        const std::vector<Pt> pts = MapOutline(s.grid(), s.size());
        QPolygonF poly;
        poly.reserve(qsizetype(pts.size()));
        for (const Pt& q : pts) poly << QPointF(q.x, q.y);
        if (!poly.isEmpty()) outline_.addPolygon(poly);
        outline_.closeSubpath();
        outline_size_ = s.size();
        outline_odd_ = s.grid().odd_lower();
        have_outline_ = true;
    }
    return outline_;
}

void MapPainter::paint(QPainter& p, const Scene& s, const Viewport& v, const QRect& area, PictureTiles* tiles) {
    Frame f{p, s, v};
    p.save();
    p.setClipRect(area);
    // The background only where the paper does not cover it.
    {
        QRegion beyond(area);
        beyond -= f.rect(s.world()).toAlignedRect().intersected(area).adjusted(1, 1, -1, -1);
        for (const QRect& r : beyond) p.fillRect(r, Rgb(style::kBackground));
    }
    const Box visible{v.to_world(area.left(), area.top()).x, v.to_world(area.left(), area.top()).y,
                      v.to_world(area.right() + 1, area.bottom() + 1).x, v.to_world(area.right() + 1, area.bottom() + 1).y};
    const Box& world = s.world();
    const QRectF paper = f.rect(world);
    p.fillRect(paper, Rgb(style::kPaper));
    if (tiles && s.backdrop.drawn()) Backdrop(f, *tiles, area);
    const double hex_px = 2 * v.zoom;
    const HexRange drawn = RangeIn(s, visible, 1);

    p.save();
    p.setClipRect(paper, Qt::IntersectClip);
    if (hex_px >= kGridFrom) Grid(f, drawn);
    if (s.size().known()) {
        QPainterPath shade;
        shade.addRect(world.x0, world.y0, world.x1 - world.x0, world.y1 - world.y0);
        shade.addPath(outline(s));
        shade.setFillRule(Qt::OddEvenFill);
        QTransform t(v.zoom, 0, 0, v.zoom, v.w / 2.0 - v.cx * v.zoom, v.h / 2.0 - v.cy * v.zoom);
        p.fillPath(t.map(shade), Rgb(style::kShade, style::kShadeAlpha));
    }
    p.restore();

    p.setRenderHint(QPainter::Antialiasing, hex_px >= 40);
    const CounterStyle st = StyleFor(f);
    if (hex_px < kCountersFrom) {
        FarCounters(f, st, visible, drawn);
        std::vector<const Item*> stars;
        for (const Item& o : s.index().objectives()) stars.push_back(&o);
        Stars(f, stars, true);
    } else {
        const DrawList items = Collect(s.index(), drawn);
        Stars(f, items.objectives, false);
        Markers(f, items.markers);
        Counters(f, items);
    }
    if (s.hovered && !(s.selected && *s.selected == *s.hovered))
        if (const Item* it = s.index().find(*s.hovered); it && it->kind == ItemKind::Counter && !st.labels)
            Counter(f, st, *it, 1, true);
    SelectedTogether(f, st, drawn);
    if (s.selected)
        if (const Item* it = s.index().find(*s.selected)) {
            // A counter under others of its stack comes to the top while selected.
            if (it->kind == ItemKind::Counter) Counter(f, st, *it, 1, true);
            Selection(f, *it, st);
        }
    if (s.ruler) RulerPath(f, *s.ruler);
    if (s.band) RubberBand(f, *s.band);
    if (s.drag) DragGhost(f, *s.drag, HexesIn(s, visible));
    EdgeNumbers(f);
    p.restore();
}

} // namespace hexmap
