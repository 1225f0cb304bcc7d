#pragma once

#include <SFML/Graphics.hpp>
#include <functional>
#include <string>

#include "support/DisplayStart.h"

// Helpers for tests that draw into the real window and read it back.
namespace zn_test {

// Flushes the pending characters and reads the window's back buffer.
sf::Image captureWindow();

// Presents the frame drawn so far and returns the picture the window showed, read back
// through the window's own screenshot.
sf::Image presentAndCapture();
// Runs the drawing of one frame, then presents and captures it as above.
sf::Image presentAndCapture(const std::function<void()> &draw);

// Resizes the window and takes its events until the new size is seen (the window
// reports it as an event); then a frame places the grid for it. False when it never is.
bool resizeWindow(unsigned int width, unsigned int height);

// Number of pixels in the rectangle (clipped to the image) for which test holds.
int countPixels(const sf::Image &image, sf::IntRect area,
                const std::function<bool(sf::Color)> &test);

// Pixel rectangle of the grid cell at (x, y) in cells, as the display computes it.
sf::IntRect cellRect(float x, float y);

// Colour tests with a margin for anti-aliased glyph edges.
bool isNear(sf::Color a, sf::Color b, int tolerance = 8);
// Reddish: strong red, little green and blue (the inside of a red glyph).
bool isRed(sf::Color c);

} // namespace zn_test
