// Texts, fonts, icons and screens as the Qt backend's views use them.
#pragma once

#include "platform/backend.h"
#include "platform/placement.h"
#include "resources/templates.h"

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace pf {

// Windows-1252 bytes as a QString.
QString qtext(const std::string& cp1252);
// Captions and message texts often hold a path, whose bytes are the file
// system's (UTF-8 here) rather than Windows-1252: text that is valid UTF-8
// with bytes above 127 is shown as UTF-8, anything else as Windows-1252.
QString caption_text(const std::string& bytes);
// The dialog font of a template: its face when this system has it, else a
// sans-serif face of the same point size.
QFont dialog_font(const res::Dialog& d);
// Dialog base units of a font: the average width of the letters a-z and A-Z,
// and the character height.
res::Base base_units(const QFont& f);
// The font a FontDesc asks for; height is the character cell height in pixels.
QFont font_from_desc(const FontDesc& d);
// Icon 1 and its kin as a pixmap; a null pixmap when there is none.
QPixmap icon_pixmap(int number);
// The largest inside a window may have on the screen that shows `near`
// (else on the primary screen), its frame allowed for.
QSize screen_room(const QWidget* near);
// The screens' available areas, the primary first.
std::vector<Place> screen_areas();

} // namespace pf
