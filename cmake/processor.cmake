# Everything that differs by processor is chosen here, once, from
# CMAKE_SYSTEM_PROCESSOR, as the top CMakeLists.txt chooses the system; the
# folders' CMakeLists only name files by the variables set here. Files that
# differ by processor sit side by side, as the system's do: foo_x87.cc and
# foo_soft.cc, foo_<FAULT_CONTEXT>.cc and so on.
#
# One row per processor; the first row whose pattern matches
# CMAKE_SYSTEM_PROCESSOR is taken (arm64 before arm, mips64 before mips,
# ppc64 before ppc). Each column sets the variable of its name:
#
#   PROCESSOR      the processor's name, which the end-to-end tests see too
#   EXTENDED       console::Extended: x87, the x87 unit's long double
#                  (console/extended_is_x87.h, floating_point_x87.cc), or soft,
#                  the layer's own class (extended_is_soft.h, floating_point_soft.cc)
#   FAULT_CONTEXT  console/fault_context_<>.cc: the fault's details read from
#                  the processor's signal context (both x86 widths share one
#                  file, and both MIPS widths, whose contexts name their
#                  registers alike)
#   FAULT_DECODER  console/fault_context_<>_test.cc: the tests of a decoder
#                  that reads the faulting instruction itself; - where the
#                  kernel says what the fault was (32- and 64-bit POWER share
#                  one decoder)
#   SIGNAL_RETURN  baseconvert/signal_return_<>.cc: the return path of the
#                  handlers of the signals that the C library keeps
#   KERNEL_ACTION  baseconvert/<>: the kernel's own sigaction, in the common
#                  layout or the processor's own (MIPS; RISC-V and PA-RISC
#                  without a return path; SPARC with it as an argument)
#   SCAN_PATH      the comment scan's classes of a block: from SSE2 (sse2)
#                  or NEON (neon) where every processor of the kind has it,
#                  from 64-bit words (words) elsewhere
#
# The Linux files (fault contexts, signal returns, kernel actions) are not
# built on Windows, whose rows name them all the same.
function(processor name pattern extended fault_context fault_decoder signal_return
         kernel_action scan_path)
  if(PROCESSOR OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "${pattern}")
    return()
  endif()
  if(fault_decoder STREQUAL "-")
    set(fault_decoder "")
  endif()
  set(PROCESSOR ${name} PARENT_SCOPE)
  set(EXTENDED ${extended} PARENT_SCOPE)
  set(FAULT_CONTEXT ${fault_context} PARENT_SCOPE)
  set(FAULT_DECODER "${fault_decoder}" PARENT_SCOPE)
  set(SIGNAL_RETURN ${signal_return} PARENT_SCOPE)
  set(KERNEL_ACTION ${kernel_action} PARENT_SCOPE)
  set(SCAN_PATH ${scan_path} PARENT_SCOPE)
endfunction()

set(PROCESSOR "")
#         PROCESSOR CMAKE_SYSTEM_PROCESSOR   EXTENDED FAULT_CONTEXT FAULT_DECODER SIGNAL_RETURN KERNEL_ACTION                    SCAN_PATH
processor(x86_64  "^(x86_64|AMD64|amd64)$"  x87      x86           -             x86_64        kernel_action.h                  sse2)
processor(i386    "^(i[3-6]86|x86)$"        x87      x86           -             i386          kernel_action.h                  words)
processor(arm64   "^(aarch64|arm64|ARM64)$" soft     arm64         arm64         arm64         kernel_action.h                  neon)
processor(s390x   "^s390x$"                 soft     s390x         s390x         s390x         kernel_action.h                  words)
processor(arm     "^arm"                    soft     arm           arm           arm           kernel_action.h                  words)
processor(mips64  "^mips64"                 soft     mips          mips          mips          kernel_action_mips.h             words)
processor(mips    "^mips"                   soft     mips          mips          mips          kernel_action_mips.h             words)
processor(ppc64   "^(ppc64|powerpc64)"      soft     ppc64         power         ppc64         kernel_action.h                  words)
processor(ppc     "^(ppc|powerpc)$"         soft     ppc           power         ppc           kernel_action.h                  words)
processor(riscv64 "^riscv64$"               soft     riscv64       riscv64       riscv64       kernel_action_without_restorer.h words)
processor(hppa    "^(parisc|hppa)"          soft     hppa          hppa          hppa          kernel_action_without_restorer.h words)
processor(m68k    "^m68k$"                  soft     m68k          m68k          m68k          kernel_action.h                  words)
processor(sparc64 "^sparc64$"               soft     sparc64       sparc64       sparc64       kernel_action_sparc64.h          words)
if(NOT PROCESSOR)
  message(FATAL_ERROR "No build for the processor ${CMAKE_SYSTEM_PROCESSOR}")
endif()
