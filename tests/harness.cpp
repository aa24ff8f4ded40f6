#include "harness.h"

#include "app/files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

void Harness::SetUp() {
    pf::reset_model();
    ResetFrame();
    pf::install_backend(&hl);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("qm-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ini = dir / "qmx.ini";
    ::setenv("QMX_INI", ini.c_str(), 1);
}

void Harness::TearDown() {
    pf::install_backend(nullptr);
    pf::reset_model();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void Harness::Pump() {
    pf::QMsg m;
    while (pf::get_message(m))
        if (!hwndMain || !pf::is_dialog_message(hwndMain, m)) pf::dispatch_message(m);
}

void Harness::Start() {
    hInstance = 1;
    ReadIni();
    ASSERT_EQ(INITWINDOWS(), 1);
    Pump(); // the About box closes when the script runs out
}

std::string Harness::ListText(int id, int index) const {
    std::string s;
    return pf::lb_text(hwndMain, id, index, s) < 0 ? std::string("<none>") : s;
}

std::string Harness::ReadFile(const std::filesystem::path& p) const {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
