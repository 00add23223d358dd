/*
 * Copies a file's stream buffer into a string, in binary mode so that line ends survive.
 */
#include "tests/support/read_all.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace test_support
