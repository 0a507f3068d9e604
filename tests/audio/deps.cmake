set(TEST_DEPS np_audio np_physics)
