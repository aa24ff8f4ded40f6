// Printing the map: to a PDF on A4 at 20 hexes a page the sample takes the
// pages its extent needs, each of A4's size, labelled with its place.
#include "qt_support.h"

#include "map/pages.h"
#include "map/qt/map_export.h"
#include "map/scene.h"
#include "os/textfile.h"
#include "scenario/reader.h"
#include "tests/support/files.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

#include <regex>
#include <sstream>

namespace {

// Prints the sample scenario's map into a PDF held in memory and checks the bytes that come out.
// SetUp reads the scenario and builds the scene, which the test prints at three scales. The page
// split asked for beforehand, the count returned by printing and the pages found in the PDF must
// agree.
class MapPrint : public qmtest::QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        pf::TextReader r;
        // A failed ASSERT in SetUp keeps the test body from running, so the body can use the scene
        // without a null check.
        ASSERT_TRUE(r.open(QM_EXAMPLES "/sample.scn"));
        scn::SourceOf<pf::TextReader> in(r);
        ASSERT_EQ(scn::ReadScenario(in, doc), scn::ReadResult::Ok);
        scene = std::make_unique<hexmap::Scene>(doc);
        scene->rebuild();
    }
    scn::Document doc;
    // Declared after doc, from which it is built, and so destroyed before it.
    std::unique_ptr<hexmap::Scene> scene;
};

TEST_F(MapPrint, APdfOnA4HasThePagesTheHexesPerPageNeedEachOfA4) {
    for (const double across : {20.0, 45.0, 200.0}) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        int printed = 0;
        hexmap::PageSplit split;
        {
            // The writer lives in this inner block so that it is finished and gone before the
            // bytes are read.
            QPdfWriter pdf(&buf);
            pdf.setPageSize(QPageSize(QPageSize::A4));
            pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
            hexmap::PrintOptions o;
            o.hexes_across = across;
            o.title = doc.scn_file.title;
            split = hexmap::PrintPages(pdf, *scene, o);
            printed = hexmap::PrintMap(pdf, *scene, o);
        }
        const std::string pdf = bytes.toStdString();
        // The sample spans 67 columns: at 20 a page four pages across, at 45 two.
        if (across == 20) {
            EXPECT_EQ(split.columns, 4);
        }
        if (across == 45) {
            EXPECT_EQ(split.columns, 2);
        }
        if (across == 200) {
            EXPECT_EQ(split.columns * split.rows, 1);
        }
        int pages = 0;
        // "/Type /Page" also matches the start of "/Type /Pages", the page tree's node, so twelve
        // characters are compared to leave that one out.
        for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
            pages += pdf.compare(at, 12, "/Type /Pages") != 0;
        EXPECT_EQ(printed, split.columns * split.rows) << across;
        EXPECT_EQ(pages, printed) << across;
        // Every page is A4: 595 x 842 points.
        const std::regex box(R"(/MediaBox \[0 0 (\d+(\.\d+)?) (\d+(\.\d+)?)\])");
        int a4 = 0;
        for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator(); ++it) {
            // Groups 1 and 3 are width and height, as groups 2 and 4 hold only their decimals.
            EXPECT_NEAR(std::stod((*it)[1]), 595, 1) << across;
            EXPECT_NEAR(std::stod((*it)[3]), 842, 1) << across;
            ++a4;
        }
        // Without this count, a PDF with no matching box would pass the loop unchecked.
        EXPECT_EQ(a4, printed) << across;
    }
}

} // namespace
