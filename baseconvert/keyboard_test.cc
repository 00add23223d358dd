#include "baseconvert/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "baseconvert/dos_console.h"
#include "baseconvert/memory_console.h"

namespace baseconvert {
namespace {

// A flood of keys during the wait fills the buffer; the rest stays with the
// device until line input reads its way to it.
TEST(KeyboardTest, AtMostSixteenKeysAreHeld) {
  for (KeyStyle style : {KeyStyle::kStream, KeyStyle::kTerminal}) {
    MemoryConsole console(std::string(1000, 'x'), style);
    UseConsoleDevice(console);
    StartKeyboard();
    WaitTakingKeys(1000);
    EXPECT_EQ(console.bytes_taken(), 16u);
    EXPECT_EQ(console.Now(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(ReadKey(), 'x') << i;
    EXPECT_EQ(console.bytes_taken(), 1000u);
    EXPECT_EQ(ReadKey(), kEndOfKeys);
  }
}

TEST(KeyboardTest, KeysAreTakenOneAtATimeOutsideTheWait) {
  MemoryConsole console("abc");
  UseConsoleDevice(console);
  StartKeyboard();
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(console.bytes_taken(), 1u);
}

// Keys typed during the wait are taken when they arrive, so an Esc that
// nothing follows at once stays an Esc, and the wait still lasts its time.
TEST(KeyboardTest, KeysTypedDuringTheWaitKeepTheirTiming) {
  MemoryConsole console("", KeyStyle::kTerminal);
  console.TypeAt(200, "1");
  console.TypeAt(400, "\x1b");
  console.TypeAt(600, "5");
  console.TypeAt(800, "\r");
  UseConsoleDevice(console);
  StartKeyboard();
  WaitTakingKeys(1000);
  EXPECT_EQ(console.Now(), 1000u);
  for (int key : {int{'1'}, kEsc, int{'5'}, kEnter}) EXPECT_EQ(ReadKey(), key);
}

TEST(KeyboardTest, DiscardDropsHeldKeysAndTheDevicesBytes) {
  MemoryConsole console("abcdefghijklmnopqrstuvwxyz");
  UseConsoleDevice(console);
  StartKeyboard();
  WaitTakingKeys(10);
  DiscardKeys();
  EXPECT_EQ(ReadKey(), kEndOfKeys);
}

}  // namespace
}  // namespace baseconvert
