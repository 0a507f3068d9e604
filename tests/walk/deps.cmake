set(TEST_DEPS np_core)
