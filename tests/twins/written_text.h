// What the formatting twins write: their text, held to the longest it may
// be and to nothing written past the length that they return.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace twins {

// The text that `write` (given the buffer, returning the length) puts into
// a buffer longer than `max_length`.
template <class Write>
std::string Written(Write write, int max_length) {
  constexpr char kUntouched = '#';
  char buffer[32];
  std::memset(buffer, kUntouched, sizeof(buffer));
  int length = write(buffer);
  EXPECT_GT(length, 0);
  EXPECT_LE(length, max_length);
  if (length <= 0 || length > max_length) return "";
  for (int i = length; i < static_cast<int>(sizeof(buffer)); ++i) {
    EXPECT_EQ(buffer[i], kUntouched) << "written past the length, at " << i;
  }
  return std::string(buffer, static_cast<size_t>(length));
}

}  // namespace twins
