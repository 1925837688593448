#pragma once
// The login level of the panel, kept in the main window's accessLevel.

// 0 not logged in, 1 user password, 2 master password.
using AccessLevel = int;

constexpr AccessLevel AccessUnlogged = 0;
constexpr AccessLevel AccessUser = 1;
constexpr AccessLevel AccessMaster = 2;

// The text-table row that names a level in the operation log: "Unlogged",
// "Primary" or "Advanced". A value outside 0..2 counts as not logged in.
int AccessLevelRow(AccessLevel level);
