#pragma once
// XML property-list loader. dict, array, string, integer, real, true, false (date and data
// are kept as text); every scalar becomes a String. The root must be a dict. Missing or
// malformed input gives an empty dictionary and the log line "plist: cannot read <path>".
// Nothing is fetched from the network, no DTD is loaded, no entity is expanded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Dictionary.h"

namespace engine {

// Autoreleased; never null. The path is a file path (use FileUtils::fullPath for assets).
Dictionary* dictionaryFromPlist(const std::string& path);
// The caller holds the one reference and releases it when done; never null.
Dictionary* dictionaryFromPlistOwned(const std::string& path);
// Parses bytes already in memory; `label` names them in the log line. Autoreleased.
Dictionary* dictionaryFromPlistData(const uint8_t* data, size_t size, const std::string& label);

}  // namespace engine
