// The virtual registry that on-screen controls write and mobile-mode readers read.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

using namespace engine;

namespace {

// Virtual values follow the same two steps as device input: a Set call records, and the next Frame
// lets readers see it.
class VirtualInputTest : public ::testing::Test {
protected:
  void SetUp() override {
    Engine::Reset();
    Input::Reset();
  }
  static void Frame() { Engine::Frame(1.0f / 60.0f); }
};

TEST_F(VirtualInputTest, ButtonsGoDownAndUpForOneFrameEach) {
  EXPECT_FALSE(VirtualInput::ButtonExists("X"));
  // The first Set call creates the button, so ButtonExists is true at once while its state waits
  // for the frame.
  VirtualInput::SetButtonDown("X");
  EXPECT_TRUE(VirtualInput::ButtonExists("X"));
  EXPECT_FALSE(VirtualInput::GetButton("X"));  // published with the next frame's input
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonDown("X"));
  EXPECT_TRUE(VirtualInput::GetButton("X"));
  VirtualInput::SetButtonDown("X");  // already held: no second press
  Frame();
  EXPECT_FALSE(VirtualInput::GetButtonDown("X"));
  EXPECT_TRUE(VirtualInput::GetButton("X"));
  VirtualInput::SetButtonUp("X");
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonUp("X"));
  EXPECT_FALSE(VirtualInput::GetButton("X"));
  Frame();
  EXPECT_FALSE(VirtualInput::GetButtonUp("X"));
}

TEST_F(VirtualInputTest, APressAndReleaseWithinOneFrameIsStillSeen) {
  // The two edges are recorded separately, so the final up state does not erase the press.
  VirtualInput::SetButtonDown("B");
  VirtualInput::SetButtonUp("B");
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonDown("B"));
  EXPECT_TRUE(VirtualInput::GetButtonUp("B"));
  EXPECT_FALSE(VirtualInput::GetButton("B"));
}

TEST_F(VirtualInputTest, AxesHoldTheirLastValueAndUnknownNamesReadZero) {
  VirtualInput::SetAxis("Horizontal", 0.5f);
  // Values are returned as set, without clamping to -1..1.
  VirtualInput::SetAxis("Mouse X", -2.0f);
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(VirtualInput::GetAxisRaw("Mouse X"), -2.0f);
  // Nothing is set before this frame: an axis keeps its value until it is overwritten, so a
  // control has to write zero on release.
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
  VirtualInput::SetAxisZero("Horizontal");
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(VirtualInput::GetAxis("Vertical"), 0.0f);
  // Reading Vertical above returned 0 without registering it.
  EXPECT_FALSE(VirtualInput::AxisExists("Vertical"));
  EXPECT_FALSE(VirtualInput::GetButton("Y"));
  // The registry is separate from the device map.
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
}

}  // namespace
