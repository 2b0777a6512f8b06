# Runs antlr on the expression grammar and shows its messages only when it fails.
# The grammar repeats the end-of-input token in every lexer mode on purpose; antlr
# warns about each repetition, which is expected.
execute_process(COMMAND ${TOOL} -CC -gt -newAST -k 2 -o ${OUT} ${GRAMMAR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "antlr failed:\n${out}${err}")
endif()
