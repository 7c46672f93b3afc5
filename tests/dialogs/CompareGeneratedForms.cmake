# Runs the dialogs' definition generator in a scratch folder and compares what it writes with the
# checked-in definitions. Arguments: PYTHON, FORMS (the resources/forms folder), WORK.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PYTHON}" "${FORMS}/generate_dialogs.py" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generate_dialogs.py failed: ${rc}")
endif()
foreach(form fmLockSetup fmLinkSel fmChNameList fmPhantomPotent)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/${form}.kdf" "${FORMS}/${form}.kdf" RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${form}.kdf differs from its generator's output: run generate_dialogs.py in resources/forms")
  endif()
endforeach()
