// The texts of baseconvert's dialogue, as the end-to-end tests of both
// builds expect them.
#pragma once

#include <string>

namespace e2e {

inline const std::string kFirstPrompt = "geef het grondtal : ";
inline const std::string kSecondPrompt = "geef het getal    : ";
inline const std::string kThirdPrompt = "in welk stelsel wilt u uitvoer (10 geadviseerd)? : ";
inline const std::string kDone = "het programma is klaar druk op enter om verder te gaan\r\n";

// The three prompts, each with the answer echoed and its line end.
inline std::string Dialogue(const std::string& source, const std::string& digits,
                            const std::string& target) {
  return kFirstPrompt + source + "\r\n" + kSecondPrompt + digits + "\r\n" + kThirdPrompt + target +
         "\r\n";
}

}  // namespace e2e
