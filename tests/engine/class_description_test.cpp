// Named operations as a class describes them: member functions and callables alike, each with the
// argument it takes and the result it gives, called the way buttons, delayed calls and scenarios do.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/class_info.h"

namespace {

// Each operation that returns nothing leaves its mark in last, so the test can see which one ran
// and what argument reached it. Half and Length return a value and leave last alone.
class Operations : public engine::Behaviour {
  KORVALEN_BEHAVIOUR_BODY(Operations)
 public:
  std::string last;
  void Ping() { last = "ping"; }
  void SetInt(int v) { last = "int " + std::to_string(v); }
  void SetFloat(float v) { last = "float " + std::to_string(v); }
  void SetText(std::string v) { last = "text " + v; }
  float Half(float v) { return v / 2; }
  float Length() const { return float(last.size()); }
};
// Covers the forms an operation can take: member functions, const or not, and callables that get
// the object first and then at most one argument. The argument kind follows from the signature, so
// it is not stated here.
void Operations::describe(engine::ClassDescription<Operations>& d) {
  d.op("Ping", &Operations::Ping)
      .op("SetInt", &Operations::SetInt)
      .op("SetFloat", &Operations::SetFloat)
      .op("SetText", &Operations::SetText)
      .op("Half", &Operations::Half)
      .op("Length", &Operations::Length);
  // k is captured by value because the callables run long after the loop has ended. A reference
  // would be left dangling.
  for (int k = 1; k <= 3; ++k)
    d.op("Pick" + std::to_string(k), [k](Operations& o) { o.last = "pick " + std::to_string(k); });
  d.op("Add", [](Operations& o, int v) { o.last += "+" + std::to_string(v); })
      .op("Append", [](Operations& o, const std::string& v) { o.last += v; })
      .op("Twice", [](Operations&, float v) { return v * 2; });
}
// Makes the class known to the registry by name, which is how the test below looks it up.
KORVALEN_REGISTER(Operations);

TEST(ClassDescription, OperationsFromMembersAndCallablesTakeTheirArgumentAndGiveTheirResult) {
  using engine::ArgKind;
  // An empty result stands for an operation that returns nothing, which is different from one that
  // returns 0.
  struct Case {
    const char* name;
    ArgKind arg;
    engine::OperationArg given;
    std::string lastBefore;
    std::string lastAfter;
    std::optional<float> result;
  };
  // std::to_string writes a float with six decimals, hence "float 0.500000". Add starts from "a"
  // and appends "+2", which shows that the call works on the object's present state.
  const std::vector<Case> cases = {
      {"Ping", ArgKind::None, {}, "", "ping", std::nullopt},
      {"SetInt", ArgKind::Int, 7, "", "int 7", std::nullopt},
      {"SetFloat", ArgKind::Float, 0.5f, "", "float 0.500000", std::nullopt},
      {"SetText", ArgKind::String, std::string("hi"), "", "text hi", std::nullopt},
      {"Half", ArgKind::Float, 3.0f, "x", "x", 1.5f},
      {"Length", ArgKind::None, {}, "four", "four", 4.0f},
      {"Pick1", ArgKind::None, {}, "", "pick 1", std::nullopt},
      {"Pick3", ArgKind::None, {}, "", "pick 3", std::nullopt},
      {"Add", ArgKind::Int, 2, "a", "a+2", std::nullopt},
      {"Append", ArgKind::String, std::string("bc"), "a", "abc", std::nullopt},
      {"Twice", ArgKind::Float, 2.5f, "", "", 5.0f},
  };
  const engine::ClassInfo* info = engine::ClassRegistry::instance().find("Operations");
  ASSERT_NE(info, nullptr);
  // The object is made directly, without a scene or a carrier, so these operations may use nothing
  // but their own members.
  Operations o;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::OperationInfo* op = info->operation(c.name);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, c.arg);
    // last is set afresh for each row, so no row depends on what the one before it left behind.
    o.last = c.lastBefore;
    EXPECT_EQ(op->call(o, c.given), c.result);
    EXPECT_EQ(o.last, c.lastAfter);
  }
  // Pick4 is one past the loop's end: an unknown name must give null, not a neighbouring
  // operation.
  EXPECT_EQ(info->operation("Pick4"), nullptr);
  EXPECT_EQ(info->operationIndex("Pick2"), info->operationIndex("Pick1") + 1) << "registered in order";
}

// Scene files and buttons name the showroom's operations one by one: the loop that registers them
// must give exactly those names.
TEST(ClassDescription, TheShowroomOffersBuyAndSelectForEveryDragon) {
  const engine::ClassInfo* info = engine::ClassRegistry::instance().find("CameraClass");
  ASSERT_NE(info, nullptr);
  // The plain "select" is an operation of its own beside the numbered ones.
  EXPECT_NE(info->operation("select"), nullptr);
  for (int k = 1; k <= 19; ++k) {
    EXPECT_NE(info->operation("Buy" + std::to_string(k)), nullptr) << k;
    EXPECT_NE(info->operation("select" + std::to_string(k)), nullptr) << k;
  }
  // The names just outside 1 to 19 must be missing, which catches a loop that starts or ends one
  // step off.
  for (const char* absent : {"Buy0", "Buy20", "select0", "select20"})
    EXPECT_EQ(info->operation(absent), nullptr) << absent;
}

}  // namespace
