#include "shell/ui/font_warm_up.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

// Platforms that make their font database with the application, so that
// the thread never races the main thread to create it.
bool PlatformHoldsFontDatabase() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("offscreen");
}

}  // namespace

FontDatabaseWarmUp::FontDatabaseWarmUp() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && PlatformHoldsFontDatabase())
        m_thread = std::thread([] { QFontDatabase::families(); });
}

FontDatabaseWarmUp::~FontDatabaseWarmUp() {
    if (m_thread.joinable()) m_thread.join();
}
