// Shared set-up of the scenario tests: the headless backend, a main window
// from template 2 with a procedure of its own, and a scratch folder.
#pragma once

#include "editor/files.h"
#include "app/frame.h"
#include "platform/headless/headless.h"
#include "os/textfile.h"
#include "editor/readscn.h"
#include "scenario/reader.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"
#include "editor/save.h"
#include "scenario/writer.h"
#include "support/files.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace scntest {

// Window procedure that answers each message with 0 and does nothing else, so the tests call the
// handlers themselves.
inline int PlainDP(pf::Win, pf::Msg, int, int) { return 0; }

inline std::string slurp(const std::string& path) { return qmtest::ReadBytes(path); }
inline void spit(const std::string& path, const std::string& bytes) { qmtest::WriteBytes(path, bytes); }
inline std::string crlf(const std::string& s) { return qmtest::Crlf(s); }

// Copies a list box row by row in display order. The string t is reused, which works because
// push_back stores a copy.
inline std::vector<std::string> entries(pf::Win w, int id) {
    std::vector<std::string> out;
    std::string t;
    for (int i = 0; i < pf::lb_count(w, id); ++i) {
        pf::lb_text(w, id, i, t);
        out.push_back(t);
    }
    return out;
}

// Gives each test a fresh backend, window and folder, since GoogleTest builds a new fixture object
// for each one.
class ScnTest : public qmtest::QmTest {
protected:
    void SetUp() override {
        QmTest::SetUp();
        // The backend has to be in place before the window is created, and NewScn needs that
        // window.
        pf::install_backend(model(), &hl);
        win = qmtest::MainWindow(PlainDP);
        ASSERT_NE(win, pf::Win());
        NewScn(win);
    }
    void TearDown() override {
        // The streamed text is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(hl.unanswered.empty()) << "a question no test answered: " << hl.unanswered.front();
        QmTest::TearDown();
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }
    // Reads `bytes` as Open reads a file; returns ReadScnFile's result.
    int read_bytes(const std::string& bytes, const std::string& name = "in.scn") {
        spit(path(name), bytes);
        Cur().szScnFile = path(name);
        // Cleared so that a flag left by an earlier read in the same test cannot be taken for the
        // result of this one.
        Cur().ScnFileOpen = 0;
        return ReadScnFile(win);
    }
    std::vector<std::string> units() { return entries(win, kIdUnits); }
    std::vector<std::string> reserves() { return entries(win, kIdReserves); }
    // Files other than these in the scratch folder (temporary files left).
    std::vector<std::string> strays(const std::vector<std::string>& known) const {
        std::vector<std::string> out;
        // Looks at the top level only and also reports folders, so a test that creates one has to
        // list it as known.
        for (auto& e : std::filesystem::directory_iterator(dir)) {
            std::string n = e.path().filename().string();
            if (std::find(known.begin(), known.end(), n) == known.end())
                out.push_back(n);
        }
        return out;
    }

    pf::Headless hl;
    pf::Win win = 0;
    // Must stay above dir, which is initialised from it: members are built in the order of their
    // declaration.
    qmtest::ScratchDir scratch{"qmscn"};
    std::string dir = scratch.str();
};

} // namespace scntest
