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
    if (head.magic == 0 || head.size < sizeof head) return false;
    if (head.magic == kSyndromeMagic &&
        offset + sizeof head + sizeof *syndrome <= sizeof context.__reserved) {
      std::memcpy(syndrome, records + offset + sizeof head, sizeof *syndrome);
      return true;
    }
    offset += head.size;
  }
  return false;
}

// Without the record (an emulator may leave it out), the instruction says
// it: in the loads and stores (bit 27 set, bit 25 clear) bit 22 is set for
// a load and clear for a store.
bool IsStore(uint32_t instruction) {
  bool load_or_store = (instruction & (1u << 27)) != 0 && (instruction & (1u << 25)) == 0;
  return load_or_store && (instruction & (1u << 22)) == 0;
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const mcontext_t& registers = context.uc_mcontext;
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{registers.pc, registers.sp, false, data};
  uint64_t syndrome = 0;
  if (FindSyndrome(registers, &syndrome)) {
    fault.write = (syndrome & kSyndromeWrite) != 0;
  } else if (info.si_signo == SIGSEGV && data - registers.pc >= kInstructionSize) {
    // An instruction that could not be fetched is not read here.
    uint32_t instruction;
    std::memcpy(&instruction, reinterpret_cast<const void*>(registers.pc), sizeof instruction);
    fault.write = IsStore(instruction);
  }
  return fault;
}

}  // namespace platform
