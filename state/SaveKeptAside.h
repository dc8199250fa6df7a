#pragma once
// A saved game the store cannot use is kept aside, byte for byte, under a new name, so that a
// fresh store can take its place and nothing of the old one is lost.
#include <string>

// Renames the file and its companions to "<path>.damaged-<UTC time>", never over another
// file. The kept name, or "" when not all of them could be moved; then each file moved is
// moved back, and one that cannot be is named in the log.
std::string keepAside(const std::string& path);
