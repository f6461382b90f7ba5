#pragma once
// The site report: the open site's tables chosen in the profile's "Report"
// section, each on its own pages under a header naming the application,
// the site, the table and the page, each shown as a text table. Building
// it only reads the site: no value is written, the current table stays
// and the site is not marked modified.

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "shell/report_document.h"

class AppContext;
class CPanel;
class CTarvApp;
class CTarvDoc;
class CTableDef;
class FieldConversion;
class ProfileSettings;
class Texts;

// What the report reads: the texts, the profile's choice of tables, the
// conversion and the panel session that write cells as the grid shows
// them (the session also decodes the event log), and the application with
// the open site, its title and the operator's rights.
struct SiteReportSources {
    const Texts& texts;
    const ProfileSettings& settings;
    const FieldConversion& fields;
    const CPanel& panel;
    const CTarvApp& app;
};
// The running program's (the composition's and the tests').
SiteReportSources SiteReportSourcesOf(AppContext& context);

class SiteReport {
public:
    // Texts of the report (text id, English default).
    static constexpr int kDescriptionTextId = 33066;
    static constexpr int kValueTextId = 33067;
    static constexpr int kTableTextId = 33070;
    static constexpr int kPageTextId = 33071;
    static constexpr const char* kReportSection = "Report";

    // Builds the report of the open site into the output, which it starts
    // and ends (an empty report ends a document that never started). The
    // moment is the one the page headers name.
    static void Build(const SiteReportSources& sources, std::time_t moment, report::ReportDocument& output);

    // Whether the profile puts the table into the report: its "Report"
    // value (the table id in decimal) reads as a number other than 0.
    static bool IsChosen(const ProfileSettings& settings, int table_id);
    // "Page" of "Page %d out of %d": the text before the first blank.
    static std::string PageLabel(std::string_view text);
    // Date and time of the moment in the user's locale.
    static std::string FormatMoment(std::time_t moment);

private:
    struct Labels;
    static void AddSingleRecord(const SiteReportSources& sources, const CTableDef& table,
                                const std::vector<int>& visible, const Labels& labels, report::ReportDocument& output);
    static void AddMultiRecord(const SiteReportSources& sources, CTarvDoc& document, const CTableDef& table,
                               const std::vector<int>& visible, const Labels& labels, report::ReportDocument& output);
};
