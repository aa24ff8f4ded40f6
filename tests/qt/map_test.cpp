// The map window under the Qt backend: what it paints into a picture, and
// the mouse, wheel and keys on its canvas as a user gives them.
#include "qt_support.h"

#include "editor/map_window.h"
#include "editor/state.h"
#include "map/client.h"
#include "map/layout.h"
#include "map/qt/map_widget.h"
#include "map/style.h"
#include "platform/textfile.h"
#include "scenario/reader.h"

#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>

using namespace qmtest;

namespace {

class QtMap : public QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        hexmap::InstallMapView(*backend);
        main = pf::create_dialog(kTmplMain, 0, record_proc);
        hwndMain = main;
        File_OOB = QM_EXAMPLES "/main.oob";
        pf::TextReader r;
        ASSERT_TRUE(r.open(QM_EXAMPLES "/sample.scn"));
        scn::SourceOf<pf::TextReader> in(r);
        ASSERT_EQ(scn::ReadScenario(in, editor.doc), scn::ReadResult::Ok);
        ASSERT_EQ(OnMapCommand(main), 1);
        map = MapWindow();
        ASSERT_NE(map, 0);
        canvas = pf::get_item(map, ids::mapwin::kCanvas);
        widget = qobject_cast<hexmap::MapWidget*>(backend->widget_of(canvas));
        ASSERT_NE(widget, nullptr);
        backend->window_of(map)->resize(900, 700);
        QCoreApplication::processEvents();
    }
    const hexmap::Scene& scene() const {
        return dynamic_cast<const hexmap::MapClient*>(pf::canvas_client(canvas))->scene();
    }
    pf::Win main = 0, map = 0, canvas = 0;
    hexmap::MapWidget* widget = nullptr;
};

TEST_F(QtMap, PaintsTheSample) {
    const QImage img = widget->picture(false);
    img.save("/tmp/map_view.png");
    widget->picture(true).save("/tmp/map_whole.png");
    for (int i = 0; i < 8; ++i) {
        QWheelEvent we(QPointF(300, 250), widget->viewport()->mapToGlobal(QPointF(300, 250)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget->viewport(), &we);
    }
    pump(map);
    widget->picture(false).save("/tmp/map_zoom.png");
    EXPECT_FALSE(img.isNull());
}

} // namespace
