#pragma once
// The printed document of a report, before any printer sees it: sections
// that each start on a new page under their own page header, holding text
// tables (rows with their column formats) and the logo. Lengths are in
// twips (1/1440 inch), the unit the column widths are measured in. The Qt
// side lays the sections out on pages and paints them; this part knows
// nothing of pages, so the same document serves the printer, PDF and the
// preview.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace report {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;
// Added to every measured text width, so cells keep a margin.
constexpr double kCellPadding = 150.0;
// Alignment characters of a column format.
constexpr char kCentred = '^';
constexpr char kLeft = '<';
constexpr char kRight = '>';
// Put before each field of right-to-left text (U+200F, the mark the
// right-to-left code pages hold at 0xFE).
inline constexpr std::string_view kRightToLeftMark = "\xE2\x80\x8F";

enum class FontRole { Header, Text, Small };

struct FontSpec {
    std::string face;
    bool bold = false;
    double size_pt = 10.0;
};

// Measures a text in a font, in twips.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double TextWidth(std::string_view text, const FontSpec& font) const = 0;
};

struct ColumnFormat {
    char align = kLeft;
    double width_twips = 0.0;
};

// One row of a text table with the formats of its columns.
struct TableRow {
    std::vector<ColumnFormat> columns;
    std::vector<std::string> cells;
    FontRole font = FontRole::Small;

    // The row as one table text: "<1200|<3400;1|Front door;".
    std::string TableText() const;
};

// The three parts of a page header; each may hold several lines ("\n").
// In them "%d" stands for the page number and "%%" for a percent sign.
struct PageHeader {
    std::string left;
    std::string centre;
    std::string right;

    // "left|centre|right", as the header is written down.
    std::string Text() const { return left + "|" + centre + "|" + right; }
};

// A header text with its page number put in.
std::string ExpandPageField(std::string_view text, int page_number);
// Doubles every '%', so a text taken from a site prints as it stands.
std::string EscapePageField(std::string_view text);

struct ReportBlock {
    enum class Kind { Row, Logo };
    Kind kind = Kind::Row;
    TableRow row;
};

// What starts on a new page: one table of the report.
struct ReportSection {
    PageHeader header;
    std::vector<ReportBlock> blocks;
};

class ReportDocument {
public:
    explicit ReportDocument(std::shared_ptr<const TextMeasure> measure);

    // Right-to-left mode: rows and headers added from now on have their
    // fields in reverse order, the cells and header parts marked as
    // right-to-left text.
    void SetRightToLeft(bool on) { m_rightToLeft = on; }
    bool IsRightToLeft() const { return m_rightToLeft; }

    void SetFontSpec(FontRole role, FontSpec spec);
    const FontSpec& GetFontSpec(FontRole role) const;
    // The font of the rows added and the texts measured from now on.
    void SetFont(FontRole role) { m_font = role; }
    FontRole GetFont() const { return m_font; }

    // The header of the pages that follow (of the current section).
    void SetPageHeader(PageHeader header);
    // The first section; then each NewPage starts another.
    void StartDoc();
    void NewPage();
    // Ends the document; ending one that never started leaves it empty.
    void EndDoc() { m_ended = true; }

    // Adds one row in the current font; nothing before StartDoc.
    void AddTableRow(std::vector<ColumnFormat> columns, std::vector<std::string> cells);
    // Raises the width to the text's width in the current font plus the
    // cell padding; never lowers it.
    void FitTextWidth(std::string_view text, double& width_twips) const;
    void DrawLogo();

    bool IsStarted() const { return m_started; }
    bool IsEnded() const { return m_ended; }
    const std::vector<ReportSection>& Sections() const { return m_sections; }

private:
    std::shared_ptr<const TextMeasure> m_measure;
    FontSpec m_fonts[3];
    FontRole m_font = FontRole::Text;
    PageHeader m_header;
    std::vector<ReportSection> m_sections;
    bool m_rightToLeft = false;
    bool m_started = false;
    bool m_ended = false;
};

}  // namespace report
