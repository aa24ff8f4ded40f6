// Hooks that watch the windows paint, for scripts and benchmarks. Each is
// off unless the environment asks for it:
//
// QMX_PAINT_FD=n: one byte is written to descriptor n as soon as the main
// window has painted its Order of Battle list with entries in it (start-up
// benchmarks stop their clocks there). With QMX_PAINT_LIST=units it is the
// Units list instead, for a start that opens a scenario.
//
// QMX_SCREENSHOT=file.png: the window that QMX_SCREENSHOT_WINDOW names is
// opened as a user would open it, and once it has painted a picture of it
// is written to the file and the program ends at once (exit code 0, or 3
// when no picture could be made; nothing is saved, settings included).
// The names: main (the default), about, unitedit (the first unit), reserves
// (the first reserve group), victory, objectives, find, help, open, saveas,
// changeoob, check, map.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <set>

class QTimer;
class QWidget;

namespace pf {

class QtBackend;

class PaintHooks : public QObject {
    Q_OBJECT
public:
    // nullptr when the environment asks for no hook.
    static std::unique_ptr<PaintHooks> from_environment(QtBackend* backend);
    ~PaintHooks() override;

    // The windows a picture can be made of, by name.
    static const char* const* window_names();

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    enum class Stage { About, Main, MainPainted, Target, Menu, Done };
    PaintHooks(QtBackend* backend, int paint_fd, QString shot, QString window);
    bool listed(QObject* viewport) const; // the watched list, with entries
    QWidget* target_window() const;
    bool target_ready(QWidget* w) const;
    void step();
    void open_target();
    void shoot(QWidget* w);
    bool open_menu(QWidget* main); // a "menu-" picture: the bar's menu opened
    void shoot_menu(QWidget* main, QWidget* menu);
    void fail(const char* why);

    QtBackend* backend_;
    int paint_fd_;
    int paint_list_;            // the main window's list whose paint is told
    bool list_painting_ = false; // that list is painting
    QString shot_, window_;
    Stage stage_ = Stage::About;
    QTimer* timer_ = nullptr;
    int ticks_ = 0;
    std::set<QWidget*> painted_; // top-level windows painted since they were last asked to
};

} // namespace pf
