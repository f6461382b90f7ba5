// The tree's table icons draw their images when first shown; what they show
// must be what an icon holding both images drawn at once shows, in every
// mode and size the tree or a style may ask for.

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <string>
#include <utility>
#include <vector>

#include "shell/tarv_view.h"
#include "shell/ui/tarv_view_icons.h"
#include "support/qt_application.h"

namespace {

QIcon DrawnAtOnce(int image, int selected_image) {
    QIcon icon;
    icon.addPixmap(TableImage(image), QIcon::Normal);
    icon.addPixmap(TableImage(selected_image), QIcon::Selected);
    return icon;
}

QImage Painted(const QIcon& icon, const QSize& size, QIcon::Mode mode) {
    QImage image(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    icon.paint(&painter, QRect(QPoint(3, 3), size), Qt::AlignCenter, mode);
    return image;
}

TEST(TableIcons, ShowWhatAnIconDrawnAtOnceShows) {
    testApplication();
    // The pairs the tree gives, one that shows its normal image when
    // selected, and indices outside the strip.
    std::vector<std::pair<int, int>> pairs;
    for (int image = 0; image < CTarvView::kImageCount; image += 2) pairs.emplace_back(image, image + 1);
    pairs.emplace_back(16, 16);
    pairs.emplace_back(-1, CTarvView::kImageCount);
    const QIcon::Mode modes[] = {QIcon::Normal, QIcon::Active, QIcon::Disabled, QIcon::Selected};
    const QSize sizes[] = {{16, 16}, {20, 16}, {32, 32}, {10, 10}, {20, 12}};
    for (const auto& [image, selected] : pairs) {
        const QIcon expected = DrawnAtOnce(image, selected);
        // Each check on a new icon, so that it is the first thing asked of it.
        for (const QIcon::Mode mode : modes)
            for (const QSize& size : sizes) {
                const std::string at = std::to_string(image) + "/" + std::to_string(selected) + " mode " +
                                       std::to_string(mode) + " " + std::to_string(size.width()) + "x" +
                                       std::to_string(size.height());
                EXPECT_EQ(TableIcon(image, selected).actualSize(size, mode), expected.actualSize(size, mode)) << at;
                EXPECT_EQ(TableIcon(image, selected).pixmap(size, mode).toImage(), expected.pixmap(size, mode).toImage())
                    << at;
                EXPECT_EQ(Painted(TableIcon(image, selected), size, mode), Painted(expected, size, mode)) << at;
            }
        // One icon asked for one mode, then the others.
        const QIcon shown = TableIcon(image, selected);
        for (const QIcon::Mode mode : {QIcon::Selected, QIcon::Normal, QIcon::Disabled, QIcon::Active})
            EXPECT_EQ(Painted(shown, {16, 16}, mode), Painted(expected, {16, 16}, mode)) << image << " mode " << mode;
        for (const QIcon::Mode mode : modes)
            EXPECT_EQ(shown.availableSizes(mode), expected.availableSizes(mode)) << image << " mode " << mode;
        EXPECT_FALSE(shown.isNull());
    }
}

}  // namespace
