/*
 * Builds Qt fonts from the report's font specs and measures text with them, keeping one set of
 * metrics per face, weight and size so that measuring again builds no new font.
 */
#include "shell/ui/report_fonts.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "model/ui/qt_text.h"

QFont ReportQFont(const report::FontSpec& spec) {
    QFont font;
    // The face the report names, else a sans face this system has.
    font.setFamilies({ToQString(spec.face), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setBold(spec.bold);
    // With 20 twips to a point, 9.5 pt becomes 190 pixels; the floor of 1 keeps tiny sizes valid,
    // as Qt rejects zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(spec.size_pt * report::kTwipsPerPoint))));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

const QFontMetricsF& QtTextMeasure::MetricsOf(const report::FontSpec& font) const {
    const auto key = std::make_tuple(font.face, font.bold, font.size_pt);
    auto found = m_metrics.find(key);
    if (found == m_metrics.end()) found = m_metrics.emplace(key, QFontMetricsF(ReportQFont(font))).first;
    return found->second;
}

double QtTextMeasure::TextWidth(std::string_view text, const report::FontSpec& font) const {
    return MetricsOf(font).horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}
