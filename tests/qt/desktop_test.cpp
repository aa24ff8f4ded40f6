// The editor as a desktop program: the About box's lines, the help window,
// and the real qmedt started as a user or the system starts it (--help and
// --version, a file handed to the running copy, the end signals).
#include "qt_support.h"

#include "app/given_file.h"
#include "editor/files.h"
#include "app/frame.h"
#include "os/helpfile.h"
#include "os/instance.h"
#include "platform/qt/outside.h"
#include "platform/qt/dialog_view.h"
#include "platform/qt/help_window.h"
#include "resources/version.h"
#include "support/files.h"
#include "support/slow_sender.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qmtest;

namespace {

class Desktop : public QtFixture {};

TEST_F(Desktop, AboutBoxKeepsItsFirstLineAndAddsOursWithinItsLabel) {
    const pf::Win about = pf::create_dialog(model(), 1, 0, record_proc);
    auto* label = qobject_cast<QLabel*>(backend->widget_of(pf::children(about)[0]));
    ASSERT_NE(label, nullptr);
    const QString text = label->text();
    EXPECT_TRUE(text.startsWith("Thank you for using the scenerio editor v1.1\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("Version ") + QM_VERSION));
    EXPECT_TRUE(text.contains("License"));
    // Wrapped at the label's width, every line shows: none is cut off below.
    const QRect need = QFontMetrics(label->font()).boundingRect(QRect(0, 0, label->width(), 10000),
                                                                Qt::AlignHCenter | Qt::TextWordWrap, text);
    EXPECT_LE(need.height(), label->height());
}

// The list font's size is found from a proportional guess: it must still be
// the largest whose character cell fits the height asked for.
TEST_F(Desktop, ListFontIsTheLargestWhoseCellFits) {
    for (bool fixed : {true, false}) {
        for (int cell = 6; cell <= 40; ++cell) {
            pf::FontDesc d;
            d.height = cell;
            d.fixed_pitch = fixed;
            const QFont f = pf::font_from_desc(d);
            QFont bigger = f;
            bigger.setPixelSize(f.pixelSize() + 1);
            EXPECT_LE(QFontMetrics(f).height(), cell) << cell << " fixed " << fixed;
            EXPECT_GT(QFontMetrics(bigger).height(), cell) << cell << " fixed " << fixed;
        }
    }
}

// ---- the help window --------------------------------------------------------

const char* const kDoc =
    "<!DOCTYPE html>\n<html><head><meta name=\"quillmoor-help\" content=\"1\"><title>T</title></head><body>\n"
    "<h1><a name=\"contents\"></a>Contents</h1><p><a href=\"#saving\">Saving</a></p>\n"
    "<p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p>"
    "<p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p>"
    "<p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p>"
    "<p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p>"
    "<p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p><p>filler</p>"
    "<h2><a name=\"saving\"></a>Saving the scenario</h2><p>end</p></body></html>\n";

class HelpWindowTest : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        before = fs::current_path();
        fs::current_path(scratch.path());
        backend->set_start_folder(pf::current_folder()); // the only place that holds a document
    }
    void TearDown() override {
        fs::current_path(before);
        QtFixture::TearDown();
    }
    pf::HelpWindow* open_help() {
        pf::help(model(), "QMEDT.HLP", 3, 0);
        QCoreApplication::processEvents();
        return backend->help_window();
    }
    // Where the link with this target shows in the browser, in viewport pixels.
    static QPoint link_at(QTextBrowser* b, const QString& href) {
        for (QTextBlock bl = b->document()->begin(); bl.isValid(); bl = bl.next())
            for (auto it = bl.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().anchorHref() == href) {
                    QTextCursor c(b->document());
                    c.setPosition(it.fragment().position() + 1);
                    return b->cursorRect(c).center();
                }
        return {-1, -1};
    }
    fs::path before;
    qmtest::ScratchDir scratch{"qm_helpwin"};
};

TEST_F(HelpWindowTest, OpensOurDocumentAtItsContentsAndFollowsLinksAndBack) {
    qmtest::WriteBytes(scratch.path() / "QMEDT.HLP", kDoc);
    pf::HelpWindow* h = open_help();
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->isVisible());
    QTextBrowser* b = h->browser();
    EXPECT_EQ(b->source().toLocalFile().toStdString(), fs::canonical(scratch.path() / "QMEDT.HLP").string());
    EXPECT_TRUE(b->toPlainText().startsWith("Contents")); // read as HTML although not named .html
    EXPECT_FALSE(h->back_button()->isEnabled());
    EXPECT_EQ(b->verticalScrollBar()->value(), 0);

    const QPoint at = link_at(b, "#saving");
    ASSERT_GE(at.x(), 0);
    QTest::mouseClick(b->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->source().fragment(), "saving");
    EXPECT_GT(b->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(h->back_button()->isEnabled());
    QTest::mouseClick(h->back_button(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->source().fragment(), "");
    EXPECT_EQ(b->verticalScrollBar()->value(), 0);

    // Asked for again, the one window comes back at the contents.
    b->verticalScrollBar()->setValue(b->verticalScrollBar()->maximum());
    EXPECT_EQ(open_help(), h);
    EXPECT_EQ(b->verticalScrollBar()->value(), 0);
}

TEST_F(HelpWindowTest, WithoutOurDocumentSaysSoAndWhereItLooked) {
    qmtest::WriteBytes(scratch.path() / "QMEDT.HLP", std::string("?_\x03\0\x01\x02", 6)); // not ours
    pf::HelpWindow* h = open_help();
    ASSERT_NE(h, nullptr);
    const QString text = h->browser()->toPlainText();
    EXPECT_TRUE(text.contains("The help document QMEDT.HLP was not found")) << text.toStdString();
    const std::string start = fs::canonical(scratch.path()).string();
    EXPECT_TRUE(text.contains(QString::fromStdString(start + "/QMEDT.HLP (the folder the editor was started from): "
                                                             "not our help document, passed over")));
    for (const pf::HelpPlace& p : pf::help_places(start))
        EXPECT_TRUE(text.contains(QString::fromStdString(p.folder + "/QMEDT.HLP"))) << p.folder;
    EXPECT_FALSE(h->contents_button()->isEnabled());
}

// ---- the real program -------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1; // its standard output
};

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy_file(QM_EXAMPLES "/sample.scn", scenarios / "sample.scn");
        qmtest::WriteBytes(ini, "[QMW]\r\ndir=" + scratch.str() + "\r\noob=" QM_EXAMPLES "/main.oob\r\n");
    }
    // Starts qmedt with these arguments; display = false takes every display away.
    Child start(std::vector<std::string> args, bool display = true) {
        int pipe_fd[2];
        EXPECT_EQ(pipe(pipe_fd), 0);
        pid_t pid = fork();
        if (pid == 0) {
            dup2(pipe_fd[1], 1);
            close(pipe_fd[0]);
            close(pipe_fd[1]);
            setenv("QMX_INI", ini.c_str(), 1);
            setenv("QMX_LOCK", lock.c_str(), 1);
            setenv("XDG_STATE_HOME", scratch.str().c_str(), 1);
            unsetenv("QMX_SCREENSHOT");
            unsetenv("QMX_PAINT_FD");
            if (display) {
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
            } else {
                unsetenv("QT_QPA_PLATFORM");
                unsetenv("DISPLAY");
                unsetenv("WAYLAND_DISPLAY");
            }
            if (chdir(scratch.str().c_str()) != 0) _exit(120);
            std::vector<char*> argv{const_cast<char*>(QMEDT_PATH)};
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(QMEDT_PATH, argv.data());
            _exit(121);
        }
        close(pipe_fd[1]);
        return {pid, pipe_fd[0]};
    }
    // Exit code, or -1 when it had not ended within the time (it is then killed).
    static int wait_for(Child& r, int ms = 10000) {
        for (int waited = 0; waited < ms; waited += 10) {
            int status = 0;
            if (waitpid(r.pid, &status, WNOHANG) == r.pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(r.pid, SIGKILL);
        waitpid(r.pid, nullptr, 0);
        return -1;
    }
    static std::string output(Child& r) {
        std::string s;
        char buf[4096];
        ssize_t n;
        while ((n = read(r.out, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
        close(r.out);
        return s;
    }
    // The copy listens once its socket is there (its signal handlers are set by then).
    bool listening(int ms = 10000) {
        for (int waited = 0; waited < ms; waited += 10) {
            if (fs::exists(scratch.path() / "qmedt.sock")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string ini_text() { return qmtest::ReadBytes(ini); }

    qmtest::ScratchDir scratch{"qm_program"};
    fs::path scenarios = [this] {
        fs::create_directory(scratch.path() / "Scenarios");
        return scratch.path() / "Scenarios";
    }();
    std::string ini = scratch.str() + "/qmx.ini";
    std::string lock = scratch.str() + "/qmedt.lock";
};

TEST_F(Program, HelpAndVersionAnswerWithoutWindowOrLock) {
    Child v = start({"--version"}, false);
    EXPECT_EQ(wait_for(v), 0);
    EXPECT_EQ(output(v), std::string("qmedt (Quillmoor Scenerio Editor) ") + QM_VERSION + "\n");
    Child h = start({"sample.scn", "--help"}, false);
    EXPECT_EQ(wait_for(h), 0);
    const std::string text = output(h);
    EXPECT_EQ(text.rfind("usage: qmedt [FILE]\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nHelp document: "), std::string::npos);
    EXPECT_FALSE(fs::exists(lock));
    EXPECT_FALSE(fs::exists(scratch.path() / "qmedt.sock"));
}

TEST_F(Program, UnknownOptionIsRefusedBeforeAnyWindow) {
    Child r = start({"--open", "sample.scn"});
    EXPECT_EQ(wait_for(r), 2);
    EXPECT_FALSE(fs::exists(lock));
}

// Each end signal ends the editor as Exit does: the settings are written
// (the About box, modal, is open at the time) and the exit code is 0.
TEST_F(Program, EndSignalsEndItAsExitDoes) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        qmtest::WriteBytes(ini, "[QMW]\r\ndir=kept\r\n");
        Child r = start({});
        ASSERT_TRUE(listening());
        kill(r.pid, sig);
        EXPECT_EQ(wait_for(r), 0);
        output(r);
        EXPECT_EQ(ini_text(), "[QMW]\r\ndir=kept\r\noob=main.oob\r\n"); // the default oob written
        EXPECT_FALSE(fs::exists(lock)); // released as at every end
    }
}

// Given a file while a copy runs, the second copy hands it over and ends at
// once, leaving the first running and the lock with it.
TEST_F(Program, SecondCopyHandsItsFileToTheFirstAndEnds) {
    Child first = start({});
    ASSERT_TRUE(listening());
    Child second = start({"Scenarios/sample.scn"});
    EXPECT_EQ(wait_for(second, 8000), 0);
    output(second);
    EXPECT_EQ(waitpid(first.pid, nullptr, WNOHANG), 0); // still running
    EXPECT_TRUE(fs::exists(lock));
    kill(first.pid, SIGTERM);
    EXPECT_EQ(wait_for(first), 0);
    output(first);
}

TEST_F(Program, FileOnTheCommandLineOpensAtStart) {
    Child r = start({"Scenarios/sample.scn"});
    ASSERT_TRUE(listening());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(r.pid, SIGTERM);
    EXPECT_EQ(wait_for(r), 0);
    output(r);
    EXPECT_NE(ini_text().find("dir=" + scenarios.string() + "/.\r\n"), std::string::npos) << ini_text();
}

// ---- the running copy takes a handed file ------------------------------------

class HandOff : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        fs::copy_file(QM_EXAMPLES "/sample.scn", scratch.path() / "sample.scn");
        qmtest::WriteBytes(scratch.path() / "qmx.ini",
                           "[QMW]\r\ndir=" + scratch.str() + "\r\noob=" QM_EXAMPLES "/main.oob\r\n");
        setenv("QMX_INI", (scratch.str() + "/qmx.ini").c_str(), 1);
        setenv("QMX_LOCK", (scratch.str() + "/qmedt.lock").c_str(), 1);
        ASSERT_TRUE(held.acquire("qmedt"));
        listen_fd = handoff.listen("qmedt");
        ASSERT_GE(listen_fd, 0);
    }
    void TearDown() override {
        handoff.stop();
        held.release();
        QtFixture::TearDown();
    }
    // Another copy hands the file over, from a process of its own.
    pid_t hand(const std::string& file) {
        pid_t pid = fork();
        if (pid == 0) _exit(pf::hand_to_running_copy("qmedt", file, 5000) ? 0 : 3);
        return pid;
    }
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
    }
    std::string caption() { return backend->window_of(Cur().hwndMain)->windowTitle().toStdString(); }
    qmtest::SavedEnv env{"QMX_INI", "QMX_LOCK"};
    qmtest::ScratchDir scratch{"qm_handoff"};
    pf::InstanceLock held;
    pf::Handoff handoff;
    int listen_fd = -1;
};

// The file waits behind the modal About box, then opens as Open opens it;
// the window comes to the front at once.
TEST_F(HandOff, HandedFileOpensOnceNoModalDialogRuns) {
    pf::OutsideRequests outside(
        backend.get(), listen_fd, [] { return Cur().hwndMain; },
        [](pf::Win w, const std::string& f) { OnOpenFile(w, f.c_str()); },
        [](pf::Win w) { pf::send_command(w, 2001); });
    const std::string file = scratch.str() + "/sample.scn";
    pid_t sender = -1;
    int stage = 0, ticks = 0, sent_status = -1;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks > 1500) { // 15 s: end the editor so that the test fails rather than hangs
            ADD_FAILURE() << "stuck at stage " << stage;
            stage = 99;
            pf::send_command(Cur().hwndMain, 2001);
            backend->wake();
            return;
        }
        QWidget* about = backend->window_of(pf::find_dialog(model(), 1));
        switch (stage) {
        case 0:
            if (!about || !about->isVisible()) return;
            sender = hand(file);
            stage = 1;
            return;
        case 1: {
            int status = 0;
            if (waitpid(sender, &status, WNOHANG) != sender) return;
            sent_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            QCoreApplication::processEvents();
            EXPECT_EQ(caption(), "NONAME.SCN"); // not while the About box runs
            click(backend->widget_of(pf::get_item(pf::find_dialog(model(), 1), 1)));
            stage = 2;
            return;
        }
        case 2:
            if (pf::find_dialog(model(), 1) || caption() == "NONAME.SCN") return;
            EXPECT_EQ(caption(), file);
            EXPECT_EQ(Cur().szScnFile, file);
            EXPECT_GT(pf::lb_count(Cur().hwndMain, 107), 0);
            stage = 3;
            pf::send_command(Cur().hwndMain, 2001);
            backend->wake();
            return;
        }
    });
    timer.start();
    EXPECT_EQ(WINMAIN(TheApp(), 0), 0);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(sent_status, 0);
}

// A sender that gives one byte every 1.5 s holds up nothing: the window's
// loop runs on, and another copy's file opens before that sender's second
// byte.
TEST_F(HandOff, ASlowSenderHoldsUpNeitherTheWindowNorAnotherHandOff) {
    pf::OutsideRequests outside(
        backend.get(), listen_fd, [] { return Cur().hwndMain; },
        [](pf::Win w, const std::string& f) { OnOpenFile(w, f.c_str()); },
        [](pf::Win w) { pf::send_command(w, 2001); });
    const std::string file = scratch.str() + "/sample.scn";
    std::unique_ptr<SlowSender> slow;
    pid_t sender = -1;
    int stage = 0, ticks = 0, sent_status = -1, slow_bytes = -1;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks > 2000) { // 20 s: end the editor so that the test fails rather than hangs
            ADD_FAILURE() << "stuck at stage " << stage;
            stage = 99;
            pf::send_command(Cur().hwndMain, 2001);
            backend->wake();
            return;
        }
        const pf::Win about = pf::find_dialog(model(), 1);
        switch (stage) {
        case 0:
            if (!about || !backend->window_of(about)->isVisible()) return;
            click(backend->widget_of(pf::get_item(about, 1)));
            stage = 1;
            return;
        case 1:
            if (about) return;
            slow = std::make_unique<SlowSender>(pf::instance_socket_path("qmedt"), std::string("/slow.scn") + '\0',
                                                1500);
            stage = 2;
            return;
        case 2:
            if (slow->sent() < 1) return;
            sender = hand(file);
            stage = 3;
            return;
        case 3: {
            if (caption() != file) return;
            slow_bytes = slow->sent();
            int status = 0;
            waitpid(sender, &status, 0);
            sent_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            stage = 4;
            pf::send_command(Cur().hwndMain, 2001);
            backend->wake();
            return;
        }
        }
    });
    timer.start();
    EXPECT_EQ(WINMAIN(TheApp(), 0), 0);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(slow_bytes, 1);
    EXPECT_EQ(sent_status, 0);
}

// Handed over one after the other: the first file goes into the untouched
// new scenario of the front window, the second into a new window beside
// it, and a file some window holds (named here through a link) brings that
// window to the front and opens no third one.
TEST_F(HandOff, HandedFilesFillTheUntouchedWindowThenNewOnesAndAnOpenOneComesToTheFront) {
    pf::OutsideRequests outside(backend.get(), listen_fd, [] { return Cur().hwndMain; }, OpenHandedFile,
                                [](pf::Win w) { pf::send_command(w, 2001); });
    const std::string first = scratch.str() + "/sample.scn", second = scratch.str() + "/second.scn";
    fs::copy_file(first, second);
    fs::create_directory(scratch.path() / "links");
    fs::create_symlink(first, scratch.path() / "links" / "again.scn");
    auto windows = [] {
        int n = 0;
        for (const auto& s : TheApp().shared.sessions) n += s->hwndMain && pf::is_window(s->hwndMain);
        return n;
    };
    Session* first_window = nullptr;
    pid_t sender = -1;
    int stage = 0, ticks = 0;
    std::vector<int> sent;
    auto sender_done = [&] {
        int status = 0;
        if (waitpid(sender, &status, WNOHANG) != sender) return false;
        sent.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return true;
    };
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks > 2000) { // 20 s: end the editor so that the test fails rather than hangs
            ADD_FAILURE() << "stuck at stage " << stage;
            stage = 99;
            pf::post_quit(model(), 0);
            backend->wake();
            return;
        }
        const pf::Win about = pf::find_dialog(model(), 1);
        switch (stage) {
        case 0:
            if (!about || !backend->window_of(about)->isVisible()) return;
            click(backend->widget_of(pf::get_item(about, 1)));
            stage = 1;
            return;
        case 1:
            if (about) return;
            first_window = &Cur();
            sender = hand(first);
            stage = 2;
            return;
        case 2:
            if (caption() != first) return;
            EXPECT_EQ(&Cur(), first_window); // into the window that was there
            EXPECT_EQ(windows(), 1);
            stage = 3;
            return;
        case 3:
            if (!sender_done()) return;
            sender = hand(second);
            stage = 4;
            return;
        case 4:
            if (windows() != 2 || caption() != second) return;
            EXPECT_NE(&Cur(), first_window);
            EXPECT_EQ(first_window->szScnFile, first);
            stage = 5;
            return;
        case 5:
            if (!sender_done()) return;
            sender = hand((scratch.path() / "links" / "again.scn").string());
            stage = 6;
            return;
        case 6:
            if (!sender_done()) return;
            stage = 7;
            return;
        case 7:
            if (&Cur() != first_window) return; // brought to the front
            EXPECT_EQ(windows(), 2);
            EXPECT_EQ(caption(), first);
            for (const auto& s : TheApp().shared.sessions) EXPECT_NE(s->szScnFile, (scratch.path() / "links" / "again.scn").string());
            stage = 8;
            pf::post_quit(model(), 0);
            backend->wake();
            return;
        }
    });
    timer.start();
    EXPECT_EQ(WINMAIN(TheApp(), 0), 0);
    EXPECT_EQ(stage, 8);
    EXPECT_EQ(sent, (std::vector<int>{0, 0, 0}));
}

} // namespace
