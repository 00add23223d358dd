// What the 32- and 64-bit POWER signal contexts share: the kernel's register
// block, in which the data storage interrupt's own record says whether the
// access was a write, and the load and store instructions, which say it
// where an emulator leaves that record empty. fault_context_ppc.cc and
// fault_context_ppc64.cc find the block in their own contexts.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "console/fault_context.h"

namespace platform::power {

// Places in the kernel's register block (its pt_regs).
constexpr int kStackPointer = 1;    // r1
constexpr int kInstruction = 32;    // NIP
constexpr int kTrap = 40;           // the interrupt's vector
constexpr int kStorageStatus = 42;  // DSISR

constexpr unsigned long kDataStorage = 0x300;
constexpr unsigned long kTrapFlags = 0xF;           // low bits the kernel keeps for itself
constexpr unsigned long kStatusStore = 0x02000000;  // DSISR: the access was a store
constexpr uintptr_t kInstructionSize = 4;

constexpr bool Among(unsigned value, std::initializer_list<unsigned> values) {
  for (unsigned v : values) {
    if (v == value) return true;
  }
  return false;
}

// A prefixed instruction (primary opcode 1) names its access in the word
// after the prefix; the prefix's type tells the two families of suffixes.
constexpr bool IsPrefixedStore(uint32_t prefix, uint32_t suffix) {
  unsigned type = (prefix >> 24) & 3u;
  unsigned primary = suffix >> 26;
  if (type == 0) return Among(primary, {46, 47, 54, 55, 60, 61, 62});  // 8-byte forms
  if (type == 2) return Among(primary, {36, 38, 44, 52, 54});          // modified forms
  return false;
}

// The indexed forms (primary opcode 31) that store, by extended opcode.
constexpr unsigned kIndexedStores[] = {
    // stdx, stdux, stwx, stwux, stbx, stbux, sthx, sthux
    149, 181, 151, 183, 215, 247, 407, 439,
    // stwcx., stdcx., stbcx., sthcx., stqcx.
    150, 214, 694, 726, 182,
    // stdbrx, stwbrx, sthbrx, stswx, stswi
    660, 662, 918, 661, 725,
    // stfsx, stfsux, stfdx, stfdux, stfiwx, stfdpx
    663, 695, 727, 759, 983, 919,
    // stvebx, stvehx, stvewx, stvx, stvxl
    135, 167, 199, 231, 487,
    // stxsiwx, stxsspx, stxsdx, stxvw4x, stxvd2x, stxvx, stxvl, stxvll
    140, 652, 716, 908, 972, 396, 397, 429,
    // stxsibx, stxsihx, stxvh8x, stxvb16x
    909, 941, 940, 1004,
    // stxvrbx, stxvrhx, stxvrwx, stxvrdx, stxvpx
    141, 173, 205, 237, 461,
    // dcbz, which zeroes a block
    1014};

// Whether the instruction writes memory. Every instruction that can fault
// on data and is not listed here reads it.
constexpr bool IsStore(uint32_t instruction, uint32_t next) {
  unsigned primary = instruction >> 26;
  if (primary == 1) return IsPrefixedStore(instruction, next);
  if (primary == 6) return (instruction & 0xFu) == 1;  // stxvp; lxvp is 0
  // stfdp, stxsd, stxssp and stxv; lxv is the one load among them.
  if (primary == 61) return (instruction & 7u) != 1;
  if (primary == 31) {
    unsigned extended = (instruction >> 1) & 0x3FFu;
    for (unsigned store : kIndexedStores) {
      if (store == extended) return true;
    }
    return false;
  }
  // stw, stwu, stb, stbu, sth, sthu, stmw, stfs, stfsu, stfd, stfdu; std,
  // stdu and stq share 62.
  return Among(primary, {36, 37, 38, 39, 44, 45, 47, 52, 53, 54, 55, 62});
}

// The registers are the kernel's block, as the signal context holds it.
inline FaultContext ReadFaultContext(const siginfo_t& info, const unsigned long* registers) {
  uintptr_t instruction = registers[kInstruction];
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{instruction, registers[kStackPointer], false, data};
  unsigned long status = registers[kStorageStatus];
  if ((registers[kTrap] & ~kTrapFlags) == kDataStorage && status != 0) {
    fault.write = (status & kStatusStore) != 0;
  } else if (IsAccessByReadableInstruction(info, instruction, kInstructionSize)) {
    // Code is stored in the process's own byte order, so a word read as the
    // processor reads data is the instruction on either endianness.
    uint32_t prefix = InstructionWordAt(instruction);
    // A prefix and its suffix never straddle a 64-byte boundary.
    uint32_t suffix = prefix >> 26 == 1 ? InstructionWordAt(instruction + 4) : 0;
    fault.write = IsStore(prefix, suffix);
  }
  return fault;
}

}  // namespace platform::power
