#include "state/SaveMessages.h"

#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "state/StringFormat.h"

namespace save_messages {

namespace {

namespace fs = std::filesystem;

// Less than this is no room: a level's writes take a few pages of the journal.
constexpr unsigned long long kRoomForAWrite = 64 * 1024;

const char* const kKeptUntilRoom = "What you earn is kept while the game runs and saved once there is room.";
const char* const kKeptUntilFree = "What you earn is kept while the game runs and saved once the file is free.";

enum class Trouble { NoSpace, InUse, NotWritable };

Trouble troubleOf(const std::string& path, int rc) {
    // The journal's index could not grow.
    if (rc == SQLITE_IOERR_SHMSIZE) return Trouble::NoSpace;
    switch (rc & 0xff) {
        case SQLITE_FULL:
            return Trouble::NoSpace;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Trouble::InUse;
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            // A full disk shows as an I/O error where SQLite cannot grow its journal's index.
            return noSpaceLeft(folderOf(path)) ? Trouble::NoSpace : Trouble::NotWritable;
        default:
            return Trouble::NotWritable;
    }
}

}  // namespace

const char* const kRecoveredTitle = "A new saved game was started";
const char* const kNotSavedTitle = "Progress not saved";
const char* const kInUseTitle = "Saved game in use";

std::string openFailedTitle(int rc) { return string_format("Unable to open database: %d", rc & 0xff); }

std::string folderOf(const std::string& path) {
    const fs::path file(path);
    return (file.has_parent_path() ? file.parent_path() : fs::path(".")).string() + "/";
}

bool noSpaceLeft(const std::string& folder) {
    struct statvfs disk {};
    // Folders of the kernel (no blocks at all) and read-only disks are not full.
    if (statvfs(folder.c_str(), &disk) != 0 || disk.f_blocks == 0 || (disk.f_flag & ST_RDONLY)) return false;
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < kRoomForAWrite;
}

std::string startUpText(const std::string& path, int rc, bool readOnly) {
    const std::string folder = folderOf(path);
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return string_format("Progress will not be saved: the folder %s cannot be made.", folder.c_str());
    // The store holds what cannot be written yet and writes it once it can.
    switch (troubleOf(path, rc)) {
        case Trouble::NoSpace:
            return string_format("Progress cannot be saved for now: there is no space left on the disk that holds "
                                 "the folder %s. %s",
                                 folder.c_str(), kKeptUntilRoom);
        case Trouble::InUse:
            return string_format("Progress cannot be saved for now: another program is using the save file %s. %s",
                                 path.c_str(), kKeptUntilFree);
        case Trouble::NotWritable:
            break;
    }
    if (readOnly || (fs::exists(path, ec) && access(path.c_str(), W_OK) != 0))
        return string_format("Progress will not be saved: the save file %s cannot be written.", path.c_str());
    return string_format("Progress will not be saved: the folder %s cannot be written.", folder.c_str());
}

std::string writeFailedText(const std::string& path, int rc) {
    switch (troubleOf(path, rc)) {
        case Trouble::NoSpace:
            return string_format("Progress could not be saved: there is no space left on the disk that holds the "
                                 "folder %s. %s",
                                 folderOf(path).c_str(), kKeptUntilRoom);
        case Trouble::InUse:
            return string_format("Progress could not be saved: another program is using the save file %s. %s",
                                 path.c_str(), kKeptUntilFree);
        case Trouble::NotWritable:
            break;
    }
    return string_format("Progress could not be saved: the save file %s cannot be written. What you earn is kept "
                         "while the game runs and saved if the file can be written again.",
                         path.c_str());
}

std::string inUseText(const std::string& path) {
    return string_format("Another game is using the saved game in %s. This game will not save progress; to save, "
                         "close the other game and start this one again.",
                         folderOf(path).c_str());
}

}  // namespace save_messages
