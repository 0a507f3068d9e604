set(TEST_DEPS np_physics)
