# Read by ctest after the discovered tests are defined (see CMakeLists.txt). Keep the
# variables in step with tests/support/TestEnvironmentTest.cpp, which checks that they arrive.
set_tests_properties(${quorl_tests_TESTS} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ALSOFT_DRIVERS=null;ALSOFT_LOGLEVEL=0"
    TIMEOUT 120)
