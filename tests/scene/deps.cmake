set(TEST_DEPS np_scene)
