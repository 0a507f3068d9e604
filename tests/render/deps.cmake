set(TEST_DEPS np_render)
