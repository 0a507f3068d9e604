// Routes: the order of the points, the look-around flag, points that become available later or
// are taken away, and the two controllers' first-available index.
#include <gtest/gtest.h>

#include <sstream>

#include "enemies/patrol.hpp"
#include "support/game_test.hpp"

namespace nightpaw {
namespace {

class RouteTest : public test::GameTest {
 protected:
  // Five points; `available` holds one character per point ('1' available, '0' not).
  CatEnemyPatrolPointController* Route(const std::string& controller, const std::string& available) {
    std::ostringstream s;
    s << R"({"objects": [{"name": "Route", "components": [{"type": ")" << controller << R"(", "_patrolPoints": [)";
    for (size_t i = 0; i < available.size(); ++i) s << (i ? ", " : "") << "\"@p" << i << ":PatrolPoint\"";
    s << "]}], \"children\": [";
    for (size_t i = 0; i < available.size(); ++i)
      s << (i ? ", " : "") << R"({"name": "P)" << i << R"(", "id": "p)" << i << R"(", "position": [)" << i
        << R"(, 0, 0], "components": [{"type": "PatrolPoint", "_pointIsAvailable": )"
        << (available[i] == '1' ? "true" : "false") << "}]}";
    s << "]}]}";
    if (!LoadScene(s.str())) return nullptr;
    world.Step();  // the first frame finds the last available point
    return Find<CatEnemyPatrolPointController>("Route");
  }
  PatrolPoint* Point(int i) { return Find<PatrolPoint>("Route/P" + std::to_string(i)); }
  // The next `n` steps as "index" or "index*" (the point asks for a look-around).
  std::string Steps(CatEnemyPatrolPointController& route, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) {
      PatrolPoint* p = route.GetNextPatrolPoint();
      int index = -1;
      for (int i = 0; i < static_cast<int>(route._patrolPoints.size()); ++i)
        if (route._patrolPoints[static_cast<size_t>(i)].Get() == p) index = i;
      out += (k ? " " : "") + std::to_string(index) + (route.IsFirstOrLastCurrentPointInPath() ? "*" : "");
    }
    return out;
  }
};

struct RouteCase {
  const char* controller;
  const char* available;
  const char* steps;
};

TEST_F(RouteTest, StepsOverAvailablePointsAndLooksAroundAtTheEnds) {
  const RouteCase cases[] = {
      // Index 0 asks for a look-around only at the very start, not when the route wraps to it.
      {"CatEnemyPatrolPointController", "11111", "0* 1 2 3 4* 0 1 2 3 4* 0"},
      {"CatEnemyPatrolPointController", "11011", "0* 1 3 4* 0 1 3 4* 0"},
      // The base goes back to point 0 even when it is unavailable; the other to the lowest one.
      {"CatEnemyPatrolPointController", "01111", "1 2 3 4* 0 1 2 3 4* 0"},
      {"PatrolByFirstAvailablePointController", "01111", "1 2 3 4* 1 2 3 4* 1"},
      {"PatrolByFirstAvailablePointController", "00101", "2 4* 2 4* 2"},
      // Nothing available: the first-available index again and again.
      {"CatEnemyPatrolPointController", "00000", "0* 0* 0* 0*"},
      {"PatrolByFirstAvailablePointController", "00000", "0* 0* 0* 0*"},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(std::string(c.controller) + " " + c.available);
    auto* route = Route(c.controller, c.available);
    ASSERT_NE(route, nullptr);
    const int n = static_cast<int>(std::count(c.steps, c.steps + std::strlen(c.steps), ' ')) + 1;
    EXPECT_EQ(Steps(*route, n), c.steps);
  }
}

TEST_F(RouteTest, APointThatBecomesAvailableIsVisitedNextRoundAndAboveTheLastOneBecomesTheEnd) {
  auto* route = Route("CatEnemyPatrolPointController", "11010");
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(Steps(*route, 4), "0* 1 3* 0*");
  Point(2)->SetEnabled(true);  // an activator
  Point(4)->SetEnabled(true);
  EXPECT_TRUE(Point(2)->PointIsAvailable());
  EXPECT_EQ(Steps(*route, 5), "1 2 3* 4* 0") << "the old end still counts until the new one is reached";
  EXPECT_EQ(route->LastAvailablePoint(), 4);
}

TEST_F(RouteTest, ATakenAwayLastPointLowersTheEndOfTheRoute) {
  auto* route = Route("CatEnemyPatrolPointController", "11111");
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(Steps(*route, 6), "0* 1 2 3 4* 0");
  Point(4)->DisablePoint();
  EXPECT_FALSE(Point(4)->PointIsAvailable());
  EXPECT_EQ(Steps(*route, 4), "1 2 3* 0*") << "point 3 is the end now, so the cat still looks around";
  EXPECT_EQ(route->LastAvailablePoint(), 3);
}

TEST_F(RouteTest, AnEmptyRouteAnswersNoPoint) {
  ASSERT_TRUE(LoadScene(R"({"objects": [{"name": "Route", "components": [{"type": "CatEnemyPatrolPointController"}]}]})"));
  world.Step();
  auto* route = Find<CatEnemyPatrolPointController>("Route");
  EXPECT_EQ(route->GetNextPatrolPoint(), nullptr);
  EXPECT_EQ(route->GetSpawnPatrolPoint(), nullptr);
}

}  // namespace
}  // namespace nightpaw
