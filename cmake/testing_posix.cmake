# Each case is its own test, named <prefix><Suite>.<Case>: the prefix lets
# `ctest -R <program>` pick out one program's tests.
function(register_gtest target prefix)
  gtest_discover_tests(${target} TEST_PREFIX "${prefix}" TEST_FILTER "${GTEST_FILTER}"
                       DISCOVERY_TIMEOUT ${TEST_DISCOVERY_TIMEOUT})
endfunction()
