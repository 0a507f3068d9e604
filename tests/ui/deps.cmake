set(TEST_DEPS np_ui)
