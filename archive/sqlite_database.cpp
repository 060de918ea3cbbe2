/*
 * Wraps one SQLite connection and its prepared statements so that every failing call throws
 * ArchiveError naming the archive, the action under way and SQLite's message. A SqliteStatement
 * holds a reference to its SqliteDatabase and reports through its fail, so the database must
 * outlive its statements. step resets after the last row, so one prepared statement can be bound
 * and run again.
 */
#include "archive/sqlite_database.h"

#include <sqlite3.h>

#include "archive/archive_error.h"

namespace quorvik1::archive {

SqliteDatabase::SqliteDatabase(const std::string& path, std::string name) : name_(std::move(name)) {
  const int result =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (result != SQLITE_OK) {
    // sqlite3_open_v2 can return a handle even when it fails. That handle's message is more
    // specific than the text for the bare code, and the handle must still be closed.
    const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(result);
    sqlite3_close(db_);
    throw ArchiveError("cannot open archive " + name_ + ": " + reason);
  }
  sqlite3_extended_result_codes(db_, 1);
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

void SqliteDatabase::execute(std::string_view sql, std::string_view doing) const {
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(doing);
}

std::int64_t SqliteDatabase::integer(std::string_view sql, std::string_view doing) const {
  SqliteStatement statement(*this, sql, doing);
  // A statement that yields no row counts as a failure, never as zero.
  if (!statement.step()) fail(doing);
  const std::int64_t value = statement.integer(0);
  statement.reset();
  return value;
}

void SqliteDatabase::fail(std::string_view doing) const {
  throw ArchiveError(std::string(doing) + " archive " + name_ + ": " + sqlite3_errmsg(db_));
}

SqliteStatement::SqliteStatement(const SqliteDatabase& database, std::string_view sql, std::string_view doing)
    : database_(database), doing_(doing) {
  // The explicit length means sql need not end in a null. The persistent flag tells SQLite the
  // statement will be kept and reused.
  if (sqlite3_prepare_v3(database.handle(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &statement_, nullptr) != SQLITE_OK) {
    database.fail(doing_);
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bind(int index, std::int64_t value) { sqlite3_bind_int64(statement_, index, value); }
void SqliteStatement::bind(int index, double value) { sqlite3_bind_double(statement_, index, value); }
// SQLITE_STATIC means SQLite does not copy the bytes, so they must stay alive until the statement
// is stepped, rebound or reset.
void SqliteStatement::bindBlob(int index, std::string_view bytes) {
  // A zero-length blob is still a blob, never NULL.
  sqlite3_bind_blob64(statement_, index, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_STATIC);
}
void SqliteStatement::bindNull(int index) { sqlite3_bind_null(statement_, index); }

bool SqliteStatement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  // The message first: a reset may lose the system's reason.
  if (result != SQLITE_DONE) database_.fail(doing_);
  sqlite3_reset(statement_);
  return false;
}

void SqliteStatement::reset() { sqlite3_reset(statement_); }

std::int64_t SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }
double SqliteStatement::real(int column) const { return sqlite3_column_double(statement_, column); }
bool SqliteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
// The view points into SQLite's memory and holds only until this statement is next stepped, reset
// or finalized.
std::string_view SqliteStatement::blob(int column) const {
  const void* data = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

}  // namespace quorvik1::archive
