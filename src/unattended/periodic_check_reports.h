#pragma once
// The periodic check reports, over what the answering server mode stores:
// problem reports after a start date grouped by account, sessions that did
// not end "OK", expected calls that were missed, accounts without periodic
// check, and the whole periodic state of chosen accounts. Every value is
// bound; a query that cannot be opened makes its block write nothing.

#include <string>
#include <vector>

#include "platform/odbc/value.h"
#include "unattended/report_values.h"

class CADOField;

namespace reports {
class ReportSheetWriter;
}

class PeriodicCheckReports {
public:
    // `start` is midnight at the start of the chosen day: a time counts as
    // after the start date when it is strictly later.
    PeriodicCheckReports(ReportSource source, odbc::DateTime start) : m_source(source), m_start(start) {}

    void ReportPeriodicProblems(reports::ReportSheetWriter& out) const;
    void ReportFailedSessions(reports::ReportSheetWriter& out) const;
    void ReportMissedChecks(reports::ReportSheetWriter& out) const;
    void ReportAccountsWithoutPeriodicCheck(reports::ReportSheetWriter& out) const;
    void ReportPeriodicByAccount(reports::ReportSheetWriter& out, const std::vector<std::string>& accounts) const;

    // The texts every block compares or writes.
    std::string OkStatusText() const;

private:
    std::string Q(const char* name) const;
    std::string Text(int id, const char* fallback) const;
    std::string Date(const CADOField& field) const;

    ReportSource m_source;
    odbc::DateTime m_start;
};
