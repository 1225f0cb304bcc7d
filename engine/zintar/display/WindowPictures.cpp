// The window renderer's pictures of its own window: screenshots and the fingerprint of
// each frame's pixels for the frame log.
#include <zintar/display/WindowRenderer.h>

#include <cctype>
#include <cstdint>

#include <zintar/core/LogManager.h>

namespace zn {

namespace {

bool knownPictureExtension(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos)
    return false;
  std::string extension = path.substr(dot + 1);
  for (char &c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == "png" || extension == "bmp" || extension == "tga" || extension == "jpg" ||
         extension == "jpeg";
}

} // namespace

int WindowRenderer::saveScreenshot(const std::string &path) {
  if (!knownPictureExtension(path)) {
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Warning! '%s' does not end in .png, .bmp, .tga or .jpg.",
        path.c_str());
    return -1;
  }
  screenshot_path = path;
  return 0;
}

// Called with the frame complete in the back buffer, before it is shown and cleared.
void WindowRenderer::takeScreenshot() {
  if (screenshot_path.empty())
    return;
  const std::string path = screenshot_path;
  screenshot_path.clear();
  sf::Image picture;
  if (!readWindow(picture)) {
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Error! No texture for the picture '%s'.", path.c_str());
    return;
  }
  if (!picture.saveToFile(path))
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Error! Unable to write the picture '%s'.", path.c_str());
}

// The window's back buffer as an image; false when no texture could be made for it.
bool WindowRenderer::readWindow(sf::Image &image) const {
  sf::Texture texture;
  if (!texture.create(p_window->getSize().x, p_window->getSize().y))
    return false;
  texture.update(*p_window);
  image = texture.copyToImage();
  return true;
}

void WindowRenderer::setPixelFingerprint(bool fingerprint) {
  fingerprint_pixels = fingerprint;
}

std::string WindowRenderer::getPixelFingerprint() const {
  return pixels_hash;
}

// A fingerprint of the window's pixels as they are about to be shown.
void WindowRenderer::hashWindowPixels() {
  if (!fingerprint_pixels)
    return;
  sf::Image image;
  if (!readWindow(image)) {
    pixels_hash = "none";
    return;
  }
  Fingerprint hash;
  const std::uint8_t *p_pixel = image.getPixelsPtr();
  const std::size_t bytes = static_cast<std::size_t>(image.getSize().x) * image.getSize().y * 4;
  for (std::size_t i = 0; i < bytes; i++)
    hash.add(p_pixel[i]);
  pixels_hash = hash.hex();
}

} // namespace zn
