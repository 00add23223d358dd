#include <cstring>

#include "console/fault_context.h"

namespace platform {
namespace {

// The kernel appends records to the signal context, each headed by a magic
// number and its size; the exception syndrome record says whether a data
// abort was a write.
constexpr uint32_t kSyndromeMagic = 0x45535201;
constexpr uint64_t kSyndromeWrite = uint64_t{1} << 6;  // WnR
constexpr uint32_t kInstructionSize = 4;

struct RecordHead {
  uint32_t magic;
  uint32_t size;
};

bool FindSyndrome(const mcontext_t& context, uint64_t* syndrome) {
  const unsigned char* records = context.__reserved;
  size_t offset = 0;
  while (offset + sizeof(RecordHead) <= sizeof context.__reserved) {
    RecordHead head;
    std::memcpy(&head, records + offset, sizeof head);
    // A record of size 0 ends the list; a shorter one than its head, or one
    // running past the area, is no record to step over.
    if (head.size < sizeof head || head.size > sizeof context.__reserved - offset) return false;
    if (head.magic == kSyndromeMagic && head.size >= sizeof head + sizeof *syndrome) {
      std::memcpy(syndrome, records + offset + sizeof head, sizeof *syndrome);
      return true;
    }
    offset += head.size;
  }
  return false;
}

uint32_t Bits(uint32_t instruction, int high, int low) {
  return (instruction >> low) & ((1u << (high - low + 1)) - 1);
}

// Without the record (an emulator may leave it out), the instruction says
// it. The loads and stores have bit 27 set and bit 25 clear; bits 29 and 28
// tell their classes apart.
bool IsStore(uint32_t instruction) {
  if (Bits(instruction, 27, 27) != 1 || Bits(instruction, 25, 25) != 0) return false;
  bool vector = Bits(instruction, 26, 26) != 0;
  bool load_bit = Bits(instruction, 22, 22) != 0;  // L, where the class has one
  switch (Bits(instruction, 29, 28)) {
    case 0b00:
      // Compare-and-swap, of one register or of a pair, writes whatever it
      // compares; the other exclusive and ordered accesses and the vector
      // structures carry L.
      if (!vector && Bits(instruction, 21, 21) != 0 &&
          (Bits(instruction, 23, 23) != 0 || Bits(instruction, 31, 31) == 0)) {
        return true;
      }
      return !load_bit;
    case 0b01:
      // A load from a literal; with bit 24, the ordered accesses with an
      // unscaled offset, where opc 00 alone stores.
      if (Bits(instruction, 24, 24) == 0) return false;
      return Bits(instruction, 23, 22) == 0b00;
    case 0b10:
      return !load_bit;  // the pairs
    default: {
      // The single registers. The atomic operations (bit 24 clear, bit 21
      // set, bits 11 and 10 clear) write memory, but for the ordered load
      // and the 64-byte load among them (o3 set, opc 100 or 101).
      if (Bits(instruction, 24, 24) == 0 && Bits(instruction, 21, 21) != 0 &&
          Bits(instruction, 11, 10) == 0b00 && !vector) {
        bool load = Bits(instruction, 15, 15) != 0 && Bits(instruction, 14, 13) == 0b10;
        return !load;
      }
      // Otherwise opc 00 stores; opc 10 is a load with sign extension into an
      // X register, or a store of a 128-bit vector register.
      uint32_t opc = Bits(instruction, 23, 22);
      return opc == 0b00 || (opc == 0b10 && vector);
    }
  }
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const mcontext_t& registers = context.uc_mcontext;
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{registers.pc, registers.sp, false, data};
  uint64_t syndrome = 0;
  if (FindSyndrome(registers, &syndrome)) {
    fault.write = (syndrome & kSyndromeWrite) != 0;
  } else if (IsAccessByReadableInstruction(info, registers.pc, kInstructionSize)) {
    fault.write = IsStore(InstructionWordAt(registers.pc));
  }
  return fault;
}

}  // namespace platform
