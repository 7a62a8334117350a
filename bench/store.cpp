// The object store beside SQLite: 100,000 records of 200 bytes with one string index, each in one transaction.

#include "objectstore/CDbClassInfo.h"
#include "objectstore/CDbHost.h"
#include "objectstore/CDbStore.h"
#include "objectstore/stream/CDbStream.h"
#include "support/TempFolder.h"

#include <array>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace quillet {
namespace {

// Writes and reads the same records through two classes with the same methods, addAll and findAll,
// which the templates add and find time. The generators are default-constructed and so start from
// one seed, which gives both databases the same names and the same sequence of ids. addAll makes a
// new file and commits once; findAll opens the file again, so opening is part of its time.
constexpr std::uint32_t kRecords = 100'000;
constexpr std::size_t kNameLength = 24, kBodyLength = 176;
/// Both get the same room, enough for all changes of the one transaction.
constexpr std::size_t kCacheBytes = 64 << 20;

// At most 10 digits follow the 6 characters of the prefix, so resize only pads and cuts nothing.
// The first value of a default mt19937, 3499211612, gives 16 characters and 8 dots.
std::string randomName(std::mt19937& random) {
    std::string name = "topic " + std::to_string(random());
    name.resize(kNameLength, '.');
    return name;
}

// Relies on ids that run from 1 to 100,000. 3499211612 gives 11612 + 1 = 11613. Ids can repeat, so
// findAll need not touch every record.
ObjectID randomID(std::mt19937& random) {
    return static_cast<ObjectID>(random() % kRecords + 1);
}

class Record final : public CDbPersist {
public:
    static constexpr ClassID kClassID = 80;
    static constexpr DbTag kName = fourCC("name");

    // text may have at most kNameLength bytes, as the copy goes by the length of text. A shorter
    // one leaves zeros behind it.
    explicit Record(std::string_view text = {}) { std::ranges::copy(text, name.begin()); }

    ClassID getClassID() const override { return kClassID; }
    std::optional<DbValue> getValue(DbTag tag) const override {
        return tag == kName ? std::string{asText(name)} : CDbPersist::getValue(tag);
    }
    // Has to equal what writeObject writes: the base part, then 24 and 176 bytes. readObject takes
    // them in the same order, so the three methods change together.
    std::uint32_t getFileLength(const CDbFormat& format) const override {
        return CDbPersist::getFileLength(format) + kNameLength + kBodyLength;
    }
    void readObject(CDbStream& stream) override {
        CDbPersist::readObject(stream);
        stream.readBytes(name);
        stream.readBytes(body);
    }
    void writeObject(CDbStream& stream) const override {
        CDbPersist::writeObject(stream);
        stream.writeBytes(name);
        stream.writeBytes(body);
    }

    std::array<std::uint8_t, kNameLength> name{};
    std::array<std::uint8_t, kBodyLength> body{};
};

class OurDatabase {
public:
    OurDatabase() {
        // The limit is set before addAll or findAll makes a store. host_ is a member and so exists
        // before this body registers the class.
        dbStoreSettings().cacheLimit = kCacheBytes;
        CDbClassInfo::registerClass<Record>(DbClass::Persist, "Record")
            .addIndex(DbClass::StringIndex, Record::kName, Record::kClassID, Subclasses::Excluded);
    }

    void addAll(const std::string& path) const {
        CDbStore store;
        store.setPath(path);
        store.create();
        store.open(DbPermission::ReadWrite, true);
        std::mt19937 random;
        for (std::uint32_t i = 0; i < kRecords; ++i) store.add<Record>(randomName(random));
        store.commit();
    }

    void findAll(const std::string& path) const {
        CDbStore store;
        store.setPath(path);
        store.open(DbPermission::Read);
        std::mt19937 random;
        for (std::uint32_t i = 0; i < kRecords; ++i)
            benchmark::DoNotOptimize(store.find<Record>(randomID(random))->body);
    }

private:
    CDbHost host_;
};

class SqliteDatabase {
public:
    void addAll(const std::string& path) const {
        const Connection db = begin(path);
        execute(db, "CREATE TABLE records(id INTEGER PRIMARY KEY, name TEXT, body BLOB);"
                    "CREATE INDEX names ON records(name)");
        // Declared after db and so finalized before db is closed; sqlite3_close refuses a
        // connection that still has statements.
        const Statement insert = prepare(db, "INSERT INTO records(name, body) VALUES(?, ?)");
        const std::array<std::uint8_t, kBodyLength> body{};
        std::mt19937 random;
        for (std::uint32_t i = 0; i < kRecords; ++i) {
            const std::string name = randomName(random);
            // SQLITE_STATIC lets SQLite use the bytes where they are, without a copy, so name and
            // body have to stay unchanged until the step is done.
            sqlite3_bind_text(insert.get(), 1, name.data(), kNameLength, SQLITE_STATIC);
            sqlite3_bind_blob(insert.get(), 2, body.data(), kBodyLength, SQLITE_STATIC);
            require(sqlite3_step(insert.get()) == SQLITE_DONE);
            sqlite3_reset(insert.get());
        }
        // Ends the transaction that begin opened; without it, closing the connection would roll
        // the records back.
        execute(db, "COMMIT");
    }

    void findAll(const std::string& path) const {
        const Connection db = begin(path);
        const Statement select = prepare(db, "SELECT name, body FROM records WHERE id = ?");
        std::mt19937 random;
        for (std::uint32_t i = 0; i < kRecords; ++i) {
            sqlite3_bind_int64(select.get(), 1, randomID(random));
            require(sqlite3_step(select.get()) == SQLITE_ROW);
            // The pointers are valid only until the reset, so both columns are read before it.
            benchmark::DoNotOptimize(sqlite3_column_text(select.get(), 0));
            benchmark::DoNotOptimize(sqlite3_column_blob(select.get(), 1));
            sqlite3_reset(select.get());
        }
    }

private:
    using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
    using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

    static void require(bool success) {
        if (!success) throw std::runtime_error{"SQLite failed"};
    }
    static void execute(const Connection& db, const std::string& sql) {
        require(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
    }
    static Connection begin(const std::string& path) {
        sqlite3* opened = nullptr;
        require(sqlite3_open(path.c_str(), &opened) == SQLITE_OK);
        Connection db{opened, sqlite3_close};
        // A negative cache_size is in KiB: 67,108,864 >> 10 = 65,536, the same 64 MiB as the
        // object store's limit. The transaction stays open for the caller; findAll only reads and
        // lets it end with the connection.
        execute(db, "PRAGMA cache_size = -" + std::to_string(kCacheBytes >> 10) + "; BEGIN");
        return db;
    }
    static Statement prepare(const Connection& db, const char* sql) {
        sqlite3_stmt* prepared = nullptr;
        require(sqlite3_prepare_v2(db.get(), sql, -1, &prepared, nullptr) == SQLITE_OK);
        return {prepared, sqlite3_finalize};
    }
};

template <class Database>
void add(benchmark::State& state) {
    const Database database;
    for (auto _ : state) {
        // addAll creates its file and table and so needs an empty folder in each pass. Making and
        // removing the folder is timed for both databases.
        const test::TempFolder folder;
        database.addAll(folder / "records");
    }
}

template <class Database>
void find(benchmark::State& state) {
    const Database database;
    const test::TempFolder folder;
    // Written once, before the timing; the passes only read it.
    database.addAll(folder / "records");
    for (auto _ : state) database.findAll(folder / "records");
}

BENCHMARK(add<OurDatabase>)->Name("store/add")->Unit(benchmark::kMillisecond);
BENCHMARK(add<SqliteDatabase>)->Name("store/add/base")->Unit(benchmark::kMillisecond);
BENCHMARK(find<OurDatabase>)->Name("store/find")->Unit(benchmark::kMillisecond);
BENCHMARK(find<SqliteDatabase>)->Name("store/find/base")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quillet
