/*
 * Gives tests small score files in two ways. `IsamSession` opens or creates them through the `ct`
 * calls, and the helpers after it add records and list names by index. `EarlierScores` instead
 * writes the SQLite tables itself, with keys from `keyOfRecord`. Both ways share the record layout
 * of `scoreRecord` and the indexes of `scoresFile`, so a change to either must suit both.
 */
#include "support/IsamScores.h"

#include "platform/isam/Keys.h"

#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace quillet::test {

using namespace isam;

// The name starts at byte 0, the serial at 8 and the score at 12. Unused bytes stay zero, and so
// does the serial until something fills it in. A name may take 8 bytes at most, or it would run
// into the serial.
ScoreRecord scoreRecord(std::string_view name, std::string_view score) {
    ScoreRecord bytes{};
    std::copy(name.begin(), name.end(), bytes.begin());
    std::copy(score.begin(), score.end(), bytes.begin() + 12);
    return bytes;
}

std::string nameOf(const ScoreRecord& bytes) {
    // A name of 8 bytes has no closing zero, so the length is bounded first; `c_str` then cuts a
    // shorter name at its first zero.
    return std::string{reinterpret_cast<const char*>(bytes.data()), 8}.c_str();
}

std::uint32_t serialOf(const ScoreRecord& bytes) {
    return ByteReader{ByteSpan{bytes}.subspan(8, 4)}.u32();
}

FileDefinition scoresFile(const std::string& folder, std::uint8_t scoreMode, const std::string& name,
                          std::uint16_t fileNumber) {
    FileDefinition file;
    file.name = folder + "/" + name;
    file.fileNumber = fileNumber;
    file.recordLength = kScoreLength;
    // The name key is 8 bytes of name and 4 of serial, 12 in all, so records with equal names
    // still get different keys. The score key is the 4 bytes from offset 12.
    file.indexes = {{12, false, {{0, 8, Upper}, {8, 4, Serial}}, "by_name"},
                    {8, true, {{12, 4, scoreMode}}, "by_score"}};
    return file;
}

FileDefinition lockFile(const std::string& folder) {
    FileDefinition file;
    file.name = folder + "/lock";
    file.mode = FileMode::SharedPermanent;
    return file;
}

IsamSession::IsamSession(const std::string& folder, std::uint8_t scoreMode)
    : lock_(lockFile(folder)), files_{scoresFile(folder, scoreMode)} {
    open(folder);
}

IsamSession::IsamSession(const std::string& folder, std::vector<FileDefinition> files)
    : lock_(lockFile(folder)), files_(std::move(files)) {
    open(folder);
}

void IsamSession::open(const std::string& folder) {
    const auto openOrCreate = [&](FileDefinition& file) {
        const int opened = ctOpenFiles(file);
        // Only a missing file leads on to creation; any other error ends the attempt.
        if (opened != FileNotFound) return opened == NoError;
        if (const int created = ctCreateFiles(file); created != NoError)
            return created == AlreadyExists && ctOpenFiles(file) == NoError; // Another station made it meanwhile.
        // The fields are described once, by whoever creates the file. That is done through the
        // data file alone, which is closed again before the normal open below. The lock file has
        // no records and skips this.
        if (file.mode != FileMode::SharedPermanent) {
            const FieldDescription fields[] = {{"name", FixedText, 8}, {"serial", FixedText, 4}};
            if (ctOpenDataFile(file.fileNumber, file.name + ".dat") != NoError) return false;
            ctPutFieldTable(file.fileNumber, fields);
            ctCloseFileNo(file.fileNumber);
        }
        return ctOpenFiles(file) == NoError;
    };
    // The order matters: the session first, then the lock file, then the data files. The first
    // failure stops the rest and leaves `ok_` false.
    ok_ = ctInitSession(folder) == NoError && openOrCreate(lock_) &&
          std::all_of(files_.begin(), files_.end(), openOrCreate);
}

std::vector<FileDefinition> scoresAndNames(const std::string& folder) {
    return {scoresFile(folder), scoresFile(folder, DescendingUpper, "names", kNamesFile)};
}

std::pair<std::vector<std::string>, std::vector<std::string>> namesAt(const std::string& path) {
    IsamSession session{path, scoresAndNames(path)};
    // The error takes the place of the first list, so a test that compares names fails with the
    // reason in view.
    if (!session.ok()) return {{"no session: error " + std::to_string(sessionState().isamError)}, {}};
    return {namesIn(kScoresFile), namesIn(kNamesFile)};
}

// Pads with zeros to the key's full length; `text` must not be longer than `length`.
Bytes keyOf(std::string_view text, std::size_t length) {
    Bytes bytes(length, 0);
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

std::vector<std::string> scanScores(std::uint16_t keyNumber, std::string_view prefix) {
    std::vector<std::string> names;
    // The prefix is padded to the 12 bytes of a name key and transformed as the index needs, while
    // the set is limited to the prefix's own length. For "an" the key is 12 bytes long but the
    // length given is 2.
    Bytes start = keyOf(prefix, 12);
    ctTransformKey(keyNumber, start);
    ScoreRecord buffer{};
    for (int result = ctFirstInSet(keyNumber, start, buffer, prefix.size()); result != KeyNotFound;
         result = ctNextInSet(keyNumber, buffer)) {
        // A locked record is shown as "*" and the scan goes on. Any other error replaces the names
        // gathered so far.
        if (result == RecordLocked)
            names.emplace_back("*");
        else if (result == NoError)
            names.push_back(nameOf(buffer));
        else
            return {"error " + std::to_string(result)};
    }
    return names;
}

std::vector<std::string> namesIn(std::uint16_t fileNumber) {
    std::vector<std::string> names;
    ScoreRecord buffer{};
    // The name index has the number after its file's. Unlike `scanScores`, this walk stops at a
    // locked record and puts the error after the names already read.
    const auto byName = static_cast<std::uint16_t>(fileNumber + 1);
    int result = ctFirstRecord(byName, buffer);
    for (; result == NoError; result = ctNextRecord(byName, buffer)) names.push_back(nameOf(buffer));
    if (result != KeyNotFound) names.push_back("error " + std::to_string(result));
    return names;
}

bool addScores(std::uint16_t fileNumber, std::initializer_list<std::pair<const char*, const char*>> rows) {
    for (const auto& [name, score] : rows) {
        ScoreRecord bytes = scoreRecord(name, score);
        // Stops at the first row that fails; the rows added before it are not taken back here.
        if (ctAddRecord(fileNumber, bytes) != NoError) return false;
    }
    return true;
}

} // namespace quillet::test

namespace quillet::test {
namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Connection connect(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The handle is closed when the connection goes out of scope, which also rolls back a
    // transaction still open on it.
    return {db, sqlite3_close};
}

bool run(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

/// Adds a record with the file's next serial to the file attached as `schema`.
bool addEarlier(sqlite3* db, const std::string& schema, std::uint16_t fileNumber, const std::string& name) {
    // Raised before it is read, so a file whose serial starts at 0 gives its first record serial
    // 1.
    if (!run(db, "UPDATE " + schema + ".meta SET value = value + 1 WHERE name = 'serial'")) return false;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, ("SELECT value FROM " + schema + ".meta WHERE name = 'serial'").c_str(), -1, &query,
                       nullptr);
    const bool found = sqlite3_step(query) == SQLITE_ROW;
    const auto serial = static_cast<std::uint32_t>(sqlite3_column_int64(query, 0));
    sqlite3_finalize(query);
    if (!found) return false;
    ScoreRecord record = scoreRecord(name, "050");
    ByteWriter serialBytes;
    serialBytes.u32(serial);
    // The serial goes into bytes 8 to 11 before the keys are made, because the name key takes its
    // last part from there.
    std::copy_n(serialBytes.data().begin(), 4, record.begin() + 8);
    // Needed only for its index descriptions, so the folder and the name stay empty.
    const FileDefinition file = scoresFile("", DescendingUpper, "", fileNumber);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, ("INSERT INTO " + schema + ".records VALUES (?1, ?2, ?3, ?4)").c_str(), -1, &insert,
                       nullptr);
    sqlite3_bind_int64(insert, 1, serial);
    sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    for (int k = 0; k < 2; ++k) {
        const Bytes key = keyOfRecord(file.indexes[static_cast<std::size_t>(k)], record, serial);
        // Keys 0 and 1 go to parameters 3 and 4. SQLite must copy the bytes, since `key` is gone
        // before the insert runs.
        sqlite3_bind_blob(insert, k + 3, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    }
    const bool added = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_finalize(insert);
    return added;
}

} // namespace

EarlierScores::EarlierScores(std::string folder) : folder_(std::move(folder)) {
    connect(folder_ + "/records.db");
}

void EarlierScores::write(const std::string& name, std::uint16_t fileNumber,
                          const std::vector<std::string>& names) const {
    const Connection db = connect(folder_ + "/" + name + ".dat");
    // The transaction opened here stays open until the COMMIT after the records, so tables and
    // records are written together. The two key columns match the two indexes of `scoresFile`:
    // `k0`, the name key, is unique and `k1`, the score key, is not.
    run(db.get(), "BEGIN;"
                  "CREATE TABLE meta (name TEXT PRIMARY KEY, value);"
                  "CREATE TABLE fields (seq INTEGER PRIMARY KEY, name TEXT, type INTEGER, length INTEGER);"
                  "CREATE TABLE resources (type INTEGER, number INTEGER, data BLOB, PRIMARY KEY (type, number));"
                  "CREATE TABLE records (pos INTEGER PRIMARY KEY, data BLOB NOT NULL, k0 BLOB NOT NULL,"
                  " k1 BLOB NOT NULL);"
                  "CREATE UNIQUE INDEX records_k0 ON records (k0); CREATE INDEX records_k1 ON records (k1);"
                  "INSERT INTO meta VALUES ('format', 'quillet-records-1'), ('serial', '0'), ('length', '16'),"
                  " ('indexes', 'as an earlier version made them'), ('attribute17', '1');"
                  "INSERT INTO fields (name, type, length) VALUES ('name', 144, 8), ('serial', 144, 4);"
                  "INSERT INTO resources VALUES (65537, 2, CAST('scale' AS BLOB));");
    for (const std::string& each : names) addEarlier(db.get(), "main", fileNumber, each);
    run(db.get(), "COMMIT");
}

void EarlierScores::writeBoth(const std::vector<std::string>& scores, const std::vector<std::string>& names) const {
    write("scores", kScoresFile, scores);
    write("names", kNamesFile, names);
}

bool EarlierScores::addAcross(const std::string& tag) const {
    const Connection db = connect(folder_ + "/records.db");
    return run(db.get(), "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;"
                         "ATTACH DATABASE '" +
                             folder_ + "/scores.dat' AS f1; ATTACH DATABASE '" + folder_ +
                             "/names.dat' AS f4; BEGIN IMMEDIATE") &&
           addEarlier(db.get(), "f1", kScoresFile, tag + "a") && addEarlier(db.get(), "f1", kScoresFile, tag + "b") &&
           addEarlier(db.get(), "f4", kNamesFile, tag) && run(db.get(), "COMMIT");
}

} // namespace quillet::test
