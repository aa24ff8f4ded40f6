// The Qt backend's services: message boxes, file dialogs, help, screenshots.
#include "platform/qt/qt_backend.h"

#include "os/cp1252.h"
#include "os/helpfile.h"
#include "platform/qt/dialog_view.h"
#include "platform/qt/help_window.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace pf {

namespace {

// Every named icon returns from inside the switch; the return after it serves only a value outside
// the enumeration and shows the box with no icon.
QMessageBox::Icon qt_icon(Icon icon) {
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// One wildcard pattern matched without regard to letter case: "*.SCN"
// becomes "*.[sS][cC][nN]"; "*.*" means every name, with or without a dot.
QString caseless_pattern(const QString& pattern) {
    // This test must come first and covers the whole pattern: the loop below would pass "*.*"
    // through unchanged, and as a glob that matches only names with a dot in them.
    if (pattern == QLatin1String("*.*")) return QStringLiteral("*");
    QString out;
    for (QChar c : pattern) {
        // Digits, dots and wildcards have no second case and are copied as they are, so "a1.b"
        // becomes "[aA]1.[bB]".
        if (c.isLetter() && c.toLower() != c.toUpper())
            out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

} // namespace

// Gives exactly one string per filter, in the same order, so a position in the result is also a
// position in the request's filters. file_dialog() depends on this when it looks up the extension
// for a filter.
QStringList qt_name_filters(const std::vector<FileFilter>& filters) {
    QStringList out;
    for (const FileFilter& f : filters) {
        QStringList patterns;
        // Patterns may be separated by semicolons, white space or both: "*.scn; *.bak;" gives two
        // patterns, and the empty piece after the last semicolon is dropped.
        for (const QString& p : qtext(f.pattern).split(QRegularExpression(QStringLiteral("[;\\s]+")),
                                                       Qt::SkipEmptyParts))
            patterns << caseless_pattern(p);
        // A filter without a pattern shows every name instead of ending in an empty pair of
        // brackets.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        out << qtext(f.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QLatin1Char(')');
    }
    return out;
}

namespace {

// The recovery offer's buttons say what they do; each answers as the
// standard button of the same meaning.
void add_restore_buttons(QMessageBox& box) {
    // The object names, not the labels, are what answer_of() reads, so the labels can be
    // translated freely. A new button here needs a name that answer_of() knows, as any name it
    // doesn't know is taken as No.
    box.addButton(QObject::tr("&Restore"), QMessageBox::YesRole)->setObjectName(QStringLiteral("Yes"));
    QPushButton* later = box.addButton(QObject::tr("&Later"), QMessageBox::NoRole);
    later->setObjectName(QStringLiteral("No"));
    box.addButton(QObject::tr("&Discard"), QMessageBox::DestructiveRole)->setObjectName(QStringLiteral("Discard"));
    box.setDefaultButton(later);
    box.setEscapeButton(later);
}

// The question about pasted units that are there already.
void add_paste_buttons(QMessageBox& box) {
    // Yes and No carry object names for answer_of(), as above. Cancel is a standard button and
    // needs none, because it is recognised by its value.
    box.addButton(QObject::tr("&Paste anyway"), QMessageBox::YesRole)->setObjectName(QStringLiteral("Yes"));
    box.addButton(QObject::tr("&Skip those"), QMessageBox::NoRole)->setObjectName(QStringLiteral("No"));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
}

// Turns the closed box into a kRes value. Buttons added by label and role have no standard value,
// so they are found through clickedButton() and told apart by object name; the others are mapped
// from what exec() returned. A result of 0 means that no known button was pressed, and
// message_box() then picks the answer itself.
int answer_of(QMessageBox& box, int pressed) {
    if (QAbstractButton* b = box.clickedButton(); b && box.standardButton(b) == QMessageBox::NoButton) {
        const QString name = b->objectName();
        return name == QLatin1String("Yes") ? kResYes : name == QLatin1String("Discard") ? kResDiscard : kResNo;
    }
    switch (pressed) {
    case QMessageBox::Ok: return kResOk;
    case QMessageBox::Cancel: return kResCancel;
    case QMessageBox::Yes: return kResYes;
    case QMessageBox::No: return kResNo;
    default: return 0;
    }
}

} // namespace

int QtBackend::message_box(Win owner, const std::string& text, const std::string& caption, Icon icon,
                           Buttons buttons) {
    if (ending_) return buttons == Buttons::Ok ? kResOk : buttons == Buttons::YesNo ? kResNo : kResCancel;
    QMessageBox::StandardButtons std_buttons = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: std_buttons = QMessageBox::Ok; break;
    case Buttons::OkCancel: std_buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: std_buttons = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: std_buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RestoreLaterDiscard:
    // These two sets start without standard buttons, since their own labelled ones are added once
    // the box exists.
    case Buttons::PasteSkipCancel: std_buttons = QMessageBox::NoButton; break;
    }
    QMessageBox box(qt_icon(icon), caption_text(caption), caption_text(text), std_buttons, window_of(owner));
    if (buttons == Buttons::RestoreLaterDiscard) add_restore_buttons(box);
    if (buttons == Buttons::PasteSkipCancel) add_paste_buttons(box);
    box.setWindowModality(Qt::ApplicationModal);
    // exec() is evaluated as an argument, so the box has been closed before answer_of() asks it
    // which button was clicked.
    if (const int r = answer_of(box, box.exec())) return r;
    // Closed without a button: what Escape would have given.
    switch (buttons) {
    case Buttons::Ok: return kResOk;
    case Buttons::YesNo:
    case Buttons::RestoreLaterDiscard: return kResNo;
    default: return kResCancel;
    }
}

// Returns true only when a file was chosen. The request is written at one place, the last step, so
// a cancelled dialog leaves it as it was.
bool QtBackend::file_dialog(FileRequest& req) {
    if (ending_) return false;
    QFileDialog d(window_of(req.owner));
    // Qt's own dialog: the same on every desktop, and it honours the filters below.
    d.setOption(QFileDialog::DontUseNativeDialog);
    // Keeps the bracketed patterns made by caseless_pattern() out of the filter list the user
    // sees, leaving just the descriptions.
    d.setOption(QFileDialog::HideNameFilterDetails);
    d.setAcceptMode(req.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // ExistingFile refuses a name that isn't there, so it is used only for opening with must_exist
    // set. Saving, and opening without that demand, accept a new name.
    d.setFileMode(!req.save && req.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (req.save && !req.overwrite_prompt) d.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = qt_name_filters(req.filters);
    // The dialog adds the chosen filter's extension to a name typed without
    // one before it looks for a file to replace, so its question names the file.
    auto take_filter = [&](int index) {
        // The suffix is for saving only. An index outside the filters, such as the -1 that
        // indexOf() gives for an unlisted text, clears it.
        const bool add = req.save && index >= 0 && index < int(req.filters.size());
        d.setDefaultSuffix(add ? qtext(req.filters[std::size_t(index)].extension) : QString());
    };
    if (!filters.isEmpty()) {
        d.setNameFilters(filters);
        // With three filters an index of -1 becomes 0 and an index of 9 becomes 2. The list must
        // not be empty here, or the upper bound would lie below the lower one.
        const int first = std::clamp(req.filter_index, 0, int(filters.size()) - 1);
        d.selectNameFilter(filters[first]);
        // Called by hand because filterSelected reports the user's choices, not the filter
        // selected by the program.
        take_filter(first);
        // The lambda holds references to locals, which is sound because exec() returns before any
        // of them goes out of scope.
        QObject::connect(&d, &QFileDialog::filterSelected, &d,
                         [&](const QString& f) { take_filter(int(filters.indexOf(f))); });
    }
    // Paths are the file system's own bytes.
    QString dir = QFile::decodeName(QByteArray::fromStdString(req.initial_dir));
    // A folder written as "maps\old" is looked up as "maps/old".
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // An empty or vanished folder falls back to the current one.
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::currentPath();
    d.setDirectory(QDir(dir).absolutePath());
    if (!req.proposed.empty()) d.selectFile(QFile::decodeName(QByteArray::fromStdString(req.proposed)));
    d.setWindowModality(Qt::ApplicationModal);
    if (d.exec() != QDialog::Accepted) return false;
    const QStringList chosen = d.selectedFiles();
    if (chosen.isEmpty()) return false;
    // The path goes back to the file system's bytes, the reverse of decodeName() above, and is
    // absolute, so a later change of the current folder doesn't affect it.
    req.chosen = QFile::encodeName(QFileInfo(chosen.first()).absoluteFilePath()).toStdString();
    return true;
}

// Offers the text as UTF-8 and, if there is any, the program's own data beside it under
// kScenarioMime. Both are passed with their sizes, so zero bytes inside them survive.
void QtBackend::set_clipboard(const ClipData& data) {
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8(data.text.data(), static_cast<qsizetype>(data.text.size())));
    if (!data.own.empty())
        mime->setData(QString::fromLatin1(kScenarioMime),
                      QByteArray(data.own.data(), static_cast<qsizetype>(data.own.size())));
    QApplication::clipboard()->setMimeData(mime); // the clipboard owns it
}

// The counterpart of set_clipboard(). A format that isn't on the clipboard leaves its field empty:
// data() returns an empty array for a missing type.
ClipData QtBackend::clipboard() {
    ClipData out;
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime) return out;
    if (mime->hasText()) out.text = mime->text().toStdString();
    const QByteArray own = mime->data(QString::fromLatin1(kScenarioMime));
    out.own.assign(own.constData(), static_cast<std::size_t>(own.size()));
    return out;
}

void QtBackend::help(const std::string& file, int command, long data) {
    (void)command; // the only request made is for the contents
    (void)data;
    // The window is made on the first request and reused for later ones.
    if (!help_) help_ = std::make_unique<HelpWindow>();
    // The places are worked out at each request, so a start folder set after an earlier one still
    // counts.
    help_->show_document(find_help(file, help_places(start_folder_)), file);
    // show() alone would leave a minimized window minimized.
    if (help_->isMinimized()) help_->showNormal();
    help_->show();
    help_->raise();
    help_->activateWindow();
}

bool QtBackend::save_screenshot(const QString& path) const {
    // The windows in the order they were made (owners first), then any
    // other top-level window (message boxes, file dialogs) over them.
    std::vector<QWidget*> windows;
    for (auto& [dlg, v] : views_)
        if (v->window()->isVisible()) windows.push_back(v->window());
    // This list holds the dialogs' windows as well, hence the search for those already taken. Open
    // menus and tooltips are left out.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && std::find(windows.begin(), windows.end(), w) == windows.end() &&
            !qobject_cast<QMenu*>(w) && w->windowType() != Qt::ToolTip)
            windows.push_back(w);
    return save_windows_picture(windows, path);
}

// Paints the windows in the order given, so a later one covers an earlier one where they overlap.
// Returns false for an empty list or when the file can't be written.
bool save_windows_picture(const std::vector<QWidget*>& windows, const QString& path) {
    if (windows.empty()) return false;
    constexpr int strip = 20;
    QRect all;
    // Each window claims 20 more pixels above it for its strip. Windows of 200x100 at (100, 50)
    // and 100x100 at (250, 120) need a picture of 250x190 whose corner stands for (100, 30).
    for (QWidget* w : windows) all |= w->geometry().adjusted(0, -strip, 0, 0);
    QImage img(all.size(), QImage::Format_RGB32);
    img.fill(QColor(0, 128, 128));
    QPainter p(&img);
    for (QWidget* w : windows) {
        // Moves screen positions so that the corner of the common area becomes pixel (0, 0); this
        // also handles screens with negative coordinates.
        const QRect g = w->geometry().translated(-all.topLeft());
        const QRect bar(g.left(), g.top() - strip, g.width(), strip);
        p.fillRect(bar, QColor(0, 0, 128));
        p.setPen(Qt::white);
        p.drawText(bar.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, w->windowTitle());
        // grab() renders the widget itself, so parts hidden on the screen by other windows are
        // complete here.
        p.drawPixmap(g.topLeft(), w->grab());
    }
    p.end();
    return img.save(path, "PNG");
}

} // namespace pf
