#include <zintar/effects/Splash.h>

#include <zintar/core/Config.h>
#include <zintar/core/GameManager.h>
#include <zintar/core/LogManager.h>
#include <zintar/effects/SplashZintar.h>
#include <zintar/objects/Animation.h>
#include <zintar/resources/Frame.h>
#include <zintar/resources/Sprite.h>
#include <zintar/world/WorldManager.h>

namespace zn {

namespace {

constexpr int LETTERING_WIDTH = 47;
constexpr int LETTERING_HEIGHT = 8;
// Steps the lettering slides before it stops and the figure appears.
constexpr int SLIDE_STEPS = 15;
// Countdown at which the lettering removes itself if nothing ended the splash.
constexpr int LETTERING_END = -75;
// Where the figure stops, relative to the lettering's centre.
constexpr float FIGURE_OFFSET_X = 24;
constexpr float FIGURE_OFFSET_Y = 1;
// Extra columns the lettering travels past the view's centre line.
constexpr float SLIDE_EXTRA = 11;

const std::vector<std::string> SLANTED_LETTERING = {
    "   _____   ___   _   _   _____     _     ____  ",
    "  /___  / /_ _/ / \\ / / /_   _/   / \\   /  _ \\ ",
    "    / /   / /  /  \\/ /   / /    / _ \\  / /_) ) ",
    "   / /    / /  / /\\  /   / /   / /_/ / /    /  ",
    " / /__   / /  / / \\ /   / /   /  _  / / /\\ \\   ",
    "/_____/ /___/ /_/  \\/   /_/   /_/ /_/ /_/ \\_\\  ",
    "  ,`',`',`',`',`',`',`',`',`',`',`',`',`',`',` ",
    "                                               ",
};

// Letters set close, so that the figure perched at the right finds the last
// columns free.
const std::vector<std::string> UPRIGHT_LETTERING = {
    "  _____  ___  _   _  _____    _    ____        ",
    " |___  ||_ _|| \\ | ||_   _|  / \\  |  _ \\       ",
    "    / /  | | |  \\| |  | |   / _ \\ | |_) )      ",
    "   / /   | | | |\\  |  | |  | |_| ||    /       ",
    "  / /__  | | | | \\ |  | |  |  _  || |\\ \\       ",
    " /_____||___||_|  \\|  |_|  |_| |_||_| \\_\\      ",
    " `'`'`'`'`'`'`'`'`'`'`'`'`'`'`'`'`'`'`'`'      ",
    "                                               ",
};

} // namespace

std::unique_ptr<Sprite> makeTextSprite(const std::vector<std::vector<std::string>> &frames,
                                       int width, int height, Color color, int slowdown,
                                       const std::string &label) {
  auto p_sprite = std::make_unique<Sprite>(static_cast<int>(frames.size()));
  p_sprite->setWidth(width);
  p_sprite->setHeight(height);
  p_sprite->setColor(color);
  p_sprite->setSlowdown(slowdown);
  for (const std::vector<std::string> &rows : frames) {
    std::string frame_str;
    for (int y = 0; y < height; y++) {
      std::string row = y < static_cast<int>(rows.size()) ? rows[y] : std::string();
      row.resize(static_cast<size_t>(width), ' ');
      frame_str += row;
    }
    p_sprite->addFrame(Frame(width, height, frame_str));
  }
  p_sprite->setLabel(label);
  return p_sprite;
}

std::unique_ptr<Sprite> makeSplashSprite() {
  return makeTextSprite({SLANTED_LETTERING, UPRIGHT_LETTERING}, LETTERING_WIDTH, LETTERING_HEIGHT,
                        GREEN, 1, "splash");
}

int splash() {
  LogManager &log = LogManager::getInstance();
  log.writeLog(10, "splash(): Started.");
  GameManager &game = GameManager::getInstance();
  if (!game.isStarted()) {
    log.writeLog("splash(): Error! Cannot run splash screen until game manger is started.");
    return -1;
  }
  new Splash;
  game.run();
  log.writeLog(10, "splash(): Finished.");
  return 0;
}

Splash::Splash() : SplashPart(makeSplashSprite(), true, SLIDE_STEPS, 0) {
  setType("Splash");

  const Box view = WorldManager::getInstance().getView();
  const float view_width = view.getHorizontal();
  const float width = getBox().getHorizontal();
  setPosition(Vector(view.getCorner().getX() + view_width + width * 0.5f,
                     view.getCorner().getY() + view.getVertical() * 0.5f));

  // The slide takes half the frame time in steps. A frame time below 2 would
  // divide by zero, so the slide then takes one step.
  int slide_steps = Config::getInstance().getFrameTime() / 2;
  if (slide_steps < 1)
    slide_steps = 1;
  const float distance = view_width * 0.5f + width * 0.5f + SLIDE_EXTRA;
  setVelocity(Vector(-distance / static_cast<float>(slide_steps), 0));
}

void Splash::onStep(int countdown) {
  if (countdown == 0) {
    Animation animation = getAnimation();
    animation.setIndex(1);
    setAnimation(animation, true);
    setVelocity(Vector(0, 0));
    const Vector here = getPosition();
    new SplashZintar(Vector(here.getX() + FIGURE_OFFSET_X, here.getY() + FIGURE_OFFSET_Y));
  }
  if (countdown == LETTERING_END)
    WorldManager::getInstance().markForDelete(this);
}

} // namespace zn
