/*
 * Test helpers that read back what the engine's display shows. captureWindow flushes the display
 * and copies the live window into a texture, while presentAndCapture saves the display's own
 * screenshot to a temporary bitmap before swapping buffers and then loads that file back.
 * resizeWindow asks the window for a new size and drains its events until that size is reported,
 * then swaps buffers once. countPixels, cellRect and the colour tests examine the captured image,
 * and cellRect measures grid cells with the engine's character width and height.
 */
#include "support/WindowCapture.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <cstdlib>
#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include <zintar/core/Config.h>
#include <zintar/core/LogManager.h>
#include <zintar/display/DisplayManager.h>

namespace zn_test {

sf::Image captureWindow() {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  // Flush first so characters that are still pending are in the window before it is copied.
  display.flush();
  sf::RenderWindow *p_window = display.getWindow();
  // With no window an empty image is returned.
  if (p_window == nullptr)
    return sf::Image();
  sf::Texture texture;
  sf::Vector2u size = p_window->getSize();
  texture.create(size.x, size.y);
  texture.update(*p_window);
  return texture.copyToImage();
}

sf::Image presentAndCapture() {
  zn::DisplayManager &display = zn::DisplayManager::getInstance();
  const std::string file = makeTempDir() + "/frame.bmp";
  // The screenshot is saved before the swap. A failed save or load is reported as a non-fatal test
  // failure, so the caller still gets an image back.
  EXPECT_EQ(0, display.saveScreenshot(file));
  display.swapBuffers();
  sf::Image image;
  EXPECT_TRUE(image.loadFromFile(file));
  return image;
}

sf::Image presentAndCapture(const std::function<void()> &draw) {
  draw();
  return presentAndCapture();
}

bool resizeWindow(unsigned int width, unsigned int height) {
  sf::RenderWindow *p_window = zn::DisplayManager::getInstance().getWindow();
  p_window->setSize(sf::Vector2u(width, height));
  // Up to 200 polls 10 ms apart, so the wait lasts about two seconds before giving up.
  for (int attempt = 0; attempt < 200; attempt++) {
    sf::Event event;
    // Drain the pending events so the window takes in the resize before its size is compared.
    while (p_window->pollEvent(event)) {
    }
    if (p_window->getSize() == sf::Vector2u(width, height)) {
      zn::DisplayManager::getInstance().swapBuffers();
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

int countPixels(const sf::Image &image, sf::IntRect area,
                const std::function<bool(sf::Color)> &test) {
  int width = static_cast<int>(image.getSize().x);
  int height = static_cast<int>(image.getSize().y);
  // Clip the rectangle to the image. For example, area (-3, 2, 10, 5) in a 5 x 10 image scans x
  // 0..4 and y 2..6. A rectangle wholly outside gives right <= left or bottom <= top, so the loops
  // do nothing and 0 is returned.
  int left = std::max(0, area.left), top = std::max(0, area.top);
  int right = std::min(width, area.left + area.width);
  int bottom = std::min(height, area.top + area.height);
  int count = 0;
  for (int y = top; y < bottom; y++)
    for (int x = left; x < right; x++)
      if (test(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))))
        count++;
  return count;
}

sf::IntRect cellRect(float x, float y) {
  // Each edge is truncated from its own product rather than truncating the width once, so
  // neighbouring cells share edges with no gaps. With w 9.5, cell 0 spans 0 to 9 and cell 1 spans
  // 9 to 19, which makes it 10 wide.
  float w = zn::charWidth(), h = zn::charHeight();
  int left = static_cast<int>(x * w), top = static_cast<int>(y * h);
  int right = static_cast<int>((x + 1) * w), bottom = static_cast<int>((y + 1) * h);
  return sf::IntRect(left, top, right - left, bottom - top);
}

bool isNear(sf::Color a, sf::Color b, int tolerance) {
  // Each colour channel must be within the tolerance; alpha is not compared.
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

bool isRed(sf::Color c) {
  return c.r > 200 && c.g < 40 && c.b < 40;
}

} // namespace zn_test
