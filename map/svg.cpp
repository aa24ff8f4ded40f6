/*
 * Writes the map as SVG text, appended piece by piece to one string. The box to show is chosen
 * first, since the header, the grid and the choice of items all depend on it. Shapes are laid out
 * in world units and scaled as their numbers are written. Colours sit in a style sheet in the
 * header, and most shapes refer to them by class. SVG paints in document order, so paper, picture,
 * grid, shade, objectives, markers and counters lie over one another in that order.
 */
#include "map/svg.h"

#include "map/entry_fields.h"
#include "map/layout.h"
#include "map/style.h"
#include "map/tooltip.h"
#include "os/cp1252.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace hexmap {

namespace {

// A number with at most two decimals, the same on every system.
void Num(std::string& out, double v) {
    // Rounded before the sign is looked at: -0.004 becomes -0 here, and the next line turns that
    // into plain 0.
    double r = std::round(v * 100) / 100;
    if (r == 0) r = 0; // no "-0"
    char buf[32];
    // Unlike printf, to_chars ignores the locale, so the decimal sign is a point everywhere. Two
    // decimals are written each time, so stripping zeros stops at the point at the latest: 12.50
    // gives "12.5", and 100.00 gives "100." and then "100".
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 2);
    std::string_view s(buf, std::size_t(res.ptr - buf));
    while (s.back() == '0') s.remove_suffix(1);
    if (s.back() == '.') s.remove_suffix(1);
    out.append(s);
}

std::string Colour(std::uint32_t rgb) {
    // Exactly "#", six digits and the terminator; the mask below keeps a value with higher bits
    // from needing more.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xffffff);
    return buf;
}

// UTF-8 text (a path) escaped for XML.
std::string Escaped(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Drops the other control characters, most of which XML 1.0 forbids even when escaped.
            // The cast matters where char is signed: bytes of a multibyte UTF-8 character would be
            // negative and be lost.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
        }
    }
    return out;
}

// Text of the scenario (Windows-1252) as escaped UTF-8.
std::string Text(std::string_view cp1252) { return Escaped(pf::cp1252_to_utf8(cp1252)); }

// Holds references to the scene and the options, so both must outlive it. One object serves one
// picture: write() sets the box the other methods rely on and moves the text out at the end.
class Writer {
public:
    Writer(const Scene& s, const SvgOptions& o) : s_(s), o_(o) {}
    std::string write();

private:
    void pt(Pt p) {
        Num(out_, p.x * kSvgScale);
        out_ += ',';
        Num(out_, p.y * kSvgScale);
    }
    void attr(const char* name, double world) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        Num(out_, world * kSvgScale);
        out_ += '"';
    }
    void rect(const Box& b, const char* cls) {
        out_ += "<rect class=\"";
        out_ += cls;
        out_ += '"';
        attr("x", b.x0);
        attr("y", b.y0);
        attr("width", b.x1 - b.x0);
        attr("height", b.y1 - b.y0);
        out_ += "/>";
    }
    void text(Pt at, const char* cls, std::string_view t) {
        out_ += "<text class=\"";
        out_ += cls;
        out_ += '"';
        attr("x", at.x);
        attr("y", at.y);
        out_ += '>';
        out_ += Text(t);
        out_ += "</text>";
    }
    void polygon(const Pt* p, int n, const char* cls) {
        out_ += "<polygon class=\"";
        out_ += cls;
        out_ += "\" points=\"";
        for (int i = 0; i < n; ++i) {
            if (i) out_ += ' ';
            pt(p[i]);
        }
        out_ += "\"/>";
    }
    void head();
    void grid();
    void picture();
    void shade();
    void objective(const Item& o);
    void marker(const Item& m);
    void counter(const Item& c, int stack);
    std::string title_of(const Item& c) const;

    const Scene& s_;
    const SvgOptions& o_;
    Box box_;
    std::string out_;
};

// The class names tie shapes to the fill rules that head() writes for the three sides; change them
// only here.
const char* SideClass(Side s) { return s == Side::Union ? "u" : s == Side::Reb ? "r" : "o"; }

void Writer::head() {
    char size[96];
    std::string w, h, shown_w, shown_h;
    // These two go into the viewBox, in the same units as every coordinate of the drawing.
    Num(w, (box_.x1 - box_.x0) * kSvgScale);
    Num(h, (box_.y1 - box_.y0) * kSvgScale);
    // The picture's size on the page; its drawing keeps its own units.
    const double shown = o_.hex_pixels > 0 ? o_.hex_pixels / 2 : kSvgScale;
    // A hex is two world units wide, hence the halved pixel width above. With 60 pixels for a hex,
    // a box 10 units wide is shown 300 pixels wide while its viewBox stays 400, so the viewer
    // scales the drawing and no coordinate changes.
    Num(shown_w, (box_.x1 - box_.x0) * shown);
    Num(shown_h, (box_.y1 - box_.y0) * shown);
    std::snprintf(size, sizeof size, " width=\"%s\" height=\"%s\"", shown_w.c_str(), shown_h.c_str());
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"";
    out_ += size;
    out_ += " viewBox=\"";
    Num(out_, box_.x0 * kSvgScale);
    out_ += ' ';
    Num(out_, box_.y0 * kSvgScale);
    out_ += ' ';
    out_ += w + ' ' + h + "\">\n<title>" + Text(s_.doc().scn_file.title) + "</title>\n<style>\n";
    out_ += ".paper{fill:" + Colour(style::kPaper) + "}\n";
    out_ += ".back{fill:" + Colour(style::kBackground) + "}\n";
    out_ += ".grid{fill:none;stroke:" + Colour(style::kGrid) + ";stroke-width:1}\n";
    char shade[96];
    std::snprintf(shade, sizeof shade, ".shade{fill:%s;fill-opacity:%.2f;fill-rule:evenodd}\n",
                  Colour(style::kShade).c_str(), style::kShadeAlpha / 255.0);
    out_ += shade;
    for (Side sd : {Side::Union, Side::Reb, Side::Other})
        out_ += std::string(".") + SideClass(sd) + "{fill:" + Colour(style::SideColour(sd)) + "}\n";
    out_ += ".c rect,.star{stroke:" + Colour(style::kInk) + ";stroke-width:1}\n";
    out_ += ".face{fill:" + Colour(style::kLight) + "}\n";
    out_ += ".mark{fill:" + Colour(style::kStatus) + "}\n";
    out_ += ".rsv rect{fill:" + Colour(style::kMarkerFill) + ";stroke-width:2}\n";
    out_ += "text{font-family:sans-serif;text-anchor:middle}\n";
    out_ += ".id,.st{font-size:8px;fill:" + Colour(style::kLight) + "}\n";
    out_ += ".n{font-size:8px;fill:" + Colour(style::kInk) + "}\n";
    out_ += ".ms{font-size:6px;fill:" + Colour(style::kInk) + "}\n";
    out_ += ".when{font-size:6.5px;fill:" + Colour(style::kInk) + "}\n";
    out_ += ".val{font-size:9px;fill:" + Colour(style::kInk) + ";font-weight:bold}\n";
    out_ += "</style>\n";
}

void Writer::grid() {
    // One tile of the lattice: two columns, the first not lowered.
    const int c0 = s_.grid().lowered(0) ? -1 : 0;
    // The tile starts at the left corner and top edge of a hex in a column that is not lowered.
    // Neighbouring columns alternate, so when column 0 is lowered column -1 is taken. A wrong
    // start would shift the lines away from the counters.
    const Pt o = {s_.grid().center({c0, 0}).x - 1, -kApothem};
    const double a = kApothem;
    // In world units from the tile's corner: the top and both right edges of the first column's
    // hex, its two left edges, and the top edge of the lowered hex beside it, from x 2 to 3. The
    // edges left out, such as the first hex's bottom, come from the repeated tiles next to this
    // one.
    const Pt lines[][2] = {{{0.5, 0}, {1.5, 0}}, {{1.5, 0}, {2, a}}, {{2, a}, {1.5, 2 * a}},
                           {{0, a}, {0.5, 0}},   {{0, a}, {0.5, 2 * a}}, {{2, a}, {3, a}}};
    out_ += "<defs><pattern id=\"hexes\" patternUnits=\"userSpaceOnUse\"";
    attr("x", o.x);
    attr("y", o.y);
    attr("width", 3);
    attr("height", kRowStep);
    out_ += "><path class=\"grid\" d=\"";
    for (const auto& l : lines) {
        out_ += 'M';
        pt(l[0]);
        out_ += 'L';
        pt(l[1]);
    }
    out_ += "\"/></pattern></defs>\n";
    rect(box_, "back");
    out_ += '\n';
    const Box ext = s_.world();
    // The part of the extent inside the box. When the view lies wholly beyond the extent this is
    // empty, and only the background is drawn.
    Box paper{std::max(box_.x0, ext.x0), std::max(box_.y0, ext.y0), std::min(box_.x1, ext.x1),
              std::min(box_.y1, ext.y1)};
    if (!paper.empty()) {
        rect(paper, "paper");
        // Between the paper and the grid, so that the lines stay visible over the picture.
        picture();
        out_ += "<rect fill=\"url(#hexes)\"";
        attr("x", paper.x0);
        attr("y", paper.y0);
        attr("width", paper.x1 - paper.x0);
        attr("height", paper.y1 - paper.y0);
        out_ += "/>\n";
    }
}

// The picture under the grid, as a link: the SVG stays small and shows the picture as it is.
void Writer::picture() {
    const Scene::Backdrop& b = s_.backdrop;
    if (!b.drawn() || o_.picture_href.empty()) return;
    // The picture's own box, not cut to the paper; its proportions may be stretched to fill it.
    const Box w = b.world();
    out_ += "<image href=\"" + Escaped(o_.picture_href) + "\" preserveAspectRatio=\"none\"";
    attr("x", w.x0);
    attr("y", w.y0);
    attr("width", w.x1 - w.x0);
    attr("height", w.y1 - w.y0);
    char op[48];
    std::snprintf(op, sizeof op, " opacity=\"%.2f\"/>\n", b.opacity);
    out_ += op;
}

void Writer::shade() {
    // Without an outline there is nothing to shade around.
    const std::vector<Pt> outline = MapOutline(s_.grid(), s_.size());
    if (outline.empty()) return;
    const Box e = s_.world();
    // One path of two closed loops, the extent's rectangle and the map's outline. Under the
    // evenodd rule of the shade class, a point inside both loops is left clear and a point between
    // them is filled, so only the hexes outside the map turn grey.
    out_ += "<path class=\"shade\" d=\"M";
    pt({e.x0, e.y0});
    out_ += 'H';
    Num(out_, e.x1 * kSvgScale);
    out_ += 'V';
    Num(out_, e.y1 * kSvgScale);
    out_ += 'H';
    Num(out_, e.x0 * kSvgScale);
    out_ += "ZM";
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (i) out_ += 'L';
        pt(outline[i]);
    }
    out_ += "Z\"/>\n";
}

void Writer::objective(const Item& o) {
    Pt p[10];
    StarPoints(s_.grid(), {o.x, o.y}, p);
    out_ += "<g><title>";
    out_ += Text(Tooltip(s_.doc(), s_.index(), o, nullptr));
    out_ += "</title>";
    polygon(p, 10, (std::string("star ") + SideClass(o.side)).c_str());
    const Pt c = s_.grid().center({o.x, o.y});
    // World y grows downwards, so this puts the value's baseline under the star.
    text({c.x, c.y + kStarOuter + 0.32}, "val", std::to_string(o.value));
    out_ += "</g>\n";
}

void Writer::marker(const Item& m) {
    const Box b = MarkerBox(s_.grid(), {m.x, m.y});
    out_ += "<g class=\"rsv\"><title>";
    out_ += Text(Tooltip(s_.doc(), s_.index(), m, nullptr));
    // Written out instead of calling rect() because the stroke takes the side's colour as an
    // attribute. The style rule for these rectangles sets no stroke colour, which would override
    // the attribute.
    out_ += "</title><rect";
    attr("x", b.x0);
    attr("y", b.y0);
    attr("width", b.x1 - b.x0);
    attr("height", b.y1 - b.y0);
    out_ += " stroke=\"" + Colour(style::SideColour(m.side)) + "\"/>";
    const double mid = (b.x0 + b.x1) / 2;
    text({mid, b.y0 + 0.2}, "when", s_.index().label(s_.doc(), m));
    text({mid, b.y0 + 0.4}, "ms", std::to_string(m.value) + (m.value == 1 ? " unit" : " units"));
    out_ += "</g>\n";
}

std::string Writer::title_of(const Item& c) const {
    const int at = s_.index().list_index(s_.doc(), c);
    if (at < 0) return {};
    const std::string_view id = ReadUnitFields(s_.doc().units.at(at)).id;
    std::string t(id);
    // The name is added only when names were given and they know the identifier; otherwise the
    // title is the identifier alone.
    if (const OobInfo* info = o_.names ? o_.names->find(id) : nullptr) t += " " + info->name;
    return t;
}

void Writer::counter(const Item& c, int stack) {
    const Box b = CounterBox(s_.grid(), c);
    out_ += "<g class=\"c\"><title>" + Text(title_of(c)) + "</title>";
    rect(b, SideClass(c.side));
    // A negative direction means there is no facing to draw.
    if (c.dir >= 0) {
        Pt f[3];
        FacingMark(b, c.dir, f);
        polygon(f, 3, "face");
    }
    const double mid = (b.x0 + b.x1) / 2;
    text({mid, b.y0 + 0.22}, "id", s_.index().label(s_.doc(), c));
    text({mid, b.y1 - 0.06}, "st", std::to_string(c.value));
    if (c.marks) {
        std::string m;
        if (c.marks & kMarkRout) m += 'R';
        if (c.marks & kMarkDisrupt) m += 'D';
        if (c.marks & kMarkOutAmmo) m += 'A';
        // The right edge is fixed just past the counter's corner and the box grows to the left
        // with each letter: for "RD" it starts 0.22 units left of the counter's right edge.
        const Box mb{b.x1 - 0.1 * double(m.size()) - 0.02, b.y0 - 0.08, b.x1 + 0.06, b.y0 + 0.1};
        rect(mb, "mark");
        text({(mb.x0 + mb.x1) / 2, mb.y1 - 0.03}, "ms", m);
    }
    // A number appears only where counters are stacked, outside the lower left corner.
    if (stack > 1) text({b.x0 - 0.1, b.y1 + 0.02}, "n", std::to_string(stack));
    out_ += "</g>\n";
}

std::string Writer::write() {
    box_ = o_.whole ? s_.world() : s_.view.visible();
    head();
    grid();
    shade();
    int x0, y0, x1, y1;
    // Limits the drawing to items whose hexes lie in the box, which matters when only the view is
    // written.
    s_.grid().hexes_in(box_, x0, y0, x1, y1);
    const DrawList items = Collect(s_.index(), {x0, y0, x1, y1});
    for (const Item* o : items.objectives) objective(*o);
    for (const Item* m : items.markers) marker(*m);
    // The stack sizes run parallel to the counters, one for each index.
    for (std::size_t i = 0; i < items.counters.size(); ++i) counter(items.counters[i], items.stack[i]);
    out_ += "</svg>\n";
    return std::move(out_);
}

} // namespace

std::string MapSvg(const Scene& s, const SvgOptions& o) { return Writer(s, o).write(); }

} // namespace hexmap
