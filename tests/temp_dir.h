// A folder of its own for one test, removed afterwards, with the files in it
// written and read whole. On Linux in tests/process.cc, on Windows in
// tests/win32/temp_dir.cc.
#pragma once

#include <string>
#include <string_view>

namespace e2e {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string File(std::string_view name) const;
  void Write(std::string_view name, std::string_view content) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace e2e
