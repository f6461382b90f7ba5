/*
 * Turns a report's sections into pages painted in twips. Paint scales the painter to the device
 * and hands the sections in order to one PageWriter, so page numbers run on through the whole
 * report. WriteSection starts a page and walks the blocks, starting another before a row that
 * would run below the body. StartPage sets the row position that WriteRow then moves down, so it
 * has to come first.
 */
#include "shell/ui/report_painter.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

#include "model/ui/qt_text.h"
#include "shell/ui/report_fonts.h"

using report::FontRole;
using report::ReportBlock;
using report::ReportSection;
using report::TableRow;

namespace {

constexpr double kCellTextMargin = report::kCellPadding / 2.0;
constexpr double kCellVerticalMargin = 40.0;
constexpr double kHeaderRuleGap = 60.0;
constexpr double kHeaderGap = 240.0;
constexpr double kLineWidth = 10.0;  // half a point
// The logo: 127 x 24 pixels of a 96 dpi screen.
constexpr double kLogoWidth = 127.0 * report::kTwipsPerInch / 96.0;
// At 1440 twips to the inch one such pixel is 15 twips, which makes the logo 1905 by 360 twips.
constexpr double kLogoHeight = 24.0 * report::kTwipsPerInch / 96.0;
constexpr double kLogoGap = 150.0;

// A title row is known by its columns all being centred; the empty check is needed because all_of
// is true for no columns.
bool IsTitleRow(const TableRow& row) {
    return !row.columns.empty() && std::all_of(row.columns.begin(), row.columns.end(),
                                               [](const auto& c) { return c.align == report::kCentred; });
}

// A leading right-to-left mark (U+200F) decides the direction of the whole text; a mark further in
// has no effect here.
bool StartsRightToLeft(const QString& text) { return text.startsWith(QChar(0x200F)); }

// AlignAbsolute keeps Qt from swapping left and right when the text runs right to left.
int AlignmentOf(char align) {
    switch (align) {
    case report::kCentred: return Qt::AlignHCenter;
    case report::kRight: return Qt::AlignRight | Qt::AlignAbsolute;
    default: return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}

// Our emblem: a house with the arcs of a radio signal.
void PaintLogo(QPainter& painter, const QRectF& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = area.height();
    const QColor ink(0, 84, 147);
    painter.setPen(QPen(ink, h / 12.0));
    painter.setBrush(Qt::NoBrush);
    QPainterPath house;
    house.moveTo(area.left() + h * 0.1, area.top() + h * 0.45);
    house.lineTo(area.left() + h * 0.5, area.top() + h * 0.1);
    house.lineTo(area.left() + h * 0.9, area.top() + h * 0.45);
    house.moveTo(area.left() + h * 0.2, area.top() + h * 0.38);
    house.lineTo(area.left() + h * 0.2, area.top() + h * 0.9);
    house.lineTo(area.left() + h * 0.8, area.top() + h * 0.9);
    house.lineTo(area.left() + h * 0.8, area.top() + h * 0.38);
    painter.drawPath(house);
    const QPointF source(area.left() + h * 1.1, area.top() + h * 0.55);
    painter.setBrush(ink);
    painter.drawEllipse(source, h * 0.06, h * 0.06);
    painter.setBrush(Qt::NoBrush);
    for (int ring = 1; ring <= 3; ++ring) {
        const double r = h * 0.15 * ring;
        // Qt counts arc angles in sixteenths of a degree, so each arc spans 90 degrees from -45,
        // opening to the right.
        painter.drawArc(QRectF(source.x() - r, source.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    painter.setPen(QPen(ink, h / 16.0));
    painter.drawLine(QPointF(area.left() + h * 1.8, area.top() + h * 0.9), QPointF(area.right(), area.top() + h * 0.9));
    painter.restore();
}

// Keeps the place on the current page, in twips from the top of the paint area: m_y is where the
// next row goes, m_bodyTop where the first one went. m_page stays 0 until a page is started.
class PageWriter {
public:
    PageWriter(const report::ReportDocument& document, QPainter& painter, QPagedPaintDevice& device, QSizeF area)
        : m_document(document), m_painter(painter), m_device(device), m_area(area) {}

    int Pages() const { return m_page; }

    void WriteSection(const ReportSection& section) {
        StartPage(section);
        const TableRow* title = nullptr;
        for (const ReportBlock& block : section.blocks) {
            if (block.kind == ReportBlock::Kind::Logo) {
                // The logo sits at the foot of whichever page is current when its block comes up,
                // and m_y stays put, so the rows after it are not pushed down.
                const double x = m_document.IsRightToLeft() ? m_area.width() - kLogoWidth : 0.0;
                PaintLogo(m_painter, QRectF(x, m_area.height() - kLogoHeight, kLogoWidth, kLogoHeight));
                continue;
            }
            const TableRow& row = block.row;
            const bool is_title = IsTitleRow(row);
            // The second condition keeps a row too tall for the body on the page it would open: a
            // new page would give it no more room and leave a bare header behind.
            if (m_y + RowHeight(row) > BodyBottom() && m_y > m_bodyTop) {
                StartPage(section);
                // Repeats the last title row above the continued table, except when the row that
                // moved is itself a title and so begins its own table.
                if (title && !is_title) WriteRow(*title);
            }
            WriteRow(row);
            if (is_title) title = &row;
        }
    }

private:
    // The room for the logo is kept free on every page, with or without a logo block.
    double BodyBottom() const { return m_area.height() - kLogoHeight - kLogoGap; }

    static double RowHeight(const QFont& font) { return QFontMetricsF(font).lineSpacing() + 2 * kCellVerticalMargin; }
    double RowHeight(const TableRow& row) const { return RowHeight(ReportQFont(m_document.GetFontSpec(row.font))); }

    void StartPage(const ReportSection& section) {
        // Beginning the painter already opened the first page, so only later ones are asked for.
        if (m_page > 0) m_device.newPage();
        ++m_page;
        const QFont font = ReportQFont(m_document.GetFontSpec(FontRole::Header));
        const double line_height = QFontMetricsF(font).lineSpacing();
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        const std::string* parts[] = {&section.header.left, &section.header.centre, &section.header.right};
        const int alignments[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                  Qt::AlignRight | Qt::AlignAbsolute};
        // The rule goes below the tallest of the three header parts; an empty part still splits
        // into one line.
        qsizetype most_lines = 1;
        for (int i = 0; i < 3; ++i) {
            const QStringList lines = ToQString(report::ExpandPageField(*parts[i], m_page)).split(QLatin1Char('\n'));
            most_lines = std::max(most_lines, lines.size());
            for (qsizetype j = 0; j < lines.size(); ++j) {
                const QRectF rect(0.0, static_cast<double>(j) * line_height, m_area.width(), line_height);
                const int direction = StartsRightToLeft(lines[j]) ? Qt::TextForceRightToLeft : 0;
                m_painter.drawText(rect, alignments[i] | Qt::AlignTop | direction, lines[j]);
            }
        }
        const double rule_y = static_cast<double>(most_lines) * line_height + kHeaderRuleGap;
        m_painter.setPen(QPen(Qt::black, kLineWidth));
        m_painter.drawLine(QPointF(0.0, rule_y), QPointF(m_area.width(), rule_y));
        m_bodyTop = rule_y + kHeaderGap;
        m_y = m_bodyTop;
    }

    void WriteRow(const TableRow& row) {
        const QFont font = ReportQFont(m_document.GetFontSpec(row.font));
        const QFontMetricsF metrics(font);
        const double height = RowHeight(font);
        double total = 0.0;
        for (const auto& column : row.columns) total += column.width_twips;
        // Only rows that are too wide are scaled: columns of 12000 twips together on a 9000 wide
        // page give 0.75, so a 2000 column becomes 1500. Narrower rows keep their widths.
        const double scale = total > m_area.width() && total > 0.0 ? m_area.width() / total : 1.0;
        double x = m_document.IsRightToLeft() ? m_area.width() - total * scale : 0.0;
        const bool is_title = IsTitleRow(row);
        m_painter.setFont(font);
        for (std::size_t i = 0; i < row.columns.size(); ++i) {
            const double width = row.columns[i].width_twips * scale;
            const QRectF cell(x, m_y, width, height);
            m_painter.setPen(QPen(QColor(96, 96, 96), kLineWidth));
            m_painter.setBrush(is_title ? QBrush(QColor(224, 224, 224)) : QBrush(Qt::NoBrush));
            m_painter.drawRect(cell);
            // A row with fewer cells than columns still gets its remaining boxes, left empty.
            const QString text = i < row.cells.size() ? ToQString(row.cells[i]) : QString();
            const QRectF inner = cell.adjusted(kCellTextMargin * scale, 0.0, -kCellTextMargin * scale, 0.0);
            const QString shown = metrics.elidedText(text, Qt::ElideRight, std::max(0.0, inner.width()));
            const int direction = StartsRightToLeft(text) ? Qt::TextForceRightToLeft : 0;
            m_painter.setPen(Qt::black);
            m_painter.drawText(
                inner, AlignmentOf(row.columns[i].align) | Qt::AlignVCenter | Qt::TextSingleLine | direction, shown);
            x += width;
        }
        m_y += height;
    }

    const report::ReportDocument& m_document;
    QPainter& m_painter;
    QPagedPaintDevice& m_device;
    QSizeF m_area;
    int m_page = 0;
    double m_bodyTop = 0.0;
    double m_y = 0.0;
};

}  // namespace

int ReportPainter::Paint(QPagedPaintDevice& device) const {
    // Leaves before begin, which would already start a print job or file.
    if (m_document.Sections().empty()) return 0;
    QPainter painter;
    if (!painter.begin(&device)) return -1;
    // Twips from here on.
    painter.scale(device.logicalDpiX() / report::kTwipsPerInch, device.logicalDpiY() / report::kTwipsPerInch);
    const QRectF paint_points = device.pageLayout().paintRect(QPageLayout::Point);
    const QSizeF area(paint_points.width() * report::kTwipsPerPoint, paint_points.height() * report::kTwipsPerPoint);
    PageWriter writer(m_document, painter, device, area);
    for (const ReportSection& section : m_document.Sections()) writer.WriteSection(section);
    painter.end();
    return writer.Pages();
}
