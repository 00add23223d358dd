// Factorise on its worst cases, writing into a disk file as a redirected
// standard output would get it, and the search alone beside it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "console/text_channel.h"
#include "primefactors/factorise.h"

namespace {

// A channel on a temporary file, removed at the end.
class FileSink {
 public:
  FileSink() {
    char path[] = "/tmp/factorise-bench-XXXXXX";
    close(mkstemp(path));
    path_ = path;
    console::CreateForWriting(channel, path_);
  }
  ~FileSink() {
    console::CloseChannel(channel);
    unlink(path_.c_str());
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  console::TextChannel channel;

 private:
  std::string path_;
};

// 2147483647 is prime: trial division up to 1289 and the primality test.
// 2147117569 = 46337 * 46337, the product of two primes with the largest
// smaller one, is the rho method's longest walk; 2141340833 = 26717 * 80149
// passes the strong test to the bases 2 and 7 before 61 rejects it.
void BM_Factorise(benchmark::State& state) {
  FileSink sink;
  auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) primefactors::Factorise(sink.channel, n);
}
BENCHMARK(BM_Factorise)->Arg(2147483647)->Arg(2147117569)->Arg(2147483646)->Arg(1073741824);

void BM_FindFactors(benchmark::State& state) {
  auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    primefactors::FindFactors(n, [](int32_t factor) { benchmark::DoNotOptimize(factor); });
  }
}
BENCHMARK(BM_FindFactors)->Arg(2147483647)->Arg(2147117569)->Arg(2141340833)->Arg(1666681);

// The mix that the whole-program comparison feeds: uniform over 1..2^31-1.
void BM_FactoriseRandom(benchmark::State& state) {
  FileSink sink;
  std::mt19937 random(20240611);
  std::vector<int32_t> values(1000);
  for (int32_t& value : values) value = static_cast<int32_t>(random() % 2147483647) + 1;
  for (auto _ : state) {
    for (int32_t value : values) primefactors::Factorise(sink.channel, value);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FactoriseRandom);

}  // namespace

BENCHMARK_MAIN();
