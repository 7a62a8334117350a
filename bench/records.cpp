// The class records beside SQLite itself: 10,000 results of 1,000 students, added in one transaction and read back
// student by student, each student's results in key order.

#include "delivery/records/RecordFiles.h"
#include "delivery/records/StudentRecords.h"
#include "platform/isam/Keys.h"
#include "support/TempFolder.h"
#include "util/files/AppFolders.h"

#include "SqliteBase.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace quillet {
namespace {

// Times two stores doing the same work: addAll writes the results of made-up students into a
// folder, and readAll, which must come after it on that folder, finds them again by student and
// checks their number. One store goes through the isam calls; the other fills an SQLite table with
// a key column for each index of testsFile(), using keys and scrambled rows made by the same isam
// helpers. A failed check throws, so a broken run gives no time.
constexpr int kStudents = 1000;
constexpr int kTestsEach = 10;

// Depends on the number alone, so readAll can rebuild a student's key without keeping the
// students. Number 5 gets class "01" and ID "S100005"; the IDs keep one length for all 1,000
// students.
StudentRecord studentNumber(int i) {
    StudentRecord record;
    kv_copy_field(record.sd_Course, "BIO101");
    kv_copy_field(record.sd_Class, "0" + std::to_string(i % 4));
    kv_copy_field(record.sd_ID, "S" + std::to_string(100000 + i));
    kv_copy_field(record.sd_Lastname, "Student" + std::to_string(i));
    kv_copy_field(record.sd_Firstname, "Pat");
    return record;
}

TestRecord resultOf(const StudentRecord& student, int test) {
    TestRecord result;
    isam_fill_test_record(result, student, "Quiz" + std::to_string(test) + ".KVA");
    // Scores run from 50 for test 0 to 95 for test 9.
    kv_copy_field(result.tt_Score, std::to_string(50 + test * 5));
    kv_copy_field(result.tt_Date, "26/12/28");
    return result;
}

class OurRecords {
public:
    void addAll(const std::string& folder) const {
        open(folder);
        {
            // The inner block ends the transaction's life before isam_end is called; if adding a
            // record throws, commit is never reached.
            RecordsTransaction transaction;
            for (int i = 0; i < kStudents; ++i) {
                const StudentRecord student = studentNumber(i);
                for (int test = 0; test < kTestsEach; ++test) {
                    TestRecord result = resultOf(student, test);
                    require(addTestRecord(result) == 0);
                }
            }
            require(transaction.commit() == 0);
        }
        isam_end();
    }

    void readAll(const std::string& folder) const {
        open(folder);
        std::array<std::uint8_t, TestRecord::kLength> buffer{};
        int found = 0;
        for (int i = 0; i < kStudents; ++i) {
            const RecordKeyBuffer key = isam_student_key(studentNumber(i));
            // A result of 0 means that a record was read into the buffer. Anything else ends the
            // loop, an error as well as the end of the set, so the count check after the loops is
            // what catches a read that stopped early.
            for (int read = isam::ctFirstInSet(TestsIdKey, key, buffer, PersonPrefix); read == 0;
                 read = isam::ctNextInSet(TestsIdKey, buffer)) {
                benchmark::DoNotOptimize(isam_unscramble_test(buffer));
                ++found;
            }
        }
        require(found == kStudents * kTestsEach);
        isam_end();
    }

private:
    static void require(bool success) {
        if (!success) throw std::runtime_error{"the records failed"};
    }
    static void open(const std::string& folder) {
        // The folder is set before the isam is started, and the tests are opened only if that
        // start succeeded.
        setRecordsFolder(MString::fromUtf8(folder));
        require(isam_init() == 0 && isam_open_tests() == 0);
    }
};

/// The same rows, keys and indexes, written and read by SQLite alone.
class SqliteRecords {
public:
    void addAll(const std::string& folder) const {
        const Connection db = connect(folder);
        // BEGIN comes first, so the table, its indexes and all rows fall into one transaction,
        // which ends with the COMMIT below.
        std::string sql = "BEGIN; CREATE TABLE records (pos INTEGER PRIMARY KEY, data BLOB NOT NULL";
        const auto& indexes = testsFile().definition.indexes;
        for (std::size_t i = 0; i < indexes.size(); ++i) sql += ", k" + std::to_string(i) + " BLOB NOT NULL";
        sql += ");";
        for (std::size_t i = 0; i < indexes.size(); ++i)
            sql += std::string{"CREATE "} + (indexes[i].duplicates ? "" : "UNIQUE ") + "INDEX i" + std::to_string(i) +
                   " ON records (k" + std::to_string(i) + ");";
        bench::execute(db, sql);
        // The nine parameters are the position, the row and seven keys, so this text fits a
        // definition of exactly seven indexes and must change with their number.
        const bench::SqliteStatement insert =
            bench::prepare(db, "INSERT INTO records VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        std::uint32_t serial = 0;
        for (int i = 0; i < kStudents; ++i) {
            const StudentRecord student = studentNumber(i);
            for (int test = 0; test < kTestsEach; ++test) {
                ++serial;
                TestRecord result = resultOf(student, test);
                // Writes the serial with its highest byte first: 258 becomes 0, 0, 1, 2. This has
                // to happen before the row is scrambled, as the row and the keys are made from the
                // result.
                for (int b = 0; b < 4; ++b)
                    result.tt_Unique[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(serial >> (24 - 8 * b));
                const Bytes row = isam_scramble_test(result);
                sqlite3_bind_int64(insert.get(), 1, serial);
                sqlite3_bind_blob(insert.get(), 2, row.data(), static_cast<int>(row.size()), SQLITE_TRANSIENT);
                for (std::size_t k = 0; k < indexes.size(); ++k) {
                    const Bytes key = isam::keyOfRecord(indexes[k], row, serial);
                    // Parameters count from 1 and the first two are taken, so index 0 goes to
                    // parameter 3 and index 6 to parameter 9. SQLITE_TRANSIENT makes SQLite copy
                    // the bytes, which is needed because the key is gone before the statement
                    // runs.
                    sqlite3_bind_blob(insert.get(), static_cast<int>(k + 3), key.data(), static_cast<int>(key.size()),
                                      SQLITE_TRANSIENT);
                }
                require(sqlite3_step(insert.get()) == SQLITE_DONE);
                // A statement must be reset before it can be bound and run again.
                sqlite3_reset(insert.get());
            }
        }
        bench::execute(db, "COMMIT");
    }

    void readAll(const std::string& folder) const {
        const Connection db = connect(folder);
        const bench::SqliteStatement select =
            bench::prepare(db, "SELECT data FROM records WHERE k6 >= ?1 AND k6 < ?2 ORDER BY k6");
        const isam::IndexDefinition& byId = testsFile().definition.indexes[6];
        int found = 0;
        for (int i = 0; i < kStudents; ++i) {
            const StudentRecord student = studentNumber(i);
            Bytes prefix = writeRecord(student);
            prefix.resize(PersonPrefix);
            // Builds the start of a k6 key from the student's record: bytes 0 to 7, 10 to 15 and
            // 18 to 28, 25 in all, leaving out 8, 9, 16 and 17. PersonPrefix must therefore be at
            // least 29, and the pieces must match the layout of that index, or the range misses
            // the student's rows.
            Bytes low(prefix.begin(), prefix.begin() + 8);
            low.insert(low.end(), prefix.begin() + 10, prefix.begin() + 16);
            low.insert(low.end(), prefix.begin() + 18, prefix.begin() + 29);
            isam::transformKey(byId, low);
            // Taken from the transformed key, as the stored keys are compared in that form; it is
            // the excluded upper end of the range.
            const Bytes high = isam::keyAfterPrefix(low);
            sqlite3_bind_blob(select.get(), 1, low.data(), static_cast<int>(low.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(select.get(), 2, high.data(), static_cast<int>(high.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(select.get()) == SQLITE_ROW) {
                // The pointer holds only until the next step or reset, so the row is unscrambled
                // at once.
                const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.get(), 0));
                benchmark::DoNotOptimize(
                    isam_unscramble_test({data, static_cast<std::size_t>(sqlite3_column_bytes(select.get(), 0))}));
                ++found;
            }
            sqlite3_reset(select.get());
        }
        require(found == kStudents * kTestsEach);
    }

private:
    using Connection = bench::SqliteConnection;

    static void require(bool success) { bench::requireSqlite(success); }
    static Connection connect(const std::string& folder) { return bench::openSqlite(folder + "/tests.dat"); }
};

template <class Records>
void addAndRead(benchmark::State& state) {
    const Records records;
    for (auto _ : state) {
        // A new folder for each iteration, so that CREATE TABLE does not meet the table of the one
        // before; making the folder is part of the time.
        const test::TempFolder folder;
        records.addAll(folder.path());
        records.readAll(folder.path());
    }
}

BENCHMARK(addAndRead<OurRecords>)->Name("records/results")->Unit(benchmark::kMillisecond);
BENCHMARK(addAndRead<SqliteRecords>)->Name("records/results/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
