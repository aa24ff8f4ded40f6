// The yardstick of the start-up benchmark: the least a Qt 6 Widgets program
// with a dialog and a list does before its first paint. Like the editor's
// paint hook it writes one byte to the descriptor QMX_PAINT_FD names once
// its list has painted with entries in it.
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QVBoxLayout>

#include <cstdlib>
#include <unistd.h>

namespace {

class PaintWatch : public QObject {
public:
    PaintWatch(QListWidget* list, int fd) : list_(list), fd_(fd) { list->viewport()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Paint && fd_ >= 0 && list_->count() > 0) {
            const int fd = fd_;
            fd_ = -1;
            QMetaObject::invokeMethod(
                this,
                [fd] {
                    (void)!::write(fd, "p", 1);
                    ::close(fd);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QListWidget* list_;
    int fd_;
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
