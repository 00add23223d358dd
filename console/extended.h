// console::Extended, the floating-point type of the programs' arithmetic and
// of WriteReal: x87 double-extended precision (64-bit significand, 15-bit
// exponent), rounded to nearest with ties to even, failing on invalid
// operations, division by zero and overflow. On x86 it is the x87 unit's
// own long double (extended_is_x87.h); elsewhere the layer computes it
// (extended_is_soft.h, the class SoftExtended of soft_extended.h). The
// build names the header for the processor at hand.
#pragma once

#include CONSOLE_EXTENDED_HEADER
