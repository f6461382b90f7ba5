#pragma once
// A schema of its own on the PostgreSQL server that TARV_TEST_PG names, for
// one benchmark program's tables; dropped with everything in it at the end.

#include <string>

namespace bench {

class BenchPgSchema {
public:
    BenchPgSchema() = default;
    ~BenchPgSchema();
    BenchPgSchema(const BenchPgSchema&) = delete;
    BenchPgSchema& operator=(const BenchPgSchema&) = delete;

    // The connection string that reaches the new schema; empty without a
    // server, or when the schema could not be made.
    std::string Create();

private:
    std::string m_schema;
};

}  // namespace bench
