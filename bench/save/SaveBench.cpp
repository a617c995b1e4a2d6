// Save storage costs, per goal (encrypted round trip of the largest record, plain round
// trip of a 100-block board):
//   <Goal>                 the whole Save + Load through the file system; wall time
//                          includes waiting for the disk syncs
//   <Goal>InMemory         the same steps without the file system: the CPU work
//   AtomicWrite/<bytes>    the disk part of a Save alone (temporary file, data sync,
//                          rename, folder sync), and ReadWholeFile for the Load
// The rest break the CPU work down. Records go to $ZENTAK_BENCH_DIR or a temp folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "game/foundation/save/BlockData.h"
#include "game/foundation/save/ProgressData.h"
#include "game/foundation/save/RecordFiles.h"
#include "game/foundation/save/RecordFormat.h"
#include "game/foundation/save/RecordText.h"
#include "game/foundation/save/Rijndael256.h"
#include "game/foundation/save/SaveCrypto.h"
#include "game/foundation/save/SaveStorage.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kPassphrase = "Zx7-save-k1";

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
        SaveStorage::Configure({.folder = path, .passphrase = kPassphrase});
    }
    ~Folder() {
        if (!std::getenv("ZENTAK_BENCH_DIR")) fs::remove_all(path);
    }
    fs::path path;
};

template <class T>
void RoundTrip(benchmark::State& state, const char* identifier, const T& value, bool encrypt) {
    Folder folder;
    for (auto _ : state) {
        if (!SaveStorage::Save(identifier, value, encrypt)) state.SkipWithError("save failed");
        auto back = SaveStorage::TryLoad<T>(identifier, encrypt);
        if (!back) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back);
    }
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(folder.path / identifier));
}

// What Save and Load do between the value and the file's bytes.
template <class T>
void RoundTripInMemory(benchmark::State& state, const T& value, bool encrypt) {
    for (auto _ : state) {
        const auto file = save::EncodeRecordFile(*save::ToJsonText(value), encrypt, kPassphrase);
        const auto json = save::DecodeRecordFile(file.text, encrypt, kPassphrase);
        T back = save::EmptyValue<T>();
        save::ReadContext ctx;
        if (save::FromJsonText(json.text, back, ctx) != save::TextStatus::Ok)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back);
    }
}

void EncryptedRoundTripLargest(benchmark::State& state) {
    RoundTrip(state, "ProgressData@", Largest(), true);
}
BENCHMARK(EncryptedRoundTripLargest)->Unit(benchmark::kMicrosecond)->UseRealTime();

void EncryptedRoundTripLargestInMemory(benchmark::State& state) {
    RoundTripInMemory(state, Largest(), true);
}
BENCHMARK(EncryptedRoundTripLargestInMemory)->Unit(benchmark::kMicrosecond);

void PlainRoundTripBoard100(benchmark::State& state) {
    RoundTrip(state, "GameData@Zentak_BlocksData", Board(100), false);
}
BENCHMARK(PlainRoundTripBoard100)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PlainRoundTripBoard100InMemory(benchmark::State& state) {
    RoundTripInMemory(state, Board(100), false);
}
BENCHMARK(PlainRoundTripBoard100InMemory)->Unit(benchmark::kMicrosecond);

// The disk part alone, at the sizes of the two records.
void AtomicWrite(benchmark::State& state) {
    Folder folder;
    const std::string bytes(static_cast<size_t>(state.range(0)), 'b');
    std::string error;
    for (auto _ : state)
        if (!save::WriteFileAtomic(folder.path / "record", bytes, error))
            state.SkipWithError("write failed");
}
BENCHMARK(AtomicWrite)->Arg(15'000)->Arg(28'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void ReadWholeFile(benchmark::State& state) {
    Folder folder;
    std::string error;
    save::WriteFileAtomic(folder.path / "record", std::string(28'000, 'b'), error);
    for (auto _ : state) benchmark::DoNotOptimize(save::ReadWholeFile(folder.path / "record"));
}
BENCHMARK(ReadWholeFile)->Unit(benchmark::kMicrosecond);

// Parts of the plain round trip: our writer, our reading, and the full parser's reading
// that it replaces for our own records.
void WriteBoard100(benchmark::State& state) {
    const std::vector<BlockData> board = Board(100);
    for (auto _ : state) benchmark::DoNotOptimize(save::ToJsonText(board));
}
BENCHMARK(WriteBoard100)->Unit(benchmark::kMicrosecond);

void ReadBoard100(benchmark::State& state) {
    const std::string text = *save::ToJsonText(Board(100));
    for (auto _ : state) {
        std::vector<BlockData> back;
        save::ReadContext ctx;
        benchmark::DoNotOptimize(save::FromJsonText(text, back, ctx));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(ReadBoard100)->Unit(benchmark::kMicrosecond);

void ReadBoard100FullParser(benchmark::State& state) {
    const std::string text = *save::ToJsonText(Board(100));
    for (auto _ : state) {
        std::vector<BlockData> back;
        save::ReadContext ctx;
        benchmark::DoNotOptimize(save::FromJson(save::Json::parse(text), back, ctx));
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(ReadBoard100FullParser)->Unit(benchmark::kMicrosecond);

// Parts of the encrypted round trip.
void KeyDerivation(benchmark::State& state) {
    const std::string salt(32, 's');
    for (auto _ : state) benchmark::DoNotOptimize(save::DeriveRecordKey(kPassphrase, salt));
}
BENCHMARK(KeyDerivation)->Unit(benchmark::kMicrosecond);

// The Base64 text of a plain 15.5 kB record is 20.7 kB.
void CbcEncrypt20k(benchmark::State& state) {
    const std::string key(32, 'k'), iv(32, 'v'), plain(20'700, 'p');
    for (auto _ : state) benchmark::DoNotOptimize(save::CbcEncrypt(key, iv, plain));
}
BENCHMARK(CbcEncrypt20k)->Unit(benchmark::kMicrosecond);

void CbcDecrypt20k(benchmark::State& state) {
    const std::string key(32, 'k'), iv(32, 'v');
    const std::string cipher = save::CbcEncrypt(key, iv, std::string(20'700, 'p'));
    for (auto _ : state) benchmark::DoNotOptimize(save::CbcDecrypt(key, iv, cipher));
}
BENCHMARK(CbcDecrypt20k)->Unit(benchmark::kMicrosecond);

void Base64Encode20k(benchmark::State& state) {
    const std::string bytes(20'700, 'p');
    for (auto _ : state) benchmark::DoNotOptimize(save::Base64Encode(bytes));
}
BENCHMARK(Base64Encode20k)->Unit(benchmark::kMicrosecond);

void Base64Decode28k(benchmark::State& state) {
    const std::string text = save::Base64Encode(std::string(20'800, 'p'));
    for (auto _ : state) benchmark::DoNotOptimize(save::Base64Decode(text));
}
BENCHMARK(Base64Decode28k)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
