/*
 * Runs SQL over one ODBC statement handle: prepare a text, execute it with bound values, then
 * fetch and read the rows forward. Catalog calls join the same path at afterExecute, which checks
 * the result code, describes the columns and decides whether a cursor is open. Calls that prepare,
 * run, fetch or read cells go through timed, and failures collect in failed_ and diagnostics_
 * until the next prepare, execute or catalog call clears them. The handle lives in a core the
 * connection also knows, so usable() is asked before work starts on it.
 */
#include "platform/odbc/statement.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/odbc/connection_core.h"
#include "platform/odbc/text_binding.h"

namespace odbc {

namespace {

// Buffer for the later parts of a long cell; a character part brings at most 4095 bytes, as the
// driver puts a terminator into the last one.
constexpr std::size_t kTextChunkBytes = 4096;
// A text of up to 255 bytes, plus its terminator, is read with a single call.
constexpr std::size_t kFirstTextBytes = 256;

// The first four are fetched whole into a typed variable by read(), the last two in parts by
// readText().
enum class ReadAs { Integer, Real, DateTime, Time, Text, Binary };

// Decimal and numeric columns come back as a double; a type not listed, wide characters among
// them, is read as text.
ReadAs readKind(int sql_type) {
    switch (sql_type) {
    case SQL_BIT:
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT: return ReadAs::Integer;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_DECIMAL:
    case SQL_NUMERIC: return ReadAs::Real;
    // ODBC 3 and ODBC 2 codes are both listed, as a driver may report either. A plain date is
    // fetched as a timestamp at midnight.
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIMESTAMP: return ReadAs::DateTime;
    case SQL_TYPE_TIME:
    case SQL_TIME: return ReadAs::Time;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return ReadAs::Binary;
    default: return ReadAs::Text;
    }
}

// ODBC declares its input texts non-const, hence the cast. The pointer is good only as long as s
// is and need not end in a zero byte, so a length must go with it.
SQLCHAR* text(std::string_view s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.data())); }

// Catalog functions take 16-bit lengths: without the limit, 40000 would wrap to -25536.
SQLSMALLINT length16(std::string_view s) { return static_cast<SQLSMALLINT>(std::min<std::size_t>(s.size(), 32767)); }

}  // namespace

// How a marker is bound. A run that would bind it just as the last one did
// leaves the binding alone and only puts the new value in its buffer: the
// driver reads the buffers when the statement runs, not when they are bound.
struct Statement::Binding {
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    SQLULEN columnSize = 0;
    // Compared too: a text whose buffer moved while growing has a new address and is bound again.
    SQLPOINTER buffer = nullptr;
    // For a text its byte count, so "abcd" after "abc" is bound again even in the same buffer.
    SQLLEN bufferLength = 0;
    bool operator==(const Binding&) const = default;
};

// The buffers of one marker. They stay in place from run to run (the
// vector holding them grows only when more markers are given).
struct Statement::Parameter {
    // A run writes only the field that fits the value's kind; the others may still hold values of
    // earlier runs.
    std::int64_t integer = 0;
    double real = 0.0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    std::string text;
    // Byte length, or SQL_NULL_DATA for a null. The driver keeps its address from the binding on,
    // so it must stay in place like the buffers.
    SQLLEN indicator = 0;
    std::optional<Binding> bound;  // none: to be bound before the next run
};

// Without an open connection this returns before allocating anything and failed() stays false. A
// failed allocation is explained by the connection's handle, since there is no statement handle to
// ask.
Statement::Statement(std::shared_ptr<detail::ConnectionCore> connection)
    : connection_(std::move(connection)), core_(std::make_unique<detail::StatementCore>()) {
    if (!connection_ || !connection_->connected) return;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, connection_->dbc, &core_->handle);
    if (!SQL_SUCCEEDED(rc)) {
        diagnostics_ = readDiagnostics(SQL_HANDLE_DBC, connection_->dbc);
        core_->handle = SQL_NULL_HSTMT;
        failed_ = true;
        return;
    }
    // From here the connection holds a plain pointer to the core, which the destructor has to take
    // back.
    connection_->add(core_.get());
    keepQueryTimeout();
}

// The handle may be gone already, so it is tested first. forget() runs in the body because core_
// is destroyed only after it.
Statement::~Statement() {
    if (!connection_) return;
    if (core_->handle != SQL_NULL_HSTMT) detail::freeStatementHandle(core_->handle);
    connection_->forget(core_.get());
}

bool Statement::usable() const { return core_->handle != SQL_NULL_HSTMT; }

// The row count is settled first, while the run it belongs to is still on the handle. SQL_CLOSE
// drops the cursor but keeps the prepared text and the bindings for the next run.
void Statement::closeOpenCursor() {
    if (!cursorOpen_) return;
    settleRowCount();
    SQLFreeStmt(core_->handle, SQL_CLOSE);
    cursorOpen_ = false;
}

// Called before each execute, so a changed time-out also reaches statements prepared earlier.
// Since the remembered value starts at 0, a new handle is not told about a 0, but a change from 30
// to 0 is passed on.
void Statement::keepQueryTimeout() {
    const SQLULEN seconds = connection_->driverTimeoutSeconds();
    if (seconds == queryTimeoutSeconds_) return;
    connection_->setQueryTimeout(core_->handle);
    queryTimeoutSeconds_ = seconds;
}

// Inside a watched row the call runs bare, because the row as a whole is already being timed.
// lastCallTimedOut_ is then left alone and watchRow judges the time-out itself.
template <class Call>
short Statement::timed(Call&& call) {
    if (inWatchedRow_) return call();
    return connection_->timed(lastCallTimedOut_, std::forward<Call>(call));
}

// Presents all reads of a row to the connection as one call. The reads report through failed_, so
// a failure that is new since the start becomes SQL_ERROR; one recorded earlier does not count
// against this row.
template <class Reads>
void Statement::watchRow(Reads&& reads) {
    if (!usable()) {
        failNotOpen();
        return;
    }
    bool timed_out = false;
    const bool had_failed = failed_;
    connection_->timed(timed_out, [&] {
        inWatchedRow_ = true;
        reads();
        inWatchedRow_ = false;
        return failed_ && !had_failed ? SQL_ERROR : SQL_SUCCESS;
    });
    // A read the time-out ended fails as a timed-out call does.
    if (timed_out && failed_ && !had_failed) diagnostics_.assign(1, timeoutDiagnostic(connection_->statementTimeout));
}

// Takes the time-out flag and clears it in one step, so it cannot be blamed for a later failure.
// SQL_NO_DATA passes as success, so a caller that must notice the end of the rows tests for it
// first.
bool Statement::check(short rc) {
    const bool timed_out = std::exchange(lastCallTimedOut_, false);
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) [[likely]]
        return true;
    return recordFailure(timed_out);
}

bool Statement::recordFailure(bool timed_out) {
    failed_ = true;
    if (timed_out) {
        // What the driver says of a statement we stopped (a lost link, a
        // cancel) would hide why it ended.
        diagnostics_.assign(1, timeoutDiagnostic(connection_->statementTimeout));
        return false;
    }
    diagnostics_ = usable() ? readDiagnostics(SQL_HANDLE_STMT, core_->handle) : Diagnostics{};
    if (diagnostics_.empty())
        diagnostics_.push_back(layerDiagnostic("HY000", "The driver reported a failure without a reason"));
    return false;
}

bool Statement::failNotOpen() {
    failed_ = true;
    diagnostics_.assign(1, layerDiagnostic("08003", "The connection is not open"));
    return false;
}

// The flag drops before the driver is asked, so it is asked at most once per run. If it cannot
// tell, rowsAffected_ keeps the -1 the run began with.
void Statement::settleRowCount() {
    if (!rowCountPending_) return;
    rowCountPending_ = false;
    SQLLEN count = -1;
    if (usable() && SQL_SUCCEEDED(SQLRowCount(core_->handle, &count))) rowsAffected_ = count;
}

std::int64_t Statement::rowsAffected() {
    settleRowCount();
    return rowsAffected_;
}

// Everything known of the old text is dropped first, so after a failed prepare execute() refuses
// with HY010 instead of running the earlier statement.
bool Statement::prepare(std::string_view sql) {
    rowCountPending_ = false;
    failed_ = false;
    diagnostics_.clear();
    sql_ = std::string(sql);
    prepared_ = described_ = false;
    columns_.clear();
    if (!usable()) return failNotOpen();
    SQLFreeStmt(core_->handle, SQL_CLOSE);
    cursorOpen_ = false;
    // A new text is bound afresh at its first run.
    forgetBindings();
    prepared_ =
        check(timed([&] { return SQLPrepare(core_->handle, text(sql_), static_cast<SQLINTEGER>(sql_.size())); }));
    return prepared_;
}

// Order matters: the old cursor is closed, the markers are bound, then the statement runs. The
// pending count is cleared before closeOpenCursor(), so the previous run's count is not fetched
// just to be thrown away.
bool Statement::execute(const std::vector<Value>& params) {
    failed_ = false;
    diagnostics_.clear();
    rowsAffected_ = -1;
    rowCountPending_ = false;
    if (!usable()) return failNotOpen();
    if (!prepared_) {
        failed_ = true;
        diagnostics_.push_back(layerDiagnostic("HY010", "No statement was prepared"));
        return false;
    }
    closeOpenCursor();
    // Markers bound before beyond those given now would keep their old
    // values: unbind them all.
    if (params.size() < boundParameters_) {
        // After a run with three values, one with two resets all three, and counting from 0 again
        // lets the line below arrive at 2.
        SQLFreeStmt(core_->handle, SQL_RESET_PARAMS);
        boundParameters_ = 0;
        forgetBindings();
    }
    // Raised before binding, so that if a marker fails half way the count still covers all that
    // may be bound.
    boundParameters_ = std::max(boundParameters_, params.size());
    // The vector never shrinks: after five values, a run with two uses the first two entries. It
    // grows before the loop, so addresses handed to the driver there stay valid.
    if (params.size() > parameters_.size()) {
        // Growing may move the buffers the driver holds.
        parameters_.resize(params.size());
        forgetBindings();
    }
    for (std::size_t i = 0; i < params.size(); ++i) {
        // A refused value ends the call here, before the statement has run.
        if (!bindParameter(i, params[i])) return false;
    }
    keepQueryTimeout();
    return afterExecute(timed([&] { return SQLExecute(core_->handle); }));
}

// Works out the buffer, indicator and binding the value needs and calls the driver only if that
// binding differs from the recorded one. An Integer 7 after an Integer 5 just overwrites
// p.integer; a null after it has another type and is bound again.
bool Statement::bindParameter(std::size_t index, const Value& value) {
    Parameter& p = parameters_[index];
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    Value::Kind kind = value.kind();
    if (kind == Value::Kind::DateTime) {
        const DateTime date = value.toDateTime();
        if (date.isZero()) {
            kind = Value::Kind::Null;  // no date
        } else if (!date.isValid()) {
            // Out of range it would wrap or be stored as nonsense.
            failed_ = true;
            diagnostics_.push_back(layerDiagnostic(
                "22007", "Parameter " + std::to_string(number) + ": no such date and time (" + date.toText() + ")"));
            return false;
        } else if (connection_->datesAsText) {
            // SQLite keeps dates as texts and compares them as texts: in the
            // form its own clock and every date text of ours take.
            kind = Value::Kind::Text;
        } else {
            // isValid() has limited every field, so the narrowing casts lose nothing. The fraction
            // is 0 because DateTime holds whole seconds.
            p.timestamp = SQL_TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(date.year),
                                               static_cast<SQLUSMALLINT>(date.month),
                                               static_cast<SQLUSMALLINT>(date.day),
                                               static_cast<SQLUSMALLINT>(date.hour),
                                               static_cast<SQLUSMALLINT>(date.minute),
                                               static_cast<SQLUSMALLINT>(date.second),
                                               0};
        }
    }
    Binding binding;
    switch (kind) {
    case Value::Kind::Null:
        p.indicator = SQL_NULL_DATA;
        // With SQL_NULL_DATA in the indicator the driver needs no value, hence no buffer.
        binding = {SQL_C_CHAR, SQL_VARCHAR, 1, nullptr, 0};
        break;
    case Value::Kind::Integer:
        p.integer = value.toInteger();
        p.indicator = 0;
        // 19 digits cover the largest signed 64-bit integer, 9223372036854775807.
        binding = {SQL_C_SBIGINT, SQL_BIGINT, 19, &p.integer, 0};
        break;
    case Value::Kind::Real:
        p.real = value.toReal();
        p.indicator = 0;
        binding = {SQL_C_DOUBLE, SQL_DOUBLE, 15, &p.real, 0};
        break;
    case Value::Kind::DateTime:
        p.indicator = sizeof p.timestamp;
        // 19 is the length of "YYYY-MM-DD HH:MM:SS", a timestamp without a fraction.
        binding = {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, &p.timestamp, sizeof p.timestamp};
        break;
    case Value::Kind::Text: {
        // Into the buffer already there, which keeps its place while it is
        // large enough.
        if (const std::string* text = value.textOrNull())
            p.text.assign(*text);
        else
            p.text.assign(std::string_view(value.toText()));  // a date as its text
        // An explicit length lets a text with a zero byte inside go out whole.
        p.indicator = static_cast<SQLLEN>(p.text.size());
        const TextBinding declared = textBinding(connection_->nationalText, p.text);
        binding = {SQL_C_CHAR, declared.sqlType, declared.columnSize, p.text.data(),
                   static_cast<SQLLEN>(p.text.size())};
        break;
    }
    }
    // An empty bound never equals a binding, so a forgotten marker is sure to be bound.
    if (p.bound == binding) return true;
    // Cleared before the call: should it fail, the next run must not take the old binding as still
    // standing.
    p.bound.reset();
    const SQLRETURN rc = SQLBindParameter(core_->handle, number, SQL_PARAM_INPUT, binding.cType, binding.sqlType,
                                          binding.columnSize, 0, binding.buffer, binding.bufferLength, &p.indicator);
    if (!check(rc)) return false;
    p.bound = binding;
    return true;
}

// The driver is not told; this only makes the next run bind each marker afresh.
void Statement::forgetBindings() {
    for (Parameter& p : parameters_) p.bound.reset();
}

bool Statement::afterExecute(short rc) {
    if (!check(rc)) return false;
    // The count costs a driver call: it is read when asked for.
    rowCountPending_ = rc != SQL_NO_DATA;
    // An update or delete that met no row returns SQL_NO_DATA, so the count is 0 without asking.
    if (rc == SQL_NO_DATA) rowsAffected_ = 0;
    if (!described_) describe();
    // Only a result with columns has a cursor to close later.
    cursorOpen_ = !columns_.empty();
    return true;
}

// A column the driver cannot describe still gets an entry with default values, so index i in
// columns_ stays the driver's column i + 1.
void Statement::describe() {
    columns_.clear();
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(core_->handle, &count))) count = 0;
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[256] = {};
        SQLSMALLINT name_length = 0, type = 0, decimals = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        ColumnInfo info;
        // A name longer than 255 bytes is cut yet counts as success, as the call then returns
        // SQL_SUCCESS_WITH_INFO.
        if (SQL_SUCCEEDED(SQLDescribeCol(core_->handle, static_cast<SQLUSMALLINT>(i), name, sizeof name, &name_length,
                                         &type, &size, &decimals, &nullable))) {
            info.name = reinterpret_cast<const char*>(name);
            info.sqlType = type;
            // A size of 0 or above 2147483647 becomes -1; a varchar(50) gives 50.
            info.size = size > 0x7fffffff || size == 0 ? -1 : static_cast<long>(size);
            info.decimals = decimals;
            // A driver that does not know counts as nullable.
            info.nullable = nullable != SQL_NO_NULLS;
        }
        columns_.push_back(std::move(info));
    }
    // Catalog results differ from call to call; a prepared statement's do not.
    described_ = prepared_;
}

// A catalog call takes over the handle, so the prepared text is given up and execute() needs a new
// prepare(). sql() then returns the name of the ODBC function.
bool Statement::beginCatalog(const char* name) {
    rowCountPending_ = false;
    rowsAffected_ = -1;
    failed_ = false;
    diagnostics_.clear();
    prepared_ = described_ = false;
    sql_ = name;
    if (!usable()) return failNotOpen();
    SQLFreeStmt(core_->handle, SQL_CLOSE);
    cursorOpen_ = false;
    return true;
}

// An empty schema is passed as null, which means no restriction; an empty string would ask for
// tables that have no schema.
bool Statement::catalogTables(std::string_view schema, std::string_view types) {
    if (!beginCatalog("SQLTables")) return false;
    return afterExecute(timed([&] {
        return SQLTables(core_->handle, nullptr, 0, schema.empty() ? nullptr : text(schema), length16(schema), nullptr,
                         0, text(types), length16(types));
    }));
}

bool Statement::catalogColumns(std::string_view schema, std::string_view table) {
    if (!beginCatalog("SQLColumns")) return false;
    return afterExecute(timed([&] {
        return SQLColumns(core_->handle, nullptr, 0, schema.empty() ? nullptr : text(schema), length16(schema),
                          text(table), length16(table), nullptr, 0);
    }));
}

bool Statement::catalogPrimaryKeys(std::string_view schema, std::string_view table) {
    if (!beginCatalog("SQLPrimaryKeys")) return false;
    return afterExecute(timed([&] {
        return SQLPrimaryKeys(core_->handle, nullptr, 0, schema.empty() ? nullptr : text(schema), length16(schema),
                              text(table), length16(table));
    }));
}

bool Statement::fetch() {
    // The link was closed under the rows (a reconnect): that is a failure,
    // never a quiet end of the rows.
    if (!usable()) return failNotOpen();
    // An update has no rows to move through, and SQLFetch without a cursor would be an error.
    if (columns_.empty()) return false;
    // Only the first fetch of a run can cost this extra call.
    settleRowCount();
    SQLRETURN rc = timed([&] { return SQLFetch(core_->handle); });
    // Tested apart because check() would let it pass as a row.
    if (rc == SQL_NO_DATA) return false;
    return check(rc);
}

// Columns are best read once each and in rising order, as many drivers cannot go back with
// SQLGetData. An index past the last column gives null without recording a failure.
Value Statement::read(std::size_t column) {
    if (!usable()) {
        failNotOpen();
        return Value::null();
    }
    if (column >= columns_.size()) return Value::null();
    SQLUSMALLINT number = static_cast<SQLUSMALLINT>(column + 1);
    SQLLEN indicator = 0;
    SQLRETURN rc = SQL_ERROR;
    switch (readKind(columns_[column].sqlType)) {
    case ReadAs::Integer: {
        std::int64_t v = 0;
        rc = timed([&] { return SQLGetData(core_->handle, number, SQL_C_SBIGINT, &v, sizeof v, &indicator); });
        // A null does not write to v, so only the indicator tells it from a real 0.
        if (SQL_SUCCEEDED(rc)) return indicator == SQL_NULL_DATA ? Value::null() : Value(static_cast<long long>(v));
        break;
    }
    case ReadAs::Real: {
        double v = 0.0;
        rc = timed([&] { return SQLGetData(core_->handle, number, SQL_C_DOUBLE, &v, sizeof v, &indicator); });
        if (SQL_SUCCEEDED(rc)) return indicator == SQL_NULL_DATA ? Value::null() : Value(v);
        break;
    }
    case ReadAs::DateTime: {
        SQL_TIMESTAMP_STRUCT t{};
        rc = timed([&] { return SQLGetData(core_->handle, number, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator); });
        if (SQL_SUCCEEDED(rc)) {
            if (indicator == SQL_NULL_DATA) return Value::null();
            return Value(DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second});
        }
        break;
    }
    case ReadAs::Time: {
        SQL_TIME_STRUCT t{};
        rc = timed([&] { return SQLGetData(core_->handle, number, SQL_C_TYPE_TIME, &t, sizeof t, &indicator); });
        if (SQL_SUCCEEDED(rc)) {
            if (indicator == SQL_NULL_DATA) return Value::null();
            // The date part is zero: 08:30:00 has the text "0000-00-00 08:30:00", and isValid() is
            // false for it.
            return Value(DateTime{0, 0, 0, t.hour, t.minute, t.second});
        }
        break;
    }
    case ReadAs::Binary: return readText(column, true);
    case ReadAs::Text: return readText(column, false);
    }
    // A cell its column type does not fit (SQLite keeps any value in any
    // column): read what is there as text.
    return readText(column, false);
}

// Repeated SQLGetData calls on one column each continue where the last stopped. A text of 5000
// bytes arrives as 255, then 4095, then 650.
Value Statement::readText(std::size_t column, bool binary) {
    SQLUSMALLINT number = static_cast<SQLUSMALLINT>(column + 1);
    const SQLSMALLINT c_type = binary ? SQL_C_BINARY : SQL_C_CHAR;
    // Binary parts carry no terminator, so the whole buffer is data.
    const std::size_t terminator = binary ? 0 : 1;
    std::string out;
    char chunk[kTextChunkBytes];
    // Most cells are short, and a driver may fill the whole buffer it is
    // given: the first part is asked for in a small one.
    std::size_t asked = kFirstTextBytes;
    for (;;) {
        SQLLEN indicator = 0;
        const auto length = static_cast<SQLLEN>(asked);
        SQLRETURN rc = timed([&] { return SQLGetData(core_->handle, number, c_type, chunk, length, &indicator); });
        if (rc == SQL_NO_DATA) break;
        if (!SQL_SUCCEEDED(rc)) {
            // A part of a text is not its value; the failure is in failed().
            check(rc);
            return Value::null();
        }
        if (indicator == SQL_NULL_DATA) return Value::null();
        std::size_t room = asked - terminator;
        // A warning alone does not mean a cut, as it may concern something else; the length still
        // to come must also be unknown or exceed the room.
        bool more =
            rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) > room);
        std::size_t got = more ? room : static_cast<std::size_t>(std::max<SQLLEN>(indicator, 0));
        // The limit keeps the copy inside the part even if the driver states a larger length with
        // plain success.
        out.append(chunk, std::min(got, room));
        if (!more) break;
        asked = sizeof chunk;
    }
    return Value(std::move(out));
}

// The row is filled with nulls first, so it has its full width even when the statement cannot be
// read.
void Statement::readRow(std::vector<Value>& row) {
    row.assign(columns_.size(), Value::null());
    watchRow([&] {
        for (std::size_t i = 0; i < columns_.size(); ++i) row[i] = read(i);
    });
}

// Adds exactly one row's width even when the handle is gone, so cells collected row by row keep
// their alignment.
void Statement::appendRow(std::vector<Value>& cells) {
    const std::size_t width = columns_.size();
    if (!usable()) {
        failNotOpen();
        cells.resize(cells.size() + width);
        return;
    }
    watchRow([&] {
        for (std::size_t i = 0; i < width; ++i) cells.push_back(read(i));
    });
}

// Does nothing, and records no failure, once the handle is gone.
void Statement::closeCursor() {
    if (usable()) closeOpenCursor();
}

}  // namespace odbc
