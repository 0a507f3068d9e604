set(TEST_DEPS np_prefs)
