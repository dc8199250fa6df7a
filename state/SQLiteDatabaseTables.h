#pragma once
// The statements that make the store's two tables, exactly as saves of every version hold them.

namespace store_tables {

inline constexpr const char* kCreateVar =
    "CREATE TABLE var (name VARCHAR PRIMARY KEY  NOT NULL  UNIQUE, value VARCHAR);";
inline constexpr const char* kCreateLevel =
    "CREATE TABLE level (id INTEGER PRIMARY KEY, time INTEGER, stars INTEGER, score INTEGER,"
    "enemy_count INTEGER, enemies_killed INTEGER, acorns_collected INTEGER, acorns_used INTEGER, "
    "acorns_remaining INTEGER);";

}  // namespace store_tables
