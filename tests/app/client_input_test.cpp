/*
 * Feeds hand-made SDL events to an InputMapper and checks the input frame that comes out, then
 * takes a PointerMode through menus, pauses and adverts. An event goes through Handle, which may
 * return a client command, and the frame is read from Input::Current once Apply has been given the
 * frame time. For the pointer, the menu and advert states are passed in as arguments, while the
 * pause is set through the shared TimePause. Frame and pause outlast a test's local objects, so
 * both fixtures reset them before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/client/input_mapper.h"
#include "app/client/pointer_mode.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "framework/input.h"
#include "framework/pause.h"

namespace app::client {
namespace {

using framework::Input;

// Only the scancode is filled in, which in SDL names the physical key and not the letter on it, so
// the mapping has to work from key positions. A held key's auto-repeat is another SDL_KEYDOWN with
// repeat set.
SDL_Event Key(SDL_Scancode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// Gives relative motion only, in SDL's sense: positive dx is to the right, positive dy is down the
// screen.
SDL_Event Motion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}
SDL_Event LeftButton(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}
SDL_Event Wheel(int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  return e;
}
// SDL sticks run from -32768 to 32767, with a push away from the player at the negative end of Y;
// triggers start at 0. The cast keeps 16 bits, so value must fit that range.
SDL_Event Stick(SDL_GameControllerAxis axis, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = Uint8(axis);
  e.caxis.value = Sint16(value);
  return e;
}
SDL_Event PadButton(SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = Uint8(button);
  return e;
}
SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// One row of the table: events handled in order by a fresh mapper, and the frame expected after a
// single Apply. lookMode goes with each event, so a whole row is either in look mode or out of it.
struct MappingCase {
  const char* what;
  std::vector<SDL_Event> events;
  bool lookMode;
  glm::vec2 move;
  glm::vec2 look;  // pixels this frame
  bool fire;
  bool jump, reload, nextWeapon;
  // The default lets rows that ask for no command leave this out.
  ClientCommand lastCommand = ClientCommand::None;
};

// The world member is built before SetUp runs and destroyed after TearDown, so both resets happen
// while the world exists.
class InputMapping : public ::testing::Test {
 protected:
  engine::World world;  // owns the input frame
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

// The stick rows pin down the default dead zone: 0.6 of full travel has to give 0.5, which fits a
// zone of 0.2 with the rest stretched back to 0..1, since (0.6 - 0.2) / 0.8 = 0.5. A value of 5000
// is about 0.15 of full travel and stays inside the zone.
TEST_F(InputMapping, EventsReachTheInputServiceAsAPersonMeantThem) {
  // Each part of a diagonal of length 1, about 0.707: W and D together give (1, 1), which is 1.414
  // long and has to be shortened.
  const float d = std::sqrt(0.5f);
  // In the mouse row the two motions add up within the frame: 12 + 3 = 15 to the right and 5 - 1 =
  // 4 up.
  const MappingCase cases[] = {
      {"W walks forward", {Key(SDL_SCANCODE_W, true)}, true, {0, 1}, {0, 0}, false, false, false, false},
      {"S and the left arrow: back and left",
       {Key(SDL_SCANCODE_S, true), Key(SDL_SCANCODE_LEFT, true)},
       true,
       {-d, -d},
       {0, 0},
       false,
       false,
       false,
       false},
      {"W and D: diagonal at walking speed, not faster",
       {Key(SDL_SCANCODE_W, true), Key(SDL_SCANCODE_D, true)},
       true,
       {d, d},
       {0, 0},
       false,
       false,
       false,
       false},
      {"forward and back cancel",
       {Key(SDL_SCANCODE_UP, true), Key(SDL_SCANCODE_DOWN, true)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"a released key stops",
       {Key(SDL_SCANCODE_D, true), Key(SDL_SCANCODE_D, false)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"mouse motion looks; SDL's y grows downwards, a look up is positive",
       {Motion(12, -5), Motion(3, 1)},
       true,
       {0, 0},
       {15, 4},
       false,
       false,
       false,
       false},
      {"with the pointer free, motion belongs to the interface",
       {Motion(12, -5)},
       false,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"the left button fires in look mode",
       {LeftButton(true)},
       true,
       {0, 0},
       {0, 0},
       true,
       false,
       false,
       false},
      {"and stops on release",
       {LeftButton(true), LeftButton(false)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"a click with the pointer free does not fire",
       {LeftButton(true)},
       false,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"Space jumps, R reloads, Q changes weapon",
       {Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_R, true), Key(SDL_SCANCODE_Q, true)},
       true,
       {0, 0},
       {0, 0},
       false,
       true,
       true,
       true},
      {"a key's auto-repeat presses nothing",
       {Key(SDL_SCANCODE_R, true, true)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"the wheel changes weapon", {Wheel(-1)}, true, {0, 0}, {0, 0}, false, false, false, true},
      {"Escape asks for the pause menu",
       {Key(SDL_SCANCODE_ESCAPE, true)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false,
       ClientCommand::ToggleLook},
      {"F11 asks for the fullscreen switch",
       {Key(SDL_SCANCODE_F11, true)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false,
       ClientCommand::ToggleFullscreen},
      {"the window's close quits",
       {Quit()},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false,
       ClientCommand::Quit},
      {"left stick pushed fully away walks forward",
       {Stick(SDL_CONTROLLER_AXIS_LEFTY, -32768)},
       true,
       {0, 1},
       {0, 0},
       false,
       false,
       false,
       false},
      {"a stick resting inside the dead zone moves nothing",
       {Stick(SDL_CONTROLLER_AXIS_LEFTX, 5000), Stick(SDL_CONTROLLER_AXIS_RIGHTY, -5000)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"half a push past the dead zone is a slow walk",
       {Stick(SDL_CONTROLLER_AXIS_LEFTX, int(0.6f * 32767))},
       true,
       {0.5f, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"stick and keys together stay at walking speed",
       {Key(SDL_SCANCODE_W, true), Stick(SDL_CONTROLLER_AXIS_LEFTY, -32768)},
       true,
       {0, 1},
       {0, 0},
       false,
       false,
       false,
       false},
      {"a trigger pulled past half fires",
       {Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)},
       true,
       {0, 0},
       {0, 0},
       true,
       false,
       false,
       false},
      {"a trigger barely touched does not",
       {Stick(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 8000)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"A jumps, X reloads, Y changes weapon",
       {PadButton(SDL_CONTROLLER_BUTTON_A), PadButton(SDL_CONTROLLER_BUTTON_X),
        PadButton(SDL_CONTROLLER_BUTTON_Y)},
       true,
       {0, 0},
       {0, 0},
       false,
       true,
       true,
       true},
      {"with the pointer free, Space, R and Q press nothing",
       {Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_R, true), Key(SDL_SCANCODE_Q, true)},
       false,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"nor do the pad's A, X and Y, or the wheel",
       {PadButton(SDL_CONTROLLER_BUTTON_A), PadButton(SDL_CONTROLLER_BUTTON_X),
        PadButton(SDL_CONTROLLER_BUTTON_Y), Wheel(1)},
       false,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"a trigger pulled with the pointer free does not fire",
       {Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000)},
       false,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false},
      {"Start still toggles with the pointer free",
       {PadButton(SDL_CONTROLLER_BUTTON_START)},
       false,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false,
       ClientCommand::ToggleLook},
      {"Start toggles look mode",
       {PadButton(SDL_CONTROLLER_BUTTON_START)},
       true,
       {0, 0},
       {0, 0},
       false,
       false,
       false,
       false,
       ClientCommand::ToggleLook},
  };
  for (const MappingCase& c : cases) {
    // SetUp runs once for the whole table, so each row clears the frame itself. The mapper is new
    // as well, because held keys and stick positions stay in it between events.
    Input::Reset();
    InputMapper mapper;
    ClientCommand last = ClientCommand::None;
    // Each event overwrites last, so only the final event's command is compared; a row that
    // expects a command must end with the event that causes it.
    for (const SDL_Event& e : c.events) last = mapper.Handle(e, c.lookMode);
    // Zero frame time is enough here: mouse motion counts in full pixels, while the right stick's
    // look grows with time and adds nothing.
    mapper.Apply(0.f);
    const framework::InputFrame& frame = Input::Current();
    EXPECT_NEAR(frame.move.x, c.move.x, 1e-4f) << c.what;
    EXPECT_NEAR(frame.move.y, c.move.y, 1e-4f) << c.what;
    EXPECT_FLOAT_EQ(frame.lookDelta.x, c.look.x) << c.what;
    EXPECT_FLOAT_EQ(frame.lookDelta.y, c.look.y) << c.what;
    EXPECT_EQ(frame.fireHeld, c.fire) << c.what;
    EXPECT_EQ(frame.jumpPressed, c.jump) << c.what;
    EXPECT_EQ(frame.reloadPressed, c.reload) << c.what;
    EXPECT_EQ(frame.nextWeaponPressed, c.nextWeapon) << c.what;
    EXPECT_EQ(last, c.lastCommand) << c.what;
  }
}

TEST_F(InputMapping, TheRightStickLooksAtItsSpeedForTheFrameTime) {
  // With no dead zone a full push counts as 1, so the look is speed times time: 600 * 0.5 = 300 on
  // each axis.
  InputMapper mapper(InputMapperDef{.stickDeadZone = 0.f, .stickLookSpeed = 600.f});
  mapper.Handle(Stick(SDL_CONTROLLER_AXIS_RIGHTX, 32767), true);
  mapper.Handle(Stick(SDL_CONTROLLER_AXIS_RIGHTY, -32767), true);  // pushed up: look up
  mapper.Apply(0.5f);
  EXPECT_NEAR(Input::Current().lookDelta.x, 300.f, 1e-2f);
  EXPECT_NEAR(Input::Current().lookDelta.y, 300.f, 1e-2f);
  // Ends the frame so that its 300 pixels are no longer in lookDelta. The stick is still pushed,
  // so the zero expected below comes from the zero frame time alone.
  Input::EndFrame();
  mapper.Apply(0.f);
  EXPECT_EQ(Input::Current().lookDelta, glm::vec2(0.f)) << "no time, no look";
}

TEST_F(InputMapping, ReleasingEverythingLetsGoOfKeysButtonsAndSticks) {
  InputMapper mapper;
  mapper.Handle(Key(SDL_SCANCODE_W, true), true);
  mapper.Handle(LeftButton(true), true);
  mapper.Handle(Stick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), true);
  mapper.Handle(Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767), true);
  // Asks the mapper itself, as no Apply has run yet. Without this check the test would also pass
  // if the presses had never been taken in.
  ASSERT_TRUE(mapper.FireHeld());
  mapper.ReleaseAll();
  mapper.Apply(0.1f);
  EXPECT_EQ(Input::Current().move, glm::vec2(0.f));
  EXPECT_FALSE(Input::Current().fireHeld);
  // A key still held down after focus came back only counts once it is pressed again.
  mapper.Handle(Key(SDL_SCANCODE_W, false), true);
  // The late key-up reaches a mapper that holds nothing, and must not count as a step backwards.
  mapper.Apply(0.1f);
  EXPECT_EQ(Input::Current().move, glm::vec2(0.f));
}

// PointerMode looks at the shared pause by itself, so a pause left on by one test would change
// what the next one sees.
class PointerModes : public ::testing::Test {
 protected:
  engine::World world;  // owns the clock and the pause
  void SetUp() override { framework::TimePause::SetPaused(false); }
  void TearDown() override { framework::TimePause::SetPaused(false); }
  PointerMode mode;
};

using Request = PointerMode::MenuRequest;

// Escape from play asks for the pause menu; the open menu frees the pointer; Escape asks it to close
// (a step: options back to pause, pause to play) and the closed menu hands back the mouse look.
TEST_F(PointerModes, EscapeOpensAndClosesThePauseMenuAndPlayGoesOnUnderTheLook) {
  // The argument says whether an advert is showing; with false the look can begin.
  mode.Resume(false);
  ASSERT_TRUE(mode.looking());
  EXPECT_EQ(mode.Escape({}), Request::Open);
  // Escape only returns a request, so the test plays the menu's part and reports it open.
  mode.Follow({.pauseMenuOpen = true});
  EXPECT_FALSE(mode.looking());
  framework::TimePause::SetPaused(true);  // the pause screen stops time
  // Time is stopped here too, yet Escape answers Close: a pause makes it answer None only while
  // the pause menu is not open.
  EXPECT_EQ(mode.Escape({.pauseMenuOpen = true}), Request::Close);
  mode.Follow({.pauseMenuOpen = true});  // options closed back to the pause screen
  EXPECT_FALSE(mode.looking());
  framework::TimePause::SetPaused(false);  // Resume
  // The last Follow saw the menu open, and this one sees it closed with time running; that change
  // is what brings the look back.
  mode.Follow({});
  EXPECT_TRUE(mode.looking());
  mode.Follow({});
  EXPECT_TRUE(mode.looking());
}

// The state passed in is empty throughout, so the pause alone tells the mode that another screen
// is up.
TEST_F(PointerModes, AScreenOfTheGameThatHoldsThePauseKeepsThePointerAndEscapeLeavesItAlone) {
  mode.Resume(false);
  framework::TimePause::SetPaused(true);  // the offer screen comes up
  mode.Follow({});
  EXPECT_FALSE(mode.looking());
  EXPECT_EQ(mode.Escape({}), Request::None) << "its own buttons close it";
  framework::TimePause::SetPaused(false);  // its close button
  // Time runs again, but no menu was open before, so there is no closing to react to and the
  // pointer stays free until Resume.
  mode.Follow({});
  EXPECT_FALSE(mode.looking()) << "only the pause menu's closing looks again";
  mode.Resume(false);  // a click on the arena
  EXPECT_TRUE(mode.looking());
}

TEST_F(PointerModes, NothingTakesThePointerWhileAnAdvertShows) {
  mode.Resume(false);
  mode.Follow({.advertShowing = true});
  EXPECT_FALSE(mode.looking());
  EXPECT_EQ(mode.Escape({.advertShowing = true}), Request::None);
  mode.Resume(true);
  EXPECT_FALSE(mode.looking()) << "its buttons need the pointer";
  mode.Resume(false);
  EXPECT_TRUE(mode.looking()) << "once it is gone, a click looks again";

  // The pause screen's advert: the menu closing under it does not grab the pointer.
  mode.Follow({.pauseMenuOpen = true});
  // The menu goes and the advert comes in the same step, so the closing falls while the look is
  // barred.
  mode.Follow({.advertShowing = true});
  EXPECT_FALSE(mode.looking());
  // That closing is not made up for later: with the advert gone too, the look still waits for a
  // Resume.
  mode.Follow({});
  EXPECT_FALSE(mode.looking());
}

}  // namespace
}  // namespace app::client
