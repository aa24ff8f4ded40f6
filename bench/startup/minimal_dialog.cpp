// The yardstick of the start-up benchmark: the least a Qt 6 Widgets program
// with a dialog and a list does before its first paint. Like the editor's
// paint hook it writes one byte to the descriptor QMX_PAINT_FD names once
// its list has painted with entries in it, watching every event as the
// editor's hook does.
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <unistd.h>

namespace {

class PaintWatch : public QObject {
public:
    PaintWatch(QListWidget* list, int fd) : list_(list), fd_(fd) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // The list's paint has ended when the next event comes.
        if (painting_) {
            painting_ = false;
            (void)!::write(fd_, "p", 1);
            ::close(fd_);
            fd_ = -1;
        }
        if (ev->type() == QEvent::Paint && fd_ >= 0 && obj == list_->viewport() && list_->count() > 0)
            painting_ = true;
        return false;
    }

private:
    QListWidget* list_;
    int fd_;
    bool painting_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Minimal"));
    auto* list = new QListWidget(&dialog);
    for (int i = 1; i <= 40; ++i) list->addItem(QStringLiteral("Entry %1").arg(i));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    const char* fd = std::getenv("QMX_PAINT_FD");
    PaintWatch watch(list, fd && *fd ? std::atoi(fd) : -1);
    dialog.show();
    return app.exec();
}
