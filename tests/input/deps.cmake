set(TEST_DEPS np_input)
