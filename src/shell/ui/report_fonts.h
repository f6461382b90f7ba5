#pragma once
// The report's fonts in Qt, sized so that one pixel is one twip: the
// painter scales twips to the device, so texts measure the same on screen,
// in the preview, on paper and in PDF.

#include <QFont>
#include <QFontMetricsF>

#include <map>
#include <string>
#include <tuple>

#include "shell/report_document.h"

QFont ReportQFont(const report::FontSpec& spec);

// Text widths in twips, for the report's column sizes.
class QtTextMeasure : public report::TextMeasure {
public:
    double TextWidth(std::string_view text, const report::FontSpec& font) const override;

private:
    const QFontMetricsF& MetricsOf(const report::FontSpec& font) const;

    mutable std::map<std::tuple<std::string, bool, double>, QFontMetricsF> m_metrics;
};
