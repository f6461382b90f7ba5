// The strip of table tabs keeps each tab's measured size; its tabs must
// still stand where a plain tab bar puts them after anything that changes
// a tab's size: a fill, another current tab, a text, the font, the style,
// the shape.

#include <gtest/gtest.h>

#include <QFont>
#include <QStyle>
#include <QStyleFactory>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editing/ui/table_tab_bar.h"
#include "support/qt_application.h"

namespace {

// A TableTabBar and a plain QTabBar go through the same changes, and after each one their tab
// rectangles and size hints must be equal. The plain bar is the reference, so no pixel sizes are
// written down and the test does not depend on the machine's fonts. This helper collects the
// rectangles in tab order, which makes a wrong size visible in the tabs after it too.
std::vector<QRect> TabRects(const QTabBar& bar) {
    std::vector<QRect> rects;
    for (int i = 0; i < bar.count(); ++i) rects.push_back(bar.tabRect(i));
    return rects;
}

TEST(TableTabBar, TabsStandWhereAPlainTabBarPutsThem) {
    // Qt needs its application object before the first widget is built, so this call stays ahead
    // of both bars.
    testApplication();
    TableTabBar kept;
    QTabBar plain;
    const std::unique_ptr<QStyle> other_style(QStyleFactory::create("Windows"));
    ASSERT_NE(other_style, nullptr);
    for (QTabBar* bar : {static_cast<QTabBar*>(&kept), &plain}) {
        bar->setShape(QTabBar::RoundedSouth);
        // Without expanding, tabs are not stretched to fill the bar, so a wrong measured size is
        // not hidden by spare width.
        bar->setExpanding(false);
        bar->setUsesScrollButtons(true);
        bar->setDrawBase(false);
        bar->resize(640, 40);
    }
    struct Step {
        const char* what;
        std::function<void(QTabBar&)> apply;
    };
    // The steps build on each other and their order counts: indexes 3, 4 and 5 need the filled
    // bar. Two tabs share the text "Timers" from the start and a later step adds a third. Removing
    // the first tab moves the others down by one, so sizes kept by index have to move along.
    const std::vector<Step> steps = {
        {"filled",
         [](QTabBar& bar) {
             for (const char* text : {"Account data", "Timers", "User codes", "Access codes", "Communication",
                                      "Zones", "Zone names", "Timers", "&Keyfobs", "Proxy tags", "Event log"})
                 bar.setTabData(bar.addTab(QString::fromUtf8(text)), bar.count());
         }},
        {"another current tab", [](QTabBar& bar) { bar.setCurrentIndex(5); }},
        {"a text made longer", [](QTabBar& bar) { bar.setTabText(3, "Access codes of every user"); }},
        {"a text that another tab has", [](QTabBar& bar) { bar.setTabText(4, "Timers"); }},
        {"a bigger font",
         [](QTabBar& bar) {
             QFont font = bar.font();
             font.setPointSize(font.pointSize() + 5);
             bar.setFont(font);
         }},
        {"a bold font",
         [](QTabBar& bar) {
             QFont font = bar.font();
             font.setBold(true);
             bar.setFont(font);
         }},
        {"another style", [&](QTabBar& bar) { bar.setStyle(other_style.get()); }},
        {"tabs on top", [](QTabBar& bar) { bar.setShape(QTabBar::RoundedNorth); }},
        {"document mode", [](QTabBar& bar) { bar.setDocumentMode(true); }},
        {"the first tab gone", [](QTabBar& bar) { bar.removeTab(0); }},
        {"shown", [](QTabBar& bar) { bar.show(); }},
    };
    for (const Step& step : steps) {
        step.apply(kept);
        step.apply(plain);
        // Comparing after each step, not just at the end, catches a stale size that a later change
        // would put right, and names the step that left it.
        EXPECT_EQ(TabRects(kept), TabRects(plain)) << step.what;
        EXPECT_EQ(kept.sizeHint(), plain.sizeHint()) << step.what;
    }
}

}  // namespace
