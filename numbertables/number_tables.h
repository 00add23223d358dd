// The three fixed tables of numbertables and the functions behind them.
#pragma once

#include <cstdint>

namespace numbertables {

// Sum of the cubes of the decimal digits of n; 0 for n <= 0.
int32_t DigitCubeSum(int32_t n);

// The (n + 1)-th number of 1, 1, 2, 3, 5, ...: 1 for n = 0 and 1, 6765 for
// n = 19; 0 for n < 0.
int32_t FibonacciNumber(int32_t n);

// n div 2 for even n, 3n + 1 for odd n.
int32_t CollatzNext(int32_t n);

// How many steps of CollatzNext lead from n to 1. For n <= 0 the sequence
// never gets there and the checked step count ends it with EIntOverflow.
int32_t CollatzSteps(int32_t n);

// Each writes its table to standard output, one statement per line.
void PrintDigitCubeNumbers();
void PrintFibonacciNumbers();
void PrintCollatzTable();

}  // namespace numbertables
