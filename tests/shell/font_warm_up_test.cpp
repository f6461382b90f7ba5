#include "shell/ui/font_warm_up.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <vector>

#include "support/qt_application.h"

namespace {

const char* const kTexts[] = {"Zones", "Sirens", "Partition 8", "Addr.", "Enrolled"};

std::vector<int> Widths(const QFont& font) {
    const QFontMetrics metrics(font);
    std::vector<int> widths;
    for (const char* text : kTexts) widths.push_back(metrics.horizontalAdvance(QString::fromLatin1(text)));
    return widths;
}

// The window's text is measured while the database is still being filled:
// it waits for the database and measures what a start without the thread
// measures, in the regular and the bold face.
TEST(FontWarmUp, TextMeasuredWhileTheDatabaseFillsMeasuresAsWithout) {
    testApplication();
    std::vector<int> regular, bold;
    QFont bold_font = QGuiApplication::font();
    bold_font.setBold(true);
    {
        FontDatabaseWarmUp warm_up;
        EXPECT_TRUE(warm_up.Started()) << QGuiApplication::platformName().toStdString();
        regular = Widths(QGuiApplication::font());
        bold = Widths(bold_font);
    }
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    // A fresh font object goes to the database again, now filled.
    QFont again = QGuiApplication::font();
    again.setPointSizeF(again.pointSizeF());
    EXPECT_EQ(Widths(again), regular);
    EXPECT_EQ(Widths(bold_font), bold);
    for (int width : regular) EXPECT_GT(width, 0);
}

}  // namespace
