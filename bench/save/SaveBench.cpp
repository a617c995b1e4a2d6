// Save storage costs: whole round trips through the file system (with its syncs), and
// the parts of one without the disk. Records go to $ZENTAK_BENCH_DIR or a temp folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/RecordFiles.h"
#include "game/foundation/save/RecordFormat.h"
#include "game/foundation/save/SaveCrypto.h"
#include "game/foundation/save/SaveStorage.h"

namespace fs = std::filesystem;

namespace {
std::vector<BlockData> Board(int blocks) {
    std::vector<BlockData> board;
    for (int i = 0; i < blocks; ++i)
        board.emplace_back(engine::Vec3(0.37f * (i % 5) - 1.1f, 0.5f, 1.3f * (i / 5) + 0.123456f),
                           engine::QuatFromEuler({0.0f, 7.5f * i, 0.0f}), i % 12, i % 9 == 0,
                           false);
    return board;
}

// The largest record: the old progress record with a full board.
ProgressData Largest() {
    ProgressData p;
    p.Score = 123456;
    p.HighScore = 2345678;
    p.BlocksData = Board(100);
    for (int i = 0; i < 20; ++i) p.SentHighscores2.Insert(1000 * i);
    p.RegistrationDay = DateTimeUtc::Now();
    return p;
}

struct Folder {
    Folder() {
        const char* env = std::getenv("ZENTAK_BENCH_DIR");
        path =
            env ? fs::path(env)
                : fs::temp_directory_path() / ("zentak-bench-save-" + std::to_string(::getpid()));
        fs::create_directories(path);
        SaveStorage::Configure({.folder = path});
    }
    ~Folder() {
        if (!std::getenv("ZENTAK_BENCH_DIR")) fs::remove_all(path);
    }
    fs::path path;
};

void EncryptedRoundTripLargest(benchmark::State& state) {
    Folder folder;
    const ProgressData value = Largest();
    for (auto _ : state) {
        if (!SaveStorage::Save("ProgressData@", value, true)) state.SkipWithError("save failed");
        auto back = SaveStorage::TryLoad<ProgressData>("ProgressData@", true);
        if (!back) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back);
    }
    state.counters["file_bytes"] =
        static_cast<double>(fs::file_size(folder.path / "ProgressData@"));
}
BENCHMARK(EncryptedRoundTripLargest)->Unit(benchmark::kMicrosecond);

void PlainRoundTripBoard100(benchmark::State& state) {
    Folder folder;
    const std::vector<BlockData> board = Board(100);
    for (auto _ : state) {
        if (!SaveStorage::Save("GameData@Zentak_BlocksData", board))
            state.SkipWithError("save failed");
        auto back = SaveStorage::TryLoad<std::vector<BlockData>>("GameData@Zentak_BlocksData");
        if (!back) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back);
    }
    state.counters["file_bytes"] =
        static_cast<double>(fs::file_size(folder.path / "GameData@Zentak_BlocksData"));
}
BENCHMARK(PlainRoundTripBoard100)->Unit(benchmark::kMicrosecond);

// The same round trips without the disk: text, cipher and parsing only.
void EncryptedRoundTripLargestInMemory(benchmark::State& state) {
    const ProgressData value = Largest();
    for (auto _ : state) {
        const auto file = save::EncodeRecordFile(*save::ToJsonText(value), true, "Zx7-save-k1");
        const auto json = save::DecodeRecordFile(file.text, true, "Zx7-save-k1");
        ProgressData back;
        save::ReadContext ctx;
        save::FromJson(save::Json::parse(json.text), back, ctx);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(EncryptedRoundTripLargestInMemory)->Unit(benchmark::kMicrosecond);

void PlainRoundTripBoard100InMemory(benchmark::State& state) {
    const std::vector<BlockData> board = Board(100);
    for (auto _ : state) {
        const auto file = save::EncodeRecordFile(*save::ToJsonText(board), false, {});
        const auto json = save::DecodeRecordFile(file.text, false, {});
        std::vector<BlockData> back;
        save::ReadContext ctx;
        save::FromJson(save::Json::parse(json.text), back, ctx);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(PlainRoundTripBoard100InMemory)->Unit(benchmark::kMicrosecond);

// Parts of the plain round trip: our writer, the JSON parser, our reader.
void WriteBoard100(benchmark::State& state) {
    const std::vector<BlockData> board = Board(100);
    for (auto _ : state) benchmark::DoNotOptimize(save::ToJsonText(board));
}
BENCHMARK(WriteBoard100)->Unit(benchmark::kMicrosecond);

void ParseBoard100(benchmark::State& state) {
    const std::string text = *save::ToJsonText(Board(100));
    for (auto _ : state) benchmark::DoNotOptimize(save::Json::parse(text));
}
BENCHMARK(ParseBoard100)->Unit(benchmark::kMicrosecond);

void ReadBoard100(benchmark::State& state) {
    const save::Json json = save::Json::parse(*save::ToJsonText(Board(100)));
    for (auto _ : state) {
        std::vector<BlockData> back;
        save::ReadContext ctx;
        save::FromJson(json, back, ctx);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(ReadBoard100)->Unit(benchmark::kMicrosecond);

// The disk part alone: temporary file, write, sync, rename, folder sync, for a 15 kB file.
void AtomicWrite15k(benchmark::State& state) {
    Folder folder;
    const std::string bytes(15'000, 'b');
    std::string error;
    for (auto _ : state)
        if (!save::WriteFileAtomic(folder.path / "record", bytes, error))
            state.SkipWithError("write failed");
}
BENCHMARK(AtomicWrite15k)->Unit(benchmark::kMicrosecond);

void KeyDerivation(benchmark::State& state) {
    const std::string salt(32, 's');
    for (auto _ : state) benchmark::DoNotOptimize(save::DeriveRecordKey("Zx7-save-k1", salt));
}
BENCHMARK(KeyDerivation)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
