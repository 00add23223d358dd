#include <cstring>

#include "console/fault_context.h"

namespace platform {
namespace {

// The kernel names the address of a memory fault but keeps no record of
// whether it was a write; the instruction says it. Only the common forms
// that name one memory operand by an effective address are read; a MOVE
// between two memory operands is told by which of the two addresses failed.
// A fault within the longest instruction's reach of its start is taken for
// the fetch of the instruction itself, which is not read then.
constexpr uint32_t kLongestInstruction = 22;

struct Code {
  const ucontext_t& context;
  uintptr_t start;

  // The 16-bit word `index` words into the instruction.
  uint32_t Word(unsigned index) const {
    unsigned char bytes[2];
    std::memcpy(bytes, reinterpret_cast<const void*>(start + 2 * index), sizeof bytes);
    return uint32_t{bytes[0]} << 8 | bytes[1];
  }
  uint32_t Register(unsigned number) const {
    return static_cast<uint32_t>(context.uc_mcontext.gregs[number]);
  }
  uint32_t AddressRegister(unsigned number) const { return Register(8 + number); }
};

int32_t SignedWord(uint32_t word) { return static_cast<int16_t>(word); }

// An effective address: the memory it names, if it names memory and the
// address can be worked out, and how many extension words it takes.
struct Operand {
  bool memory;
  bool known;
  uint32_t address;
  unsigned extension_words;
};

// The brief extension word of an indexed mode: index register, its width
// and scale, and an 8-bit displacement. The full form is not read.
Operand Indexed(const Code& code, uint32_t base, unsigned at) {
  uint32_t extension = code.Word(at);
  if ((extension & 0x100u) != 0) return {true, false, 0, 1};
  uint32_t index = code.Register((extension >> 12) & 0xFu);
  if ((extension & 0x800u) == 0) index = static_cast<uint32_t>(SignedWord(index & 0xFFFFu));
  index <<= (extension >> 9) & 3u;
  uint32_t displacement = static_cast<uint32_t>(static_cast<int8_t>(extension & 0xFFu));
  return {true, true, base + index + displacement, 1};
}

// Mode and register as the instruction gives them; `size` is the operand's
// size in bytes, `at` the index of the operand's first extension word.
Operand Effective(const Code& code, unsigned mode, unsigned reg, unsigned size, unsigned at) {
  uint32_t a = code.AddressRegister(reg);
  switch (mode) {
    case 0:
    case 1:
      return {false, false, 0, 0};
    case 2:
    case 3:
      return {true, true, a, 0};
    case 4:
      return {true, true, a - (reg == 7 && size == 1 ? 2 : size), 0};
    case 5:
      return {true, true, a + static_cast<uint32_t>(SignedWord(code.Word(at))), 1};
    case 6:
      return Indexed(code, a, at);
    default:
      break;
  }
  uint32_t extension = static_cast<uint32_t>(code.start + 2 * at);
  switch (reg) {
    case 0:
      return {true, true, static_cast<uint32_t>(SignedWord(code.Word(at))), 1};
    case 1:
      return {true, true, code.Word(at) << 16 | code.Word(at + 1), 2};
    case 2:
      return {true, true, extension + static_cast<uint32_t>(SignedWord(code.Word(at))), 1};
    case 3:
      return Indexed(code, extension, at);
    default:
      return {false, false, 0, size == 4 ? 2u : 1u};  // an immediate
  }
}

bool IsMove(const Code& code, uint32_t data) {
  uint32_t word = code.Word(0);
  constexpr unsigned kSizes[] = {0, 1, 4, 2};
  unsigned size = kSizes[(word >> 12) & 3u];
  Operand source = Effective(code, (word >> 3) & 7u, word & 7u, size, 1);
  Operand target =
      Effective(code, (word >> 6) & 7u, (word >> 9) & 7u, size, 1 + source.extension_words);
  if (target.memory && target.known && target.address == data) return true;
  if (source.memory && source.known && source.address == data) return false;
  return target.memory && !source.memory;
}

bool IsStore(const Code& code, uint32_t data) {
  uint32_t word = code.Word(0);
  unsigned mode = (word >> 3) & 7u;
  unsigned size = (word >> 6) & 3u;
  unsigned high = word >> 8;
  switch (word >> 12) {
    case 0x0:
      if ((word & 0x100u) != 0) {  // bit operations by a register, MOVEP
        return mode == 1 ? (word & 0x80u) != 0 : size != 0;
      }
      if (high == 0x08) return size != 0;  // BTST reads, BCHG, BCLR, BSET write
      if (size == 3) return high >= 0x0A;  // CAS writes, CMP2 and CHK2 read
      return high != 0x0C;                 // ORI, ANDI, SUBI, ADDI, EORI; CMPI reads
    case 0x1:
    case 0x2:
    case 0x3:
      return IsMove(code, data);
    case 0x4:
      if (high == 0x40 || high == 0x42) return true;                 // NEGX, CLR, MOVE from SR, CCR
      if (high == 0x44 || high == 0x46) return size != 3;            // NEG, NOT; MOVE to CCR, SR
      if ((word & 0xFB80u) == 0x4880u) return (word & 0x400u) == 0;  // MOVEM
      if (high == 0x48) return true;                                 // NBCD, PEA
      return (word & 0xFFC0u) == 0x4AC0u;                            // TAS; TST reads
    case 0x5:
      return true;  // ADDQ, SUBQ, Scc
    case 0x8:
    case 0x9:
    case 0xB:
    case 0xC:
    case 0xD: {  // OR, SUB, EOR, AND, ADD to memory; the rest read it
      unsigned opmode = (word >> 6) & 7u;
      return opmode >= 4 && opmode <= 6 && mode >= 2;
    }
    case 0xF:
      if ((word & 0xFFC0u) == 0xF200u) {  // FMOVE and FMOVEM out, not in
        unsigned direction = code.Word(1) >> 13;
        return direction == 3 || direction == 5 || direction == 7;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  const greg_t* registers = context.uc_mcontext.gregs;
  uintptr_t instruction = static_cast<uint32_t>(registers[R_PC]);
  uintptr_t data = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{instruction, static_cast<uint32_t>(registers[R_SP]), false, data};
  if (IsAccessByReadableInstruction(info, instruction, kLongestInstruction)) {
    fault.write = IsStore(Code{context, instruction}, static_cast<uint32_t>(data));
  }
  return fault;
}

}  // namespace platform
