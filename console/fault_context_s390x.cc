#include <cstring>
#include <initializer_list>

#include "console/fault_context.h"

namespace platform {
namespace {

// The kernel gives the address of a memory fault only to its page, and
// nothing says whether the access was a write; the instruction itself, at
// the address the context names for such a fault, says both. Only the
// common forms of one storage operand are read.

struct Operand {
  bool known;
  bool write;
  uintptr_t address;
};

// Base and index registers add their value, register 0 adds nothing.
uintptr_t Register(const ucontext_t& context, unsigned number) {
  return number == 0 ? 0 : context.uc_mcontext.gregs[number];
}

// A 12-bit displacement after a base register, as in bytes 2 and 3.
uintptr_t Short(const ucontext_t& context, const unsigned char* code) {
  return Register(context, code[2] >> 4) + ((code[2] & 0x0Fu) << 8 | code[3]);
}

// A signed 20-bit displacement: its low 12 bits as above, its high 8 in byte 4.
uintptr_t Long(const ucontext_t& context, const unsigned char* code) {
  int32_t high = static_cast<int8_t>(code[4]);
  uintptr_t low = (code[2] & 0x0Fu) << 8 | code[3];
  return Register(context, code[2] >> 4) + low + static_cast<uintptr_t>(high * 4096);
}

bool Among(unsigned op, std::initializer_list<unsigned> ops) {
  for (unsigned o : ops) {
    if (o == op) return true;
  }
  return false;
}

Operand Decode(const ucontext_t& context, const unsigned char* code) {
  unsigned op = code[0];
  unsigned index = code[1] & 0x0Fu;
  if (op >= 0x40 && op <= 0x7F) {  // one register and an indexed operand
    bool write = Among(op, {0x40, 0x42, 0x50, 0x60, 0x70});
    return {true, write, Register(context, index) + Short(context, code)};
  }
  if (op == 0x90 || op == 0x98) return {true, op == 0x90, Short(context, code)};  // STM, LM
  if (op >= 0x91 && op <= 0x97) {  // an immediate byte and an operand
    return {true, Among(op, {0x92, 0x94, 0x96, 0x97}), Short(context, code)};
  }
  unsigned op2 = code[5];
  if (op == 0xE3) {
    bool write = Among(op2, {0x24, 0x2F, 0x3E, 0x3F, 0x50, 0x70, 0x72, 0x8E, 0xC3, 0xC7, 0xCB});
    return {true, write, Register(context, index) + Long(context, code)};
  }
  if (op == 0xEB)
    return {true, Among(op2, {0x24, 0x2C, 0x2D, 0x52, 0x54, 0x56, 0x57, 0x90}),
            Long(context, code)};
  if (op == 0xE5) {  // an operand and a 16-bit immediate
    return {true, Among(code[1], {0x44, 0x48, 0x4C}),
            Register(context, code[2] >> 4) + ((code[2] & 0x0Fu) << 8 | code[3])};
  }
  return {false, false, 0};
}

size_t InstructionLength(unsigned char first) {
  constexpr size_t kLengths[] = {2, 4, 4, 6};
  return kLengths[first >> 6];
}

}  // namespace

FaultContext ReadFaultContext(const siginfo_t& info, const ucontext_t& context) {
  uintptr_t instruction = context.uc_mcontext.psw.addr;
  uintptr_t page = reinterpret_cast<uintptr_t>(info.si_addr);
  FaultContext fault{instruction, context.uc_mcontext.gregs[15], false, page};
  const uintptr_t page_mask = ~(PageSize() - 1);
  // An instruction that could not be fetched is not read here.
  if (info.si_signo != SIGSEGV || (instruction & page_mask) == (page & page_mask)) return fault;
  unsigned char code[6] = {};
  std::memcpy(code, reinterpret_cast<const void*>(instruction), 1);
  std::memcpy(code + 1, reinterpret_cast<const void*>(instruction + 1),
              InstructionLength(code[0]) - 1);
  Operand operand = Decode(context, code);
  if (operand.known && (operand.address & page_mask) == (page & page_mask)) {
    fault.write = operand.write;
    fault.data_address = operand.address;
  }
  return fault;
}

}  // namespace platform
