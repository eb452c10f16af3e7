cmake_minimum_required(VERSION 3.16)
# Runs a part of a Qt Test program: the test functions FUNCTIONS names (the program fails
# on a name it does not have), or every one EXCEPT those (both comma-separated), as the
# program itself lists them. With INPUT, the program is the Qt Quick Test runner and
# INPUT its test file; its functions are named with their test case, as in
# Keyboard::test_sidebarFromTheKeyboard.
# usage: cmake -DPROGRAM=<program> [-DINPUT=<file.qml>] -DFUNCTIONS=a,b | -DEXCEPT=a,b -P runfunctions.cmake
set(input)
if(DEFINED INPUT)
  set(input -input "${INPUT}")
endif()
if(DEFINED FUNCTIONS)
  # The program itself fails on a name it does not have.
  string(REPLACE "," ";" chosen "${FUNCTIONS}")
else()
  # (The view test runner lists them on its error output.)
  execute_process(COMMAND "${PROGRAM}" ${input} -functions OUTPUT_VARIABLE listing ERROR_VARIABLE listingErrors
                  RESULT_VARIABLE listed)
  if(NOT listed EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} -functions failed: ${listed}")
  endif()
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_:]*\\(\\)" all "${listing}\n${listingErrors}")
  string(REPLACE "()" "" all "${all}")
  string(REPLACE "," ";" except "${EXCEPT}")
  set(chosen ${all})
  list(REMOVE_ITEM chosen ${except})
endif()
if(NOT chosen)
  message(FATAL_ERROR "no test function of ${PROGRAM} is left to run")
endif()
execute_process(COMMAND "${PROGRAM}" ${input} ${chosen} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ${chosen}: ${result}")
endif()
