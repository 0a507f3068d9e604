set(TEST_DEPS np_animation)
