# What qemu-user cannot do that a real kernel does: the test cases that a
# cross build under that emulator leaves out, each with its reason. This is
# the one table of them; docs/building.md shows it to readers.
#
#   emulator_limit(<DEBIAN_ARCHITECTURE> <Suite.Case pattern> <reason>)
#
# The pattern is GoogleTest's (`*` matches any text). A case left out here
# still runs in every other build.
set(EMULATOR_LIMITED_CASES "")
function(emulator_limit architecture pattern reason)
  if(CMAKE_CROSSCOMPILING_EMULATOR AND architecture STREQUAL "${DEBIAN_ARCHITECTURE}")
    set(EMULATOR_LIMITED_CASES ${EMULATOR_LIMITED_CASES} ${pattern} PARENT_SCOPE)
  endif()
endfunction()

# One line per limit, grouped by architecture.

# Every architecture that runs its tests under qemu-user.
emulator_limit("${DEBIAN_ARCHITECTURE}" "BaseconvertTerminalTest.ARefusedSwitchToRawModeIsTriedAgain"
  "qemu-user refuses a seccomp filter, by which the test makes the terminal refuse raw mode")
# The program ends by the default course of a SIGFPE or SIGILL sent from
# outside, raised again in its handler; qemu-user's emulated end by those
# two signals now and then comes out as SIGSEGV.
emulator_limit("${DEBIAN_ARCHITECTURE}" "Signals/OutsideSignalTest.EndsTheProgramAsTheSignalDoes/SIGFPE_*"
  "qemu-user now and then ends a program by SIGSEGV when a SIGFPE from another process reaches it in a blocked read on a loaded machine (seen on arm64, armel, armhf, s390x and riscv64, about 1 in 200 runs on two busy cores; never natively)")
emulator_limit("${DEBIAN_ARCHITECTURE}" "Signals/OutsideSignalTest.EndsTheProgramAsTheSignalDoes/SIGILL_*"
  "qemu-user now and then ends a program by SIGSEGV when a SIGILL from another process reaches it in a blocked read on a loaded machine (seen on riscv64, 5 of about 500 runs on two busy cores; never natively)")
# sparc64: qemu stops the whole program with its own report on the
# division-by-zero trap instead of raising SIGFPE, as the kernel does.
emulator_limit(sparc64 "Faults/FaultTest.EndsWithReportAndExitCodeOne/intdiv"
               "qemu-sparc64 aborts on the division-by-zero trap")
# sparc64: the EOF key and VMIN share one slot of the terminal's settings,
# which qemu fills with the host's VMIN when it converts them: Ctrl-D then
# ends no input.
emulator_limit(sparc64 "TerminalReadTest.CtrlDAtTheStartOfALineIsTheEnd"
               "qemu-sparc64 gives the EOF key the host's VMIN")
emulator_limit(sparc64 "ConsoleTest.TypedLinesEndInCrLfAndCtrlDEndsTheInput"
               "qemu-sparc64 gives the EOF key the host's VMIN")
emulator_limit(sparc64 "CommentmeterTest.EndOfTerminalInputEndsTheWait"
               "qemu-sparc64 gives the EOF key the host's VMIN")
