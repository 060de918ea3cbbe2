#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvik1::archive {

// One SQLite connection, owned, used by one thread at a time (each thread
// that writes opens its own). Every failure throws ArchiveError naming
// the file, what was being done and SQLite's reason.
class SqliteDatabase {
public:
  // Opens (creating when missing) the database at path; name is how
  // messages call it.
  SqliteDatabase(const std::string& path, std::string name);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  sqlite3* handle() const { return db_; }
  const std::string& name() const { return name_; }

  // Runs statements that return no rows.
  void execute(std::string_view sql, std::string_view doing) const;
  // The one integer a statement (a pragma) returns.
  std::int64_t integer(std::string_view sql, std::string_view doing) const;

  [[noreturn]] void fail(std::string_view doing) const;

private:
  sqlite3* db_ = nullptr;
  std::string name_;
};

// A prepared statement, owned, stepped row by row.
class SqliteStatement {
public:
  SqliteStatement(const SqliteDatabase& database, std::string_view sql, std::string_view doing);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void bind(int index, std::int64_t value);
  void bind(int index, double value);
  void bindBlob(int index, std::string_view bytes);
  void bindNull(int index);

  // True while it gives a row; the statement is reset after its last.
  bool step();
  void reset();

  std::int64_t integer(int column) const;
  double real(int column) const;
  bool isNull(int column) const;
  std::string_view blob(int column) const;

private:
  const SqliteDatabase& database_;
  sqlite3_stmt* statement_ = nullptr;
  std::string doing_;
};

}  // namespace quorvik1::archive
