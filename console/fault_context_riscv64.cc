#include <cstring>

#include "console/fault_context.h"

namespace platform {
namespace {

// The kernel gives the address of a memory fault and nothing about the
// access; the instruction says whether it wrote. Instructions come in 16-bit
// parcels, little-endian; one whose lowest two bits are both set is 32 bits
// long, any other is a compressed one.
constexpr int kProgramCounter = 0;  // REG_PC
constexpr int kStackPointer = 2;    // REG_SP, x2
constexpr uintptr_t kInstructionSize = 4;

constexpr uint32_t kStore = 0x23;
constexpr uint32_t kStoreFloat = 0x27;  // the vector stores among them
constexpr uint32_t kAtomic = 0x2F;
constexpr uint32_t kLoadReserved = 0x02;  // LR, the one atomic that only reads

bool IsStore32(uint32_t instruction) {
  uint32_t opcode = instruction & 0x7Fu;
  if (opcode == kStore || opcode == kStoreFloat) return true;
  // The other atomics (SC and the read-modify-writes) write, and the
  // processor reports their faults as a store's.
  return opcode == kAtomic && (instruction >> 27) != kLoadReserved;
}

// Quadrants 0 and 2 hold the compressed loads and stores: a store where
// funct3 is 5, 6 or 7 (c.fsd, c.sw, c.sd and their stack-pointer forms).
// Quadrant 0's funct3 4 holds the byte and halfword forms, c.sb and c.sh
// where bit 11 is set.
bool IsStore16(uint16_t parcel) {
  unsigned quadrant = parcel & 3u;
  unsigned funct3 = parcel >> 13;
  if (quadrant == 1) return false;
  if (funct3 >= 5) return true;
  return quadrant == 0 && funct3 == 4 && (parcel & (1u << 11)) != 0;
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const unsigned long* registers = context.uc_mcontext.__gregs;
  uintptr_t pc = registers[kProgramCounter];
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{pc, registers[kStackPointer], false, data};
  if (!IsAccessByReadableInstruction(info, pc, kInstructionSize)) return fault;
  uint16_t parcels[2] = {};
  std::memcpy(&parcels[0], reinterpret_cast<const void*>(pc), sizeof parcels[0]);
  if ((parcels[0] & 3u) != 3u) {
    fault.write = IsStore16(parcels[0]);
    return fault;
  }
  std::memcpy(&parcels[1], reinterpret_cast<const void*>(pc + 2), sizeof parcels[1]);
  fault.write = IsStore32(uint32_t{parcels[0]} | uint32_t{parcels[1]} << 16);
  return fault;
}

}  // namespace platform
