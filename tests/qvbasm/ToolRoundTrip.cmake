# Runs bin/qvbasm: assemble, disassemble, assemble again; both code files must be equal.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/game.txt [=[
.key 0x5EED
.main main
.message "こんにちは、世界"
.struct Counter constructor=Counter@0
  .member int value
.end
.global struct g_counter struct=Counter
.global string g_name = "名前"
.library Tamsel
  .hllfunc void SP_SetPos (int nSP, int nX, int nY)
.end
.function void Counter@0
  SH_MEM_ASSIGN_IMM 0, 1
  RETURN
.end
.function int main
  .local int i
  SH_LOCALASSIGN 0, 0
loop:
  PUSH 1
  PUSH 2
  PUSH 3
  CALLHLL Tamsel, SP_SetPos
  MSG "こんにちは、世界"
  CALLSYS system.Peek
  SH_LOCALINC 0
  SH_IF_LOC_LT_IMM 0, 10, loop
  PUSH 0
  RETURN
.end
]=])

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}): ${errors}")
  endif()
endfunction()

run(${QVBASM} assemble ${WORK}/game.txt -o ${WORK}/first.qvb -d ${WORK}/debug.qzd)
run(${QVBASM} disassemble ${WORK}/first.qvb -o ${WORK}/listing.txt)
run(${QVBASM} assemble ${WORK}/listing.txt -o ${WORK}/second.qvb)
file(SHA256 ${WORK}/first.qvb first)
file(SHA256 ${WORK}/second.qvb second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "assembling the disassembly gave other bytes")
endif()
file(SIZE ${WORK}/debug.qzd debugSize)
if(NOT debugSize EQUAL 16)
  message(FATAL_ERROR "debug.qzd holds ${debugSize} bytes")
endif()
execute_process(COMMAND ${QVBASM} disassemble ${WORK}/debug.qzd RESULT_VARIABLE refused OUTPUT_QUIET ERROR_QUIET)
if(refused EQUAL 0)
  message(FATAL_ERROR "a debug file was taken for a code file")
endif()

# A write that fails part way (here: no file may grow at all) leaves the old file whole.
execute_process(COMMAND sh -c "trap '' XFSZ; ulimit -f 0; exec \"$0\" assemble \"$1\" -o \"$2\""
                        ${QVBASM} ${WORK}/game.txt ${WORK}/first.qvb
                RESULT_VARIABLE failedWrite OUTPUT_QUIET ERROR_QUIET)
if(failedWrite EQUAL 0)
  message(FATAL_ERROR "a write that could not be done was reported as done")
endif()
file(SHA256 ${WORK}/first.qvb afterFailedWrite)
if(NOT afterFailedWrite STREQUAL first)
  message(FATAL_ERROR "a failed write damaged the old code file")
endif()
file(GLOB leftovers ${WORK}/*)
list(LENGTH leftovers leftoverCount)
if(NOT leftoverCount EQUAL 5)
  message(FATAL_ERROR "a failed write left files behind: ${leftovers}")
endif()
