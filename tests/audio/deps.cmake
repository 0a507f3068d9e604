set(TEST_DEPS np_audio)
