#include "tests/support/temp_dir.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "tests/support/read_all.h"

namespace test_support {

// A folder of its own, never one found there: Wine hands out small process
// ids again, and a folder that an earlier process could not remove (a file
// whose rights deny it) must not make this one fail.
TempDir::TempDir() {
  static int count = 0;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::string prefix = "e2e_" + std::to_string(GetCurrentProcessId()) + "_";
  do {
    path_ = (base / (prefix + std::to_string(++count))).string();
  } while (!std::filesystem::create_directory(path_));
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "\\" + std::string(name); }

void TempDir::Write(std::string_view name, std::string_view content) const {
  std::ofstream out(File(name), std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempDir::Read(std::string_view name) const { return ReadAll(File(name)); }

bool TempDir::Exists(std::string_view name) const { return std::filesystem::exists(File(name)); }

}  // namespace test_support
