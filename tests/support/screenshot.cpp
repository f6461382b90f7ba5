/*
 * Renders a window into a pixmap and saves it, creating the target folder first; a folder or file
 * that cannot be written is passed over without a report.
 */
#include "support/screenshot.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

void SaveScreenshot(QWidget& window, const std::string& name) {
    const char* folder = std::getenv("TARV_SCREENSHOT_DIR");
    if (!folder || !*folder) return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::filesystem::path file = std::filesystem::path(folder) / name;
    // Appends instead of replacing an extension: "a.b" becomes "a.b.png".
    if (file.extension() != ".png") file += ".png";
    window.grab().save(QString::fromStdString(file.string()));
}
