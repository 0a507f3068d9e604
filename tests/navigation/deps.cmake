set(TEST_DEPS np_navigation)
