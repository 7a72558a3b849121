# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the files of the package carry the
# time of the commit they were built from, so that the same commit gives the same package.
# A SOURCE_DATE_EPOCH already set, by a distribution's build for one, is kept.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_program(ADDRESSBOOK_GIT git)
  if(ADDRESSBOOK_GIT)
    execute_process(
      # Only the time is read, so a tree owned by another user is no risk here.
      COMMAND ${ADDRESSBOOK_GIT} -c safe.directory=* -C "${CPACK_ADDRESSBOOK_SOURCE_DIR}" log -1
              --format=%ct
      OUTPUT_VARIABLE commit_time
      OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE status
      ERROR_QUIET)
    if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
  endif()
endif()
