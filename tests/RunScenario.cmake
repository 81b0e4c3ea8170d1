# Runs one scenario script against a fresh data directory (in EMULATOR, when set, for a cross build), with the
# game's extra command-line switches in OPTIONS (a list) when given.
file(REMOVE_RECURSE ${DATA_DIR})
file(MAKE_DIRECTORY ${DATA_DIR})
execute_process(COMMAND ${EMULATOR} ${GAME} --headless --data-dir ${DATA_DIR} --script ${SCRIPT} --seed 1 ${OPTIONS} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed with exit code ${rc}")
endif()
