#pragma once

#include <span>
#include <string_view>

namespace quorvik1::archive {

class SqliteDatabase;

// One change of the archive's tables. Steps run in order of version, each
// whole or not at all, and set PRAGMA user_version to theirs.
struct MigrationStep {
  int version;
  std::string_view sql;
  // Fills what the statements made from what the archive holds already.
  void (*fill)(const SqliteDatabase&) = nullptr;
};

// Versions 1, 2, 3, ... without gaps. A step that has shipped is never
// edited: a later change is a new step at the end.
std::span<const MigrationStep> migrations();

}  // namespace quorvik1::archive
