// What the store does at start-up with a save file it cannot use: damaged files are kept
// aside under a new name in favour of a fresh store, files and folders that cannot be written
// are told to the player, and a good save is left exactly as it is.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "engine/Dialogs.h"
#include "engine/JavaBridge.h"
#include "state/SQLiteDatabase.h"
#include "tests/state/StateTestHelpers.h"

using state_test::LogCapture;
using state_test::RawDb;
using state_test::TempDir;
namespace fs = std::filesystem;

namespace {

// Lets a save be built by plain SQL without running the store, so that the file keeps SQLite's
// default rollback journal.
const char* const kCreateTables =
    "CREATE TABLE var (name VARCHAR PRIMARY KEY  NOT NULL  UNIQUE, value VARCHAR);"
    "CREATE TABLE level (id INTEGER PRIMARY KEY, time INTEGER, stars INTEGER, score INTEGER,"
    "enemy_count INTEGER, enemies_killed INTEGER, acorns_collected INTEGER, acorns_used INTEGER, "
    "acorns_remaining INTEGER);";

// Makes a file or folder refuse writes, also for root: the immutable attribute where the
// file system has one, file modes for everyone else. Gives the writes back when it goes.
class WriteRefusal {
public:
    // File modes do not bind root, hence the two ways. folder_ is worked out from path_, which
    // works because path_ is declared, and so initialised, first.
    explicit WriteRefusal(std::string path) : path_(std::move(path)), folder_(fs::is_directory(path_)) {
        if (geteuid() == 0)
            setImmutable(true);
        else
            chmod(path_.c_str(), folder_ ? 0555 : 0444);
        // setImmutable says nothing when it fails, so only a real attempt to write shows whether
        // the refusal works. Callers have to ask refused() before relying on it.
        refused_ = !canWrite();
    }
    // Must run before the temporary folder is deleted, since an immutable file or folder cannot be
    // removed. The modes become fixed values, not the ones found at the start.
    ~WriteRefusal() {
        if (geteuid() == 0)
            setImmutable(false);
        else
            chmod(path_.c_str(), folder_ ? 0755 : 0644);
    }
    // A copy would give the writes back when it is destroyed, while the first object still counts
    // on them being refused.
    WriteRefusal(const WriteRefusal&) = delete;
    WriteRefusal& operator=(const WriteRefusal&) = delete;
    bool refused() const { return refused_; }

private:
    void setImmutable(bool on) { state_test::setImmutable(path_, on); }
    bool canWrite() const {
        const std::string target = folder_ ? path_ + "/.write-probe" : path_;
        const int fd = open(target.c_str(), folder_ ? (O_CREAT | O_EXCL | O_WRONLY) : O_WRONLY, 0644);
        if (fd < 0) return false;
        close(fd);
        if (folder_) unlink(target.c_str());
        return true;
    }

    std::string path_;
    bool folder_;
    bool refused_ = false;
};

// The standard fixes the sequence of mt19937 for a given seed, so a case gets the same bytes, and
// so the same result code, on every run.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
    return bytes;
}

// The moment a kept file's name gives, in seconds since 1970; -1 when it gives none.
std::time_t timeOfStamp(const std::string& stamp) {
    std::tm utc{};
    // The T and Z have to match literally and nothing may follow them. timegm then reads the
    // fields as UTC, where mktime would shift them by the local time zone.
    const char* end = strptime(stamp.c_str(), "%Y%m%dT%H%M%SZ", &utc);
    return end && *end == '\0' ? timegm(&utc) : -1;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    // One case puts a file where the folder should be; it then gives an empty map instead of an
    // exception from the iterator.
    if (!fs::is_directory(folder, ec)) return files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = state_test::readWholeFile(entry.path().string());
    return files;
}

// The folder "save" in a test's own folder, where the save file lives.
struct SaveFolder {
    TempDir dir;
    // Only gives the name; the tests create the folder. Being one level below dir, it can be
    // locked or replaced while dir itself stays writable.
    std::string folder() const { return dir.file("save"); }
    std::string path() const { return folder() + "/brambleshot.db"; }
    void write(const std::string& name, const std::string& bytes) const {
        state_test::writeWholeFile(folder() + "/" + name, bytes);
    }
};

// A save with progress as the game writes it: a won level 3 and seven shields.
void goodSave(const SaveFolder& f) {
    LogCapture quiet;
    SQLiteDatabase db;
    // A failure here returns from this helper only, and the calling test carries on. On success db
    // closes at the end of the function, which folds the write-ahead journal into the main file.
    ASSERT_TRUE(db.InitWithPath(f.path()));
    db.SetLevelData(3, 25, 0, 700, 4, 4);
    db.SetVarAsInt("shields", 7);
}

// The same written in the classic rollback journal, as older versions of the game left it,
// with enough rows to fill several pages.
void goodSaveInTheOldJournal(const SaveFolder& f) {
    RawDb raw(f.path());
    raw.exec(kCreateTables);
    raw.exec("INSERT INTO var VALUES('shields', '7')");
    // Adds 300 rows, level1_played to level300_played, none of which clashes with shields.
    raw.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "INSERT INTO var SELECT 'level' || i || '_played', i FROM n");
    // The ids run from 11 to 190, which leaves 3 free for the won level added below.
    raw.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 180) "
             "INSERT INTO level(id, time, stars, score, enemy_count, enemies_killed) "
             "SELECT i + 10, i, 0, i * 10, 4, 4 FROM n");
    raw.exec("INSERT INTO level(id, time, stars, score, enemy_count, enemies_killed) VALUES(3, 25, 0, 700, 4, 4)");
}

// A good save cut short: `keep` says how many of its bytes stay.
void truncatedSave(const SaveFolder& f, size_t (*keep)(size_t size)) {
    goodSaveInTheOldJournal(f);
    const std::string bytes = state_test::readWholeFile(f.path());
    // keep is a plain function pointer, so the lambdas in the table cannot capture anything.
    // Cutting to 60 bytes ends inside SQLite's 100-byte header; size / 5 * 3 leaves the header
    // whole and turns 20480 bytes into 12288.
    f.write("brambleshot.db", bytes.substr(0, keep(bytes.size())));
}

// What is made read-only once the save has been prepared.
enum class Refuse { Nothing, File, Folder };
// InitWithPath returns true for Fresh and KeptAside, as both end with a working store, and false
// for NotSaved.
enum class Outcome { Fresh, KeptAside, NotSaved };

struct SaveCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Runs before any write refusal is in place, so it can fill the folder freely.
    void (*prepare)(const SaveFolder&);
    Refuse refuse;
    Outcome outcome;
    // The result code in the box's title (a kept-aside save's box has a title of its own);
    // 0 when no box is shown.
    int code;
    // With "{path}", "{folder}" and "{kept}" filled in.
    const char* body;
    // What "shields" reads as afterwards.
    int shields;
};

// googletest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

const char* const kKeptBody = "The saved game could not be read, so a new one has been started. The old file is kept as {kept}.";

// In the last column 3 is the seed of a new store, 7 the value from the old save, and 0 the
// default of a store that could read nothing. The two read-only folders with a save differ because
// SQLite needs to create companion files to open a write-ahead database, while one with a rollback
// journal can be read without them.
const SaveCase kCases[] = {
    {"RandomBytes", [](const SaveFolder& f) { f.write("brambleshot.db", randomBytes(8192, 7)); }, Refuse::Nothing,
     Outcome::KeptAside, SQLITE_NOTADB, kKeptBody, 3},
    {"CutInsideTheHeader", [](const SaveFolder& f) { truncatedSave(f, [](size_t) -> size_t { return 60; }); }, Refuse::Nothing,
     Outcome::KeptAside, SQLITE_CORRUPT, kKeptBody, 3},
    {"CutInsideTheTables", [](const SaveFolder& f) { truncatedSave(f, [](size_t size) { return size / 5 * 3; }); }, Refuse::Nothing, Outcome::KeptAside,
     SQLITE_CORRUPT, kKeptBody, 3},
    {"TablesOfAnotherLayout",
     [](const SaveFolder& f) {
         // Both table names are right but var has other column names, so a query for name and
         // value fails although the file is sound SQLite.
         RawDb raw(f.path());
         raw.exec("CREATE TABLE var (key TEXT PRIMARY KEY, val TEXT); INSERT INTO var VALUES('shields', '7');"
                  "CREATE TABLE level (id INTEGER PRIMARY KEY, name TEXT NOT NULL)");
     },
     Refuse::Nothing, Outcome::KeptAside, SQLITE_ERROR, kKeptBody, 3},
    {"VariablesWithoutValues",
     [](const SaveFolder& f) {
         RawDb raw(f.path());
         raw.exec("CREATE TABLE var (name TEXT); INSERT INTO var VALUES('keep me')");
     },
     Refuse::Nothing, Outcome::KeptAside, SQLITE_ERROR, kKeptBody, 3},
    {"VariableNamesThatRepeat",
     [](const SaveFolder& f) {
         // The columns fit and shields could be read, but nothing keeps name unique, so storing a
         // variable again could leave two rows for it.
         RawDb raw(f.path());
         raw.exec("CREATE TABLE var (name VARCHAR, value VARCHAR); INSERT INTO var VALUES('shields', '7')");
     },
     Refuse::Nothing, Outcome::KeptAside, SQLITE_MISMATCH, kKeptBody, 3},
    {"LevelsThatRefuseTheGamesRows",
     [](const SaveFolder& f) {
         // Reading this table works. An insert that fills only the game's columns breaks the NOT
         // NULL on world, so no result could ever be stored.
         RawDb raw(f.path());
         raw.exec("CREATE TABLE level (id INTEGER PRIMARY KEY, time INTEGER, stars INTEGER, score INTEGER, "
                  "enemy_count INTEGER, enemies_killed INTEGER, world TEXT NOT NULL)");
     },
     Refuse::Nothing, Outcome::KeptAside, SQLITE_CONSTRAINT, kKeptBody, 3},
    {"DamagedWithItsJournalBeside",
     [](const SaveFolder& f) {
         // The journal has to move along with its database: left behind, it would lie beside the
         // fresh file under the name SQLite looks for.
         f.write("brambleshot.db", randomBytes(4096, 11));
         f.write("brambleshot.db-wal", randomBytes(8272, 12));
     },
     Refuse::Nothing, Outcome::KeptAside, SQLITE_NOTADB, kKeptBody, 3},
    {"ZeroBytes", [](const SaveFolder& f) { f.write("brambleshot.db", ""); }, Refuse::Nothing, Outcome::Fresh, 0, "",
     3},
    {"ReadOnlyFile", goodSave, Refuse::File, Outcome::NotSaved, SQLITE_READONLY,
     "Progress will not be saved: the save file {path} cannot be written.", 7},
    {"ReadOnlyFolder", goodSave, Refuse::Folder, Outcome::NotSaved, SQLITE_CANTOPEN,
     "Progress will not be saved: the folder {folder} cannot be written.", 0},
    {"ReadOnlyFolderWithASaveInTheOldJournal", goodSaveInTheOldJournal, Refuse::Folder, Outcome::NotSaved,
     SQLITE_CANTOPEN, "Progress will not be saved: the folder {folder} cannot be written.", 7},
    {"ReadOnlyFolderWithoutASave", [](const SaveFolder&) {}, Refuse::Folder, Outcome::NotSaved, SQLITE_CANTOPEN,
     "Progress will not be saved: the folder {folder} cannot be written.", 0},
    {"FolderPathThatIsAFile",
     [](const SaveFolder& f) {
         fs::remove_all(f.folder());
         state_test::writeWholeFile(f.folder(), "not a folder");
     },
     Refuse::Nothing, Outcome::NotSaved, SQLITE_CANTOPEN,
     "Progress will not be saved: the folder {folder} cannot be made.", 0},
};

std::string fill(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values) {
        // The search goes on behind the inserted text. Starting again at the same place would
        // never end if a value contained its own key.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

class SavedGameCheck : public ::testing::TestWithParam<SaveCase> {
protected:
    void SetUp() override {
        fs::create_directory(save.folder());
        engine::installDialogAndUrlHandlers();
        // dialogs is a member, so it is still alive when TearDown takes the backend away again.
        engine::Dialogs::setBackend(&dialogs);
    }
    void TearDown() override {
        engine::JavaBridge::registry().clear();
        engine::JavaBridge::clearRecord();
        engine::Dialogs::reset();
    }

    SaveFolder save;
    engine::ScriptedDialogs dialogs;
};

}  // namespace

TEST_P(SavedGameCheck, TellsThePlayerOnceAndLosesNothing) {
    const SaveCase& c = GetParam();
    c.prepare(save);
    const std::map<std::string, std::string> before = folderContents(save.folder());
    std::unique_ptr<WriteRefusal> refusal;
    if (c.refuse != Refuse::Nothing) {
        refusal = std::make_unique<WriteRefusal>(c.refuse == Refuse::File ? save.path() : save.folder());
        if (!refusal->refused()) GTEST_SKIP() << "this file system lets root write anything here";
    }

    const std::time_t startedAt = std::time(nullptr);
    auto db = std::make_unique<SQLiteDatabase>();
    LogCapture log;
    EXPECT_EQ(db->InitWithPath(save.path()), c.outcome != Outcome::NotSaved);
    const std::time_t endedAt = std::time(nullptr);

    // On disk: a damaged file and its companions under one new name, byte for byte.
    const std::map<std::string, std::string> after = folderContents(save.folder());
    std::string kept;
    const std::regex keptName(R"(brambleshot\.db\.damaged-(\d{8}T\d{6}Z))");
    for (const auto& [name, bytes] : after) {
        std::smatch m;
        if (!std::regex_match(name, m, keptName)) continue;
        EXPECT_TRUE(kept.empty()) << "kept twice: " << name;
        kept = save.folder() + "/" + name;
        EXPECT_GE(timeOfStamp(m[1].str()), startedAt);
        EXPECT_LE(timeOfStamp(m[1].str()), endedAt);
    }
    if (c.outcome == Outcome::KeptAside) {
        ASSERT_FALSE(kept.empty());
        for (const auto& [name, bytes] : before) {
            const std::string keptAs = fs::path(kept).filename().string() + name.substr(std::string("brambleshot.db").size());
            ASSERT_EQ(after.count(keptAs), 1u) << keptAs;
            EXPECT_TRUE(after.at(keptAs) == bytes) << name << " changed on its way to " << keptAs;
        }
        // The fresh store has its seeds, and no journal of the old file came with it.
        EXPECT_EQ(RawDb(save.path()).column("SELECT value FROM var WHERE name = 'shields'"),
                  std::vector<std::string>{"3"});
    } else {
        EXPECT_TRUE(kept.empty()) << kept;
    }
    if (c.outcome == Outcome::NotSaved) {
        for (const auto& [name, bytes] : before) {
            ASSERT_EQ(after.count(name), 1u) << name;
            EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
        }
    }

    // The box: once, one button, the title with the result code and a body that says what
    // happened and names the file.
    if (c.code == 0) {
        EXPECT_TRUE(dialogs.requests().empty());
    } else {
        ASSERT_EQ(dialogs.requests().size(), 1u);
        // The title says what happened: a recovered save, a save read but not written, or a
        // store that cannot be opened at all (with SQLite's result); a save that was read shows
        // its shields.
        const std::string title = c.outcome == Outcome::KeptAside ? "A new saved game was started"
                                  : c.shields != 0                ? "Progress not saved"
                                                                  : "Unable to open database: " + std::to_string(c.code);
        EXPECT_EQ(dialogs.requests()[0].title, title);
        EXPECT_EQ(dialogs.requests()[0].message,
                  fill(c.body, {{"{path}", save.path()}, {"{folder}", save.folder() + "/"}, {"{kept}", kept}}));
        EXPECT_FALSE(dialogs.requests()[0].twoButtons);
    }
    EXPECT_EQ(db->GetVarAsInt("shields", 0), c.shields);

    // Play goes on: a level won now is stored, and read back at the next start.
    const bool stored = db->SetLevelData(1, 17, 0, 50, 1, 1);
    EXPECT_EQ(stored, c.outcome != Outcome::NotSaved);
    // A store that cannot save holds the win for this run's menus, and says nothing more.
    EXPECT_EQ(db->GetLevelStatus(1), "gold");
    EXPECT_EQ(dialogs.requests().size(), c.code == 0 ? 0u : 1u);
    db.reset();
    refusal.reset();
    if (c.outcome == Outcome::NotSaved) return;
    dialogs.clear();
    SQLiteDatabase again;
    EXPECT_TRUE(again.InitWithPath(save.path()));
    EXPECT_EQ(again.GetLevelTime(1), 17);
    EXPECT_EQ(again.GetLevelStatus(1), "gold");
    EXPECT_TRUE(dialogs.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Saves, SavedGameCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(SavedGame, GoodSaveWithProgressSurvivesTenStartsUnchanged) {
    SaveFolder save;
    fs::create_directory(save.folder());
    goodSave(save);
    // The latest progress sits only in the write-ahead journal, as after the game was killed.
    SaveFolder killed;
    fs::create_directory(killed.folder());
    {
        SQLiteDatabase db;
        ASSERT_TRUE(db.InitWithPath(save.path()));
        db.SetLevelData(4, 31, 0, 800, 6, 5);
        db.SetVar("squirrel_name", "squirrel3");
        // Copied while db is open, because closing it would fold the journal into the main file.
        // The -shm file can be left out, as SQLite rebuilds that index from the journal.
        for (const char* name : {"brambleshot.db", "brambleshot.db-wal"})
            fs::copy_file(save.folder() + "/" + name, killed.folder() + "/" + name);
    }
    // Without journal content the copy would be an ordinary closed save, and the second round of
    // the loop would prove nothing new.
    ASSERT_GT(fs::file_size(killed.folder() + "/brambleshot.db-wal"), 0u);

    engine::installDialogAndUrlHandlers();
    engine::ScriptedDialogs dialogs;
    engine::Dialogs::setBackend(&dialogs);
    // Five rows are expected: database_version, shields and squirrel_name, then levels 3 and 4.
    const char* const dump =
        "SELECT 'var ' || name || '=' || value FROM var UNION ALL "
        "SELECT 'level ' || id || ':' || time || ',' || score || ',' || enemy_count || ',' || enemies_killed FROM level";
    for (const SaveFolder* folder : {&save, &killed}) {
        std::map<std::string, std::string> first;
        std::vector<std::string> rows;
        for (int start = 1; start <= 10; ++start) {
            {
                SQLiteDatabase db;
                ASSERT_TRUE(db.InitWithPath(folder->path()));
                EXPECT_EQ(db.GetLevelTime(3), 25);
                EXPECT_EQ(db.GetLevelTime(4), 31);
                EXPECT_EQ(db.GetVarAsInt("shields", 0), 7);
                EXPECT_EQ(db.GetVar("squirrel_name", ""), "squirrel3");
            }
            // Read after the block above has closed the store, when its companion files should be
            // gone.
            const std::map<std::string, std::string> files = folderContents(folder->folder());
            // The first start sets the measure, since for the killed save it is the one that
            // brings the journal into the main file. The nine starts after it must change no byte.
            if (start == 1) {
                first = files;
                rows = RawDb(folder->path()).column(dump);
            }
            EXPECT_TRUE(files == first) << "start " << start << " changed the files";
            // The one file is the save itself: no journal is left over and no damaged copy was set
            // aside.
            EXPECT_EQ(files.size(), 1u) << "start " << start;
        }
        EXPECT_EQ(RawDb(folder->path()).column(dump), rows);
        EXPECT_EQ(rows.size(), 5u);
    }
    EXPECT_TRUE(dialogs.requests().empty());
    // There is no fixture here, so the static state is put back by hand, while the local dialogs
    // object still exists.
    engine::JavaBridge::registry().clear();
    engine::Dialogs::reset();
}
