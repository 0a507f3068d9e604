set(TEST_DEPS np_prefs)
# The tests write damaged store files by hand.
set(TEST_LIBS nlohmann_json::nlohmann_json)
