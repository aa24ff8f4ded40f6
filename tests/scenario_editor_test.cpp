// Open, Save and Save As from the editor's own menu commands, with the
// header shown and edited in the main window.
#include "harness.h"

#include "editor/files.h"
#include "editor/mainview.h"
#include "editor/state.h"
#include "scenario/scnfile.h"

#include <fstream>

namespace {

class EditorFileTest : public Harness {};

TEST_F(EditorFileTest, OpenEditTitleSaveAndSaveAs) {
    std::string example = ReadFile(QM_TEST_DATA "/example.scn");
    std::string a = (dir / "a.scn").string(), b = (dir / "b.scn").string();
    std::ofstream(a, std::ios::binary) << example + "TRAIL\r\n";
    Start();
    hl.boxes.clear();

    hl.answer_file(a);
    hl.call([this] { pf::send_command(Main(), 2102); });
    Pump();
    EXPECT_EQ(pf::window_text(Main()), a);
    EXPECT_EQ(pf::get_item_text(Main(), kIdTitle), "Quillmoor");
    EXPECT_EQ(pf::get_item_text(Main(), kIdYear), "1863");
    EXPECT_EQ(ListText(kIdUnits, 0), "1.2.3      01 02 05 03 04 12,34 00");
    EXPECT_EQ(ListText(kIdReserves, 1), "  2.1.1");

    // Saving what was opened gives the file back; the header shown by
    // Open went through the edit handlers without changing a field.
    hl.call([this] { pf::send_command(Main(), 2103); });
    Pump();
    EXPECT_EQ(ReadFile(a), example + "TRAIL\r\n");

    hl.set_text(kTmplMain, kIdTitle, "Harrow Creek");
    hl.answer_file(b);
    hl.call([this] { pf::send_command(Main(), 2104); });
    Pump();
    std::string expect = example + "TRAIL\r\n";
    expect.replace(expect.find("Quillmoor"), 9, "Harrow Creek");
    EXPECT_EQ(ReadFile(b), expect);
    EXPECT_EQ(ReadFile(a), example + "TRAIL\r\n");
    EXPECT_EQ(pf::window_text(Main()), b);
    EXPECT_EQ(Cur().szScnFile, b);
    for (const auto& box : hl.boxes)
        ADD_FAILURE() << "message box: " << box.text;
}

// A title pasted with a line break is saved as one line, and the file
// opens again with its lists.
TEST_F(EditorFileTest, TitlePastedWithALineBreakSavesAsOneLine) {
    std::string example = ReadFile(QM_TEST_DATA "/example.scn");
    std::string a = (dir / "a.scn").string();
    std::ofstream(a, std::ios::binary) << example;
    Start();
    hl.answer_file(a);
    hl.call([this] { pf::send_command(Main(), 2102); });
    hl.set_text(kTmplMain, kIdTitle, "Harrow\r\nCreek\n");
    hl.call([this] { pf::send_command(Main(), 2103); });
    Pump();
    std::string expect = example;
    expect.replace(expect.find("Quillmoor"), 9, "Harrow  Creek ");
    EXPECT_EQ(ReadFile(a), expect);

    const int units = pf::lb_count(Main(), kIdUnits);
    hl.call([this] { pf::send_command(Main(), 2101); });
    hl.answer_file(a);
    hl.call([this] { pf::send_command(Main(), 2102); });
    Pump();
    EXPECT_EQ(Cur().scn_file.title, "Harrow  Creek ");
    EXPECT_GT(units, 0);
    EXPECT_EQ(pf::lb_count(Main(), kIdUnits), units);
}

} // namespace
