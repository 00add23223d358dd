// What every program's --version says, as GNU tools give it: its name and
// the package's version as the manual page quotes them, then the copyright
// line of the licence and the licence's terms. The end-to-end tests and the
// twins' table hold both layers to it; their build gives PACKAGE_VERSION
// and PACKAGE_COPYRIGHT.
#pragma once

#include <string>
#include <string_view>

namespace test_texts {

inline std::string VersionText(std::string_view name) {
  return std::string(name).append(
      " (consoleprograms) " PACKAGE_VERSION
      "\n"
      "Copyright (C) " PACKAGE_COPYRIGHT
      "\n"
      "License MIT <https://opensource.org/licenses/MIT>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n");
}

}  // namespace test_texts
