// The web page's touch message: what is accepted, what is skipped and what is rejected whole.
#include <gtest/gtest.h>

#include "engine/input/touch_message.hpp"

namespace np {
namespace {

// One bad entry does not spoil the message: parsing succeeds, keeps the good entries in their
// order and names each skipped one. The number in an error is the entry's position in the list,
// counted from 0, not its id, so the entry with id 8 is reported as touch 7.
TEST(TouchMessageTest, ReadsGoodTouchesAndNamesEveryBadOne) {
  TouchMessage message;
  std::string error;
  std::vector<std::string> skipped;
  ASSERT_TRUE(TouchMessage::Parse(R"({"touches":[{"id":3,"x":812.5,"y":240,"phase":"Moved"},
                                                 7,
                                                 {"id":"two","x":1,"y":2,"phase":"Began"},
                                                 {"id":-1,"x":1,"y":2,"phase":"Began"},
                                                 {"id":4,"x":1e300,"y":2,"phase":"Began"},
                                                 {"id":5,"x":1,"phase":"Began"},
                                                 {"id":6,"x":1,"y":2},
                                                 {"id":8,"x":1,"y":2,"phase":"Wiggle"},
                                                 {"id":9,"x":0,"y":-4.5,"phase":"Stationary"}]})",
                                  message, error, skipped))
      << error;
  // The kept touches close up, so the ninth entry lands at index 1. Its negative y shows that
  // positions outside the screen are accepted.
  ASSERT_EQ(message.touches.size(), 2u);
  EXPECT_EQ(message.touches[0].id, 3);
  EXPECT_FLOAT_EQ(message.touches[0].x, 812.5f);
  EXPECT_FLOAT_EQ(message.touches[0].y, 240.0f);
  EXPECT_EQ(message.touches[0].phase, "Moved");
  EXPECT_EQ(message.touches[1].id, 9);
  EXPECT_FLOAT_EQ(message.touches[1].y, -4.5f);
  // The value 1e300 is finite as a double but far beyond the range of a float, so it gets the same
  // error as a missing coordinate.
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "touch 1: not an object",
                         "touch 2: \"id\" is not an integer",
                         "touch 3: \"id\" -1 is out of range",
                         "touch 4: \"x\" and \"y\" must be finite pixel positions",
                         "touch 5: \"x\" and \"y\" must be finite pixel positions",
                         "touch 6: \"phase\" is not a text",
                         "touch 7: unknown phase \"Wiggle\"",
                     }));
}

// Three kinds of message are refused whole: text that is not JSON, including an empty one; JSON
// that is not an object; and an object without a list under "touches". An empty message and a
// truncated one share the same error.
TEST(TouchMessageTest, RejectsAMessageThatIsNotATouchList) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "not valid JSON"},
      {"{\"touches\":[", "not valid JSON"},
      {"[1, 2]", "expected an object with a \"touches\" list"},
      {R"({"touches": 5})", "expected an object with a \"touches\" list"},
      {R"({"fingers": []})", "expected an object with a \"touches\" list"},
  };
  for (const auto& c : cases) {
    TouchMessage message;
    message.touches.push_back({});  // a previous message's touches never leak into a rejected one
    std::string error;
    std::vector<std::string> skipped;
    EXPECT_FALSE(TouchMessage::Parse(c.text, message, error, skipped)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(message.touches.empty()) << c.text;
  }
}

}  // namespace
}  // namespace np
