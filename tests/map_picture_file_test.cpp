// The ".map" file beside a scenario: written and read back to the same
// values, its absence, files that are not regular or not of the form, and
// the picture's path relative to the scenario's folder.
#include "map/picture_file.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using hexmap::MapPicture;
using hexmap::PictureFileRead;

// A picture with a fit and awkward values: 38.900000001 needs more than a stream's default six
// digits and the name holds a space, so a format that rounds numbers or cuts at blanks fails the
// round trip.
MapPicture Sample() {
    MapPicture m;
    m.picture = "maps/field scan.jpg";
    m.fitted = true;
    m.fit = {37.318, -22.6, 43.7001, 38.900000001};
    m.opacity = 0.85;
    m.shown = false;
    return m;
}

TEST(PictureFile, WrittenBesideTheScenarioAndReadBackToTheSameValues) {
    qmtest::ScratchDir dir("qm-mapfile");
    const std::string scn = (dir.path() / "SAMPLE.SCN").string();
    EXPECT_EQ(hexmap::PictureFilePath(scn), scn + ".map");
    std::string error;
    ASSERT_TRUE(hexmap::WritePictureFile(hexmap::PictureFilePath(scn), Sample(), error)) << error;
    const PictureFileRead r = hexmap::ReadPictureFile(hexmap::PictureFilePath(scn));
    ASSERT_EQ(r.state, PictureFileRead::ok) << r.why;
    EXPECT_EQ(r.map, Sample());
    // Without a fit only the picture and its look are kept.
    MapPicture plain;
    // The fit stays at its default here, so the two compare equal only if parsing leaves it at
    // that default too.
    plain.picture = "a.png";
    EXPECT_EQ(hexmap::ParsePictureFile(hexmap::FormatPictureFile(plain)), plain);
}

TEST(PictureFile, AbsentFolderOrPipeGivesNoPictureAndSaysWhy) {
    qmtest::ScratchDir dir("qm-mapfile");
    // A missing file has a state of its own, apart from refused, which stands for something that
    // is there but cannot be used.
    EXPECT_EQ(hexmap::ReadPictureFile((dir.path() / "NONE.SCN.map").string()).state, PictureFileRead::absent);
    fs::create_directory(dir.path() / "DIR.SCN.map");
    const PictureFileRead folder = hexmap::ReadPictureFile((dir.path() / "DIR.SCN.map").string());
    EXPECT_EQ(folder.state, PictureFileRead::refused);
    EXPECT_NE(folder.why.find("DIR.SCN.map"), std::string::npos) << folder.why;
    const std::string fifo = (dir.path() / "PIPE.SCN.map").string();
    // Nothing opens the other end of this pipe, so a plain blocking open in the read would hang
    // the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const PictureFileRead pipe = hexmap::ReadPictureFile(fifo); // must not wait for a writer
    EXPECT_EQ(pipe.state, PictureFileRead::refused);
    EXPECT_NE(pipe.why.find("pipe"), std::string::npos) << pipe.why;
    // Ten bytes over the limit: the file is refused whole, not read up to the limit.
    qmtest::WriteBytes(dir.path() / "BIG.SCN.map", std::string(hexmap::kPictureFileMax + 10, ';'));
    EXPECT_EQ(hexmap::ReadPictureFile((dir.path() / "BIG.SCN.map").string()).state, PictureFileRead::refused);
}

TEST(PictureFile, ValuesNotOfTheFormKeepTheirDefaults) {
    struct Case {
        const char* text;
        bool fitted;
        double opacity;
        std::string picture;
    };
    // Section and key names match in either case, and carriage returns and blanks around names and
    // values are dropped. A fit needs both pairs good: "30,26x" voids it although the origin reads
    // well. Opacity 7 ends as 1 and 0 as 0.05, while 0.5 is kept.
    const Case cases[] = {
        {"[map]\npicture=p.png\norigin=1,2\nhex=30,26\n", true, 1, "p.png"},
        {"[MAP]\r\nPicture = p.png \r\nOrigin=1,2\r\nHex=30,26\r\nopacity=0.5\r\n", true, 0.5, "p.png"},
        {"[map]\norigin=1,2\nhex=0,26\n", false, 1, ""},     // a hex of no width
        {"[map]\norigin=1;2\nhex=30,26\n", false, 1, ""},    // not a pair
        {"[map]\norigin=1,2\nhex=30,26x\nopacity=7\n", false, 1, ""},
        {"[other]\npicture=p.png\n[map]\nopacity=0\n", false, 0.05, ""},
        {"picture=p.png\n", false, 1, ""},                   // outside the section
    };
    for (const Case& k : cases) {
        const MapPicture m = hexmap::ParsePictureFile(k.text);
        EXPECT_EQ(m.fitted, k.fitted) << k.text;
        EXPECT_DOUBLE_EQ(m.opacity, k.opacity) << k.text;
        EXPECT_EQ(m.picture, k.picture) << k.text;
        // A good origin beside a bad hex must not leave a half-filled fit: 1,2 is dropped as well.
        if (!m.fitted) {
            EXPECT_EQ(m.fit, hexmap::PictureFit{}) << k.text;
        }
    }
}

TEST(PictureFile, PicturePathIsRelativeToTheScenarioFolder) {
    struct Case {
        const char* dir;
        const char* picture;
        const char* written;
    };
    const Case cases[] = {
        {"/games/qm/scn", "/games/qm/scn/field.png", "field.png"},
        {"/games/qm/scn", "/games/qm/maps/field.png", "../maps/field.png"},
        {"/games/qm/scn/", "/games/qm/scn/maps/a b.jpg", "maps/a b.jpg"},
    };
    // Each row is checked both ways. Going back, "../maps/field.png" from /games/qm/scn must give
    // /games/qm/maps/field.png with the ".." resolved, and a slash ending the folder must not be
    // doubled.
    for (const Case& k : cases) {
        EXPECT_EQ(hexmap::PictureRelative(k.dir, k.picture), k.written) << k.picture;
        EXPECT_EQ(hexmap::PictureAbsolute(k.dir, k.written), k.picture) << k.written;
    }
    // A path already absolute is returned as it stands, whatever the folder.
    EXPECT_EQ(hexmap::PictureAbsolute("/games/qm/scn", "/maps/x.png"), "/maps/x.png");
}

} // namespace
