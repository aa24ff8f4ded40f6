// The editor: the Qt backend under the program's frame.
#include "app/frame.h"
#include "map/qt/map_widget.h"
#include "platform/backend.h"
#include "platform/instance.h"
#include "platform/qt/qt_backend.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qmedt"));
    pf::QtBackend backend;
    hexmap::InstallMapView(backend);
    pf::install_backend(&backend);
    // Another running copy holds the lock: that is the previous instance.
    const int previous = pf::acquire_instance_lock("qmedt") ? 0 : 1;
    const int result = WINMAIN(1, previous);
    pf::install_backend(nullptr);
    if (!previous) pf::release_instance_lock();
    return result;
}
