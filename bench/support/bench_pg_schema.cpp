/*
 * Gives a benchmark run its own PostgreSQL schema, handing back a connection string that points
 * into it, or an empty one without a server.
 */
#include "bench_pg_schema.h"

#include <unistd.h>

#include <cstdlib>
#include <random>

#include "platform/odbc/connection.h"
#include "platform/odbc/connection_string.h"

namespace bench {

std::string BenchPgSchema::Create() {
    const char* base = std::getenv("TARV_TEST_PG");
    if (!base || !*base) return {};
    odbc::Connection admin;
    std::random_device random;
    const std::string schema = "bench" + std::to_string(::getpid()) + "_" + std::to_string(random() % 100000);
    if (!admin.open(base) || !admin.execute("CREATE SCHEMA " + schema)) return {};
    // Set only once the schema exists, so after a failed Create the destructor has nothing to
    // drop.
    m_schema = schema;
    auto items = odbc::ConnectionString::parse(base);
    // Unqualified table names then resolve inside the new schema.
    items.set("ConnSettings", "SET search_path TO " + m_schema);
    return items.text();
}

BenchPgSchema::~BenchPgSchema() {
    if (m_schema.empty()) return;
    odbc::Connection admin;
    // Without CASCADE the drop fails while tables remain.
    if (admin.open(std::getenv("TARV_TEST_PG"))) admin.execute("DROP SCHEMA " + m_schema + " CASCADE");
}

}  // namespace bench
