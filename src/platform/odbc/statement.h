#pragma once
// One statement on a connection: prepared once, run as often as needed with
// a parameter value for every marker ("?"). Every value travels bound, so a
// quote or a keyword inside a value is stored as written. Rows are read
// forward, one cell after the other, as ODBC reads them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/column_info.h"
#include "platform/odbc/diagnostic.h"
#include "platform/odbc/value.h"

namespace odbc {

namespace detail {
struct ConnectionCore;
struct StatementCore;
}  // namespace detail

class Statement {
public:
    explicit Statement(std::shared_ptr<detail::ConnectionCore> connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepare(std::string_view sql);
    // Runs the prepared statement; the values bind to the markers in order.
    bool execute(const std::vector<Value>& params = {});

    // Catalog queries; their rows are read like a query's.
    bool catalogTables(std::string_view schema, std::string_view types);
    bool catalogColumns(std::string_view schema, std::string_view table);
    bool catalogPrimaryKeys(std::string_view schema, std::string_view table);

    // The columns of the current result; empty for a statement without rows.
    const std::vector<ColumnInfo>& columns() const { return columns_; }
    // Moves to the next row: false at the end or on an error (failed(); a
    // statement whose connection was closed fails with 08003).
    bool fetch();
    // One cell of the current row (0-based). A null cell reads as a null
    // value; a cell the driver cannot convert reads as its text.
    Value read(std::size_t column);
    // Every cell of the current row, in column order: into row, or added to
    // the end of cells. The row's reads are watched against the time-out as
    // one (a watch for every cell would cost more than reading it).
    void readRow(std::vector<Value>& row);
    void appendRow(std::vector<Value>& cells);

    // The rows the last run changed (-1 when the driver cannot tell). Asked
    // of the driver only when wanted, before anything else runs on the
    // statement.
    std::int64_t rowsAffected();
    void closeCursor();

    bool usable() const;
    bool failed() const { return failed_; }
    const Diagnostics& diagnostics() const { return diagnostics_; }
    const std::string& sql() const { return sql_; }

private:
    struct Binding;
    struct Parameter;
    // Runs one driver call under the link's statement time-out (inside a
    // watched row, under the row's).
    template <class Call>
    short timed(Call&& call);
    template <class Reads>
    void watchRow(Reads&& reads);
    // False on a failed call, whose records (or the time-out) are kept.
    bool check(short rc);
    bool recordFailure(bool timed_out);
    // Records that the connection under the statement is gone (08003).
    bool failNotOpen();
    bool beginCatalog(const char* name);
    // Puts one value in its marker's buffer, binding it only when its
    // binding differs from the last run's.
    bool bindParameter(std::size_t index, const Value& value);
    void forgetBindings();
    bool afterExecute(short rc);
    // Reads a pending row count while it is still the last run's.
    void settleRowCount();
    void describe();
    Value readText(std::size_t column, bool binary);
    // Driver calls that only undo what is not there cost time on every
    // statement run: the cursor is closed only when one is open, bindings
    // are reset only when fewer are given than are bound, a marker is bound
    // again only when its binding changed, and the time-out is given to the
    // driver only when it changed.
    void closeOpenCursor();
    void keepQueryTimeout();

    std::shared_ptr<detail::ConnectionCore> connection_;
    std::unique_ptr<detail::StatementCore> core_;
    std::string sql_;
    bool prepared_ = false;
    bool described_ = false;
    bool failed_ = false;
    bool lastCallTimedOut_ = false;
    std::int64_t rowsAffected_ = -1;
    bool rowCountPending_ = false;  // rowsAffected_ not yet read from the driver
    std::vector<ColumnInfo> columns_;
    std::vector<Parameter> parameters_;
    bool cursorOpen_ = false;
    bool inWatchedRow_ = false;
    std::size_t boundParameters_ = 0;
    unsigned long queryTimeoutSeconds_ = 0;  // as the driver has it; 0 not given yet
    Diagnostics diagnostics_;
};

}  // namespace odbc
