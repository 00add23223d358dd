// The per-byte path of the comment scan and the number formats, on channels
// bound to in-memory files.
#include <benchmark/benchmark.h>

#include <string>

#include "commentmeter/scan_source.h"
#include "console/checks.h"
#include "console/text_channel.h"
#include "tests/support/memory_file_posix.h"

namespace {

// About one sixth comment, with strings and CR LF line ends.
std::string SampleSource(size_t size) {
  const std::string line =
      "  Total := Total + Values[Index]; { add the next value }\r\n"
      "  WriteLn('value ''', Index, ''' of {many}', Total);\r\n";
  std::string source;
  while (source.size() < size) source += line;
  source.resize(size);
  return source;
}

// Runs `pass` over a fresh pair of channels, the source opened on a sample of
// `size` bytes, the other created empty, and counts the bytes.
template <typename Pass>
void OverChannels(benchmark::State& state, Pass pass) {
  test_support::MemoryFile source_file(SampleSource(static_cast<size_t>(state.range(0))));
  for (auto _ : state) {
    test_support::MemoryFile target_file("");
    console::TextChannel source;
    console::TextChannel target;
    console::CreateForWriting(target, target_file.Path());
    console::OpenForReading(source, source_file.Path());
    pass(source, target);
    console::CloseChannel(source);
    console::CloseChannel(target);
    console::CheckIO();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ScanSource(benchmark::State& state) { OverChannels(state, commentmeter::ScanSource); }
BENCHMARK(BM_ScanSource)->Arg(1 << 20);

// The bare per-byte operations, without the state table.
void CopyBytes(console::TextChannel& source, console::TextChannel& copy) {
  for (;;) {
    char c = console::ReadChar(source);
    console::CheckIO();
    console::WriteChar(copy, c);
    console::FlushIfConsole(copy);
    console::CheckIO();
    bool at_end = console::AtEnd(source);
    console::CheckIO();
    if (at_end) return;
  }
}

void BM_CopyBytes(benchmark::State& state) { OverChannels(state, CopyBytes); }
BENCHMARK(BM_CopyBytes)->Arg(1 << 20);

void BM_ReadInteger(benchmark::State& state) {
  std::string numbers;
  for (int i = 0; i < 10000; ++i) numbers += std::to_string(i * 214748) + "\r\n";
  test_support::MemoryFile file(numbers);
  for (auto _ : state) {
    console::TextChannel channel;
    console::OpenForReading(channel, file.Path());
    int64_t sum = 0;
    for (int i = 0; i < 10000; ++i) {
      sum += console::ReadInteger(channel);
      console::SkipLine(channel);
      console::CheckIO();
    }
    benchmark::DoNotOptimize(sum);
    console::CloseChannel(channel);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ReadInteger);

// Writes into a channel whose blocks go to an in-memory file.
template <typename Write>
void WriteLoop(benchmark::State& state, Write write) {
  test_support::MemoryFile file("");
  console::TextChannel channel;
  console::CreateForWriting(channel, file.Path());
  int32_t i = 0;
  for (auto _ : state) {
    write(channel, i++);
    console::WriteLineEnd(channel);
    console::CheckIO();
  }
  console::CloseChannel(channel);
  state.SetItemsProcessed(state.iterations());
}

void BM_WriteInteger(benchmark::State& state) {
  WriteLoop(state, [](console::TextChannel& channel, int32_t i) {
    console::WriteInteger(channel, i * 7919, 7);
  });
}
BENCHMARK(BM_WriteInteger);

void BM_WriteReal(benchmark::State& state) {
  WriteLoop(state, [](console::TextChannel& channel, int32_t i) {
    console::Extended share = console::Extended(i % 1000 * 100) / console::Extended(997);
    console::WriteReal(channel, share, 6, 1);
  });
}
BENCHMARK(BM_WriteReal);

}  // namespace

BENCHMARK_MAIN();
