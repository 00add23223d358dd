/*
 * Makes a uniquely named folder under /tmp and resolves the names given to the other methods
 * inside it.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/read_all.h"

namespace test_support {

TempDir::TempDir() {
  char pattern[] = "/tmp/test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
  // mkdtemp has replaced the X's in pattern with the name it chose.
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code these calls report failure without throwing a filesystem_error, which would
  // end the program if it left a destructor.
  std::error_code ignored;
  // Tests may take rights away; give them back so that removal works.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::Write(std::string_view name, std::string_view content) const {
  std::ofstream file(File(name), std::ios::binary);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempDir::Read(std::string_view name) const { return ReadAll(File(name)); }

bool TempDir::Exists(std::string_view name) const {
  // symlink_status does not follow links, so a dangling link counts as existing.
  return std::filesystem::exists(std::filesystem::symlink_status(File(name)));
}

}  // namespace test_support
