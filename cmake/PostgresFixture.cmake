# The private PostgreSQL server of the test suite as a CTest fixture.
#
# integrador_postgres_tests(<test-program>...)
# The tests of these programs whose name contains "postgres" (or "Postgres",
# "POSTGRES")
# run in entries of their own (cmake/Integrador.cmake) that need the fixture
# "postgres_server" (scripts/pg-test-server start/stop) and get
# PG_TEST_ENV=<build>/pg-test/env, the file the server's settings are in.
#
# integrador_postgres_test(<test>...)
# The same for tests added by name in the current folder (add_test).
#
# _integrador_postgres_fixture(): the fixture alone, for a folder that marks
# discovered tests itself.

function(_integrador_postgres_fixture)
  get_property(_done GLOBAL PROPERTY INTEGRADOR_POSTGRES_FIXTURE)
  if(_done)
    return()
  endif()
  set_property(GLOBAL PROPERTY INTEGRADOR_POSTGRES_FIXTURE ON)
  set(_script "${PROJECT_SOURCE_DIR}/scripts/pg-test-server")
  add_test(NAME postgres.server.start COMMAND "${_script}" start "${CMAKE_BINARY_DIR}")
  add_test(NAME postgres.server.stop COMMAND "${_script}" stop "${CMAKE_BINARY_DIR}")
  set_tests_properties(postgres.server.start PROPERTIES
    FIXTURES_SETUP postgres_server LABELS "postgres" TIMEOUT 180)
  set_tests_properties(postgres.server.stop PROPERTIES
    FIXTURES_CLEANUP postgres_server LABELS "postgres" TIMEOUT 120)
endfunction()

function(integrador_postgres_tests)
  _integrador_postgres_fixture()
  foreach(_program IN LISTS ARGN)
    if(TARGET ${_program})
      set_target_properties(${_program} PROPERTIES INTEGRADOR_POSTGRES ON)
    endif()
  endforeach()
endfunction()

function(integrador_postgres_test)
  _integrador_postgres_fixture()
  set_tests_properties(${ARGN} PROPERTIES
    FIXTURES_REQUIRED postgres_server
    ENVIRONMENT "PG_TEST_ENV=${CMAKE_BINARY_DIR}/pg-test/env")
endfunction()
