/*
 * Shows a help document in a text browser, or a generated page listing the places searched when
 * the lookup found none. The constructor wires the buttons straight to the browser's slots, and
 * the browser's history signal turns Back on and off. show_document() refills that same browser
 * for a lookup result and decides whether Contents can be used.
 */
#include "platform/qt/help_window.h"

#include "platform/qt/dialog_view.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace pf {

namespace {

QString not_found_page(const HelpLookup& found, const std::string& name) {
    QString places;
    for (const std::string& line : found.looked)
        places += QStringLiteral("<li>") + QString::fromLocal8Bit(line.c_str()).toHtmlEscaped() +
                  QStringLiteral("</li>");
    if (places.isEmpty()) places = QStringLiteral("<li>nowhere: no place to look in is known</li>");
    const QString file = QString::fromLocal8Bit(name.c_str()).toHtmlEscaped();
    // The two-argument arg() fills all the marks in one pass, so a %1 or %2 inside a file name or
    // path is left as it stands.
    return QStringLiteral("<h2>No help document</h2>"
                          "<p>The help document %1 was not found. The editor looked for it here, in this order:</p>"
                          "<ul>%2</ul>"
                          "<p>Install the editor with its data, or put %1 and its pictures folder beside "
                          "the program.</p>")
        .arg(file, places);
}

} // namespace

HelpWindow::HelpWindow() {
    setWindowTitle(QStringLiteral("Quillmoor Scenerio Editor Help"));
    browser_ = new QTextBrowser(this);
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(false);
    back_ = new QPushButton(QStringLiteral("&Back"), this);
    contents_ = new QPushButton(QStringLiteral("&Contents"), this);
    // Nothing has been visited yet; from here on backwardAvailable keeps the state.
    back_->setEnabled(false);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(contents_, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(contents_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
    // The room on the screen caps width and height separately: room of 800 by 500 gives a window
    // of 680 by 500.
    resize(QSize(680, 600).boundedTo(screen_room(this)));
}

void HelpWindow::show_document(const HelpLookup& found, const std::string& name) {
    if (found.path.empty()) {
        browser_->clearHistory();
        browser_->setHtml(not_found_page(found, name));
        // The generated page has no contents to return to.
        contents_->setEnabled(false);
        return;
    }
    // The name does not end in .html: say what it holds.
    const QUrl url = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(found.path)));
    if (browser_->source() != url) {
        browser_->clearHistory();
        browser_->setSource(url, QTextDocument::HtmlResource);
    } else {
        browser_->home();
    }
    browser_->verticalScrollBar()->setValue(0); // the contents open the document
    contents_->setEnabled(true);
}

} // namespace pf
