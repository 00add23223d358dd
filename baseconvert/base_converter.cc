#include "baseconvert/base_converter.h"

#include <cstdint>
#include <string>

#include "baseconvert/arithmetic32.h"
#include "baseconvert/digits_in_base.h"
#include "baseconvert/dos_console.h"

namespace baseconvert {
namespace {

// The program's variables. Stores into the 16-bit ones keep the low 16 bits
// of what was typed: 65546 becomes 10, 40000 becomes -25536.
int16_t SourceBase;
std::string DigitText;
int16_t TargetBase;
int32_t NumberValue;

// Every character counts as its code minus 48, whatever it is: a blank -16,
// "-" -3, "A" 17. The sums wrap around.
int32_t ValueOfDigitText() {
  int32_t value = 0;
  for (char c : DigitText) {
    value = Add32(Multiply32(SourceBase, value), static_cast<unsigned char>(c) - 48);
  }
  return value;
}

}  // namespace

void RunBaseConverter() {
  StartConsole();
  SourceBase = 0;
  DigitText.clear();
  TargetBase = 0;
  NumberValue = 0;

  WriteText("geef het grondtal : ", 0);
  FlushOutput();
  CheckIO();
  SourceBase = static_cast<int16_t>(ReadInteger());
  SkipLine();
  CheckIO();

  WaitMilliseconds(1000);

  WriteText("geef het getal    : ", 0);
  FlushOutput();
  CheckIO();
  DigitText = ReadLineText(255);
  SkipLine();
  CheckIO();

  NumberValue = ValueOfDigitText();

  WriteText("in welk stelsel wilt u uitvoer (10 geadviseerd)? : ", 0);
  FlushOutput();
  CheckIO();
  TargetBase = static_cast<int16_t>(ReadInteger());
  SkipLine();
  CheckIO();

  // One output statement: the first four items are in the output buffer when
  // the conversion runs, so a failing conversion shows them before its report.
  WriteText(DigitText, 0);
  WriteText(" in het ", 0);
  WriteInteger(SourceBase, 0);
  WriteText("-tallig stelsel is ", 0);
  WriteText(DigitsInBase(NumberValue, static_cast<uint8_t>(TargetBase)), 0);
  WriteText(" in het ", 0);
  WriteInteger(TargetBase, 0);
  WriteText("-tallig", 0);
  WriteLineEnd();
  CheckIO();

  WriteText("het programma is klaar druk op enter om verder te gaan", 0);
  WriteLineEnd();
  CheckIO();

  SkipLine();
  CheckIO();
  EndProgram(0);
}

}  // namespace baseconvert
