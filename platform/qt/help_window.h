// The editor's help window: the help document in a text browser with its
// links, a Back button and a Contents button; or, when no document was
// found, a page that says so and where it was looked for.
#pragma once

#include "os/helpfile.h"

#include <QWidget>

#include <string>

class QPushButton;
class QTextBrowser;

namespace pf {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    HelpWindow();
    // Shows the document found (at its contents) or the not-found page.
    void show_document(const HelpLookup& found, const std::string& name);
    QTextBrowser* browser() const { return browser_; }
    QPushButton* back_button() const { return back_; }
    QPushButton* contents_button() const { return contents_; }

private:
    QTextBrowser* browser_;
    QPushButton* back_;
    QPushButton* contents_;
};

} // namespace pf
