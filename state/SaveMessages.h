#pragma once
// What the player is told about the saved game: the boxes of the store, by what stands in the
// way of saving.
#include <string>

namespace save_messages {

// The title of a box at start-up when the store cannot be opened at all.
std::string openFailedTitle(int rc);
// After a damaged save was kept aside and a fresh one started.
extern const char* const kRecoveredTitle;
// When progress cannot be saved but the save is read: at start-up, or after a write that
// failed during play.
extern const char* const kNotSavedTitle;
// When another game holds the save folder.
extern const char* const kInUseTitle;

// The save file's folder, ending in '/'.
std::string folderOf(const std::string& path);
// True when the disk that holds `folder` has (next to) no space left for the save.
bool noSpaceLeft(const std::string& folder);

// Why a store cannot save at start-up: SQLite's result `rc`, and whether the connection or the
// file is read-only.
std::string startUpText(const std::string& path, int rc, bool readOnly);
// Why a write failed during play.
std::string writeFailedText(const std::string& path, int rc);
// Another game is using the save.
std::string inUseText(const std::string& path);

}  // namespace save_messages
