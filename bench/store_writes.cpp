// Cost of 10,000 preference-store writes, beside the same writes made with SQLite directly (same journal, same
// synchronous level, one transaction per write), so the store's own overhead shows as the ratio of the two.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/PreferenceStore.h"

namespace {

// Two benchmarks send the same sequence of keys and values, one through the store and one through
// a single prepared upsert. Each starts from an emptied folder, and opening and removing the
// database stay outside the timed loop. The database lives through a run's iterations, so later
// passes of the raw loop overwrite rows and insert none.
constexpr int kWrites = 10000;

// The process id keeps concurrent runs apart; within one process the path repeats, so each call
// deletes what was left there.
std::filesystem::path freshFolder() {
    auto dir = std::filesystem::temp_directory_path() / ("glamora-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Keys repeat every 500 writes, so 0 and 500 both give key_0. As 500 is even, a key keeps its
// parity and thus its value type.
std::string keyFor(int i) {
    return "key_" + std::to_string(i % 500);
}

void storeWrites(benchmark::State& state) {
    auto dir = freshFolder();
    glamora::PreferenceStore store((dir / "prefs.db").string());
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            bool ok = i % 2 ? store.setInt(keyFor(i), i) : store.setString(keyFor(i), "value");
            benchmark::DoNotOptimize(ok);
        }
    }
    // The inverted rate is seconds per write: 30,000 writes in 60 s give 0.002.
    state.counters["per_write"] = benchmark::Counter(static_cast<double>(kWrites) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::filesystem::remove_all(dir);
}

void rawSqliteWrites(benchmark::State& state) {
    auto dir = freshFolder();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "raw.db").string().c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
                       " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert, nullptr);
    for (auto _ : state) {
        for (int i = 0; i < kWrites; ++i) {
            std::string key = keyFor(i);
            // The binding outlives `key`, so SQLite must take its own copy; the literal below can
            // be bound without one.
            sqlite3_bind_text(upsert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(upsert, 2, i % 2 ? 1 : 2);
            if (i % 2)
                sqlite3_bind_int(upsert, 3, i);
            else
                sqlite3_bind_text(upsert, 3, "value", 5, SQLITE_STATIC);
            // With no BEGIN, each step commits by itself. The reset must follow, since a stepped
            // statement refuses new bindings.
            benchmark::DoNotOptimize(sqlite3_step(upsert));
            sqlite3_reset(upsert);
        }
    }
    state.counters["per_write"] = benchmark::Counter(static_cast<double>(kWrites) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Finalize comes first because sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
}

}  // namespace

// Each iteration is 10,000 durable writes (one fsync each), so a few iterations give a stable median.
BENCHMARK(storeWrites)
    ->Name("store_10000_writes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(rawSqliteWrites)
    ->Name("raw_sqlite_10000_writes")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

BENCHMARK_MAIN();
