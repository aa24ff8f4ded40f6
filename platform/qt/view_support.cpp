#include "platform/qt/view_support.h"

#include "os/cp1252.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStringDecoder>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace pf {

QString qtext(const std::string& cp1252) { return QString::fromStdString(cp1252_to_utf8(cp1252)); }

QString caption_text(const std::string& bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (!utf8.hasError()) return text;
    return qtext(bytes);
}

QFont dialog_font(const res::Dialog& d) {
    QFont f;
    QStringList families;
    // A face this system lacks is left out: asking for it costs a search
    // for stand-ins at every start.
    if (d.font && *d.font && QFontDatabase::hasFamily(QString::fromLatin1(d.font)))
        families << QString::fromLatin1(d.font);
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Sans Serif");
    f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(d.font_points > 0 ? d.font_points : 8);
    return f;
}

res::Base base_units(const QFont& f) {
    // The average width of the 52 letters, rounded, as dialog units are
    // defined; the height of the character cell.
    const QFontMetrics fm(f);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, fm.height()};
}

QFont font_from_desc(const FontDesc& d) {
    QFont f;
    QStringList families;
    if (!d.face.empty()) families << qtext(d.face);
    if (d.fixed_pitch)
        families << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("Monospace");
    else
        families << QStringLiteral("DejaVu Sans") << QStringLiteral("Sans Serif");
    f.setFamilies(families);
    f.setStyleHint(d.fixed_pitch ? QFont::Monospace : QFont::SansSerif);
    f.setFixedPitch(d.fixed_pitch);
    f.setWeight(QFont::Weight(d.weight <= 0 ? 400 : std::clamp(d.weight, 100, 900)));
    if (d.height < 0) {
        f.setPixelSize(-d.height); // a negative height gives the character height itself
    } else {
        // A positive height is the cell height: the largest size whose cell fits.
        // The cell grows with the size nearly in proportion: start from the
        // proportional guess, so that only a size or two is tried.
        const int cell = d.height > 0 ? d.height : 12;
        f.setPixelSize(cell);
        const int at_cell = QFontMetrics(f).height();
        int px = at_cell > cell ? std::max(1, cell * cell / at_cell) : cell;
        f.setPixelSize(px);
        while (px < cell) {
            f.setPixelSize(px + 1);
            if (QFontMetrics(f).height() > cell) break;
            ++px;
        }
        f.setPixelSize(px);
        while (px > 1 && QFontMetrics(f).height() > cell) f.setPixelSize(--px);
    }
    return f;
}

QPixmap icon_pixmap(int number) {
    const res::IconData* ic = res::icon(number);
    if (!ic || ic->width <= 0 || ic->height <= 0 || !ic->palette || !ic->pixels) return {};
    QImage img(ic->width, ic->height, QImage::Format_RGB32);
    for (int y = 0; y < ic->height; ++y)
        for (int x = 0; x < ic->width; ++x)
            img.setPixel(x, y, 0xff000000u | ic->palette[ic->pixels[y * ic->width + x] & 15]);
    return QPixmap::fromImage(img);
}

QSize screen_room(const QWidget* near) {
    const QScreen* s = near ? near->screen() : nullptr;
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return {INT_MAX / 2, INT_MAX / 2};
    // The frame the window manager adds is not known before the window shows.
    constexpr int kFrameW = 16, kFrameH = 40;
    const QRect a = s->availableGeometry();
    return {std::max(1, a.width() - kFrameW), std::max(1, a.height() - kFrameH)};
}

std::vector<Place> screen_areas() {
    std::vector<Place> out;
    QList<QScreen*> all = QGuiApplication::screens();
    std::stable_partition(all.begin(), all.end(), [](QScreen* s) { return s == QGuiApplication::primaryScreen(); });
    for (QScreen* s : all) {
        const QRect a = s->availableGeometry();
        out.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    return out;
}

} // namespace pf
