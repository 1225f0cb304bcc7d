// The window renderer's pictures of its own window: screenshots and the fingerprint of
// each frame's pixels for the frame log.
#include <zintar/display/WindowRenderer.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <zintar/core/LogManager.h>

namespace zn {

namespace {

// What follows the path's last dot, in lower case ("" without a dot).
std::string lowerExtension(const std::string &path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos)
    return "";
  std::string extension = path.substr(dot + 1);
  for (char &c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool knownPictureExtension(const std::string &path) {
  const std::string extension = lowerExtension(path);
  return extension == "png" || extension == "bmp" || extension == "tga" || extension == "jpg" ||
         extension == "jpeg";
}

// FNV-1a taken over the pixels' 8-byte words (the bytes of each in memory order, as a
// little-endian number), then over the bytes left. Every frame of a frame log with pixels
// is hashed, 3.6 MB at 1000 x 900 pixels; a word at a time is about eight times faster
// than a byte at a time, whose multiplies cannot overlap.
Fingerprint pixelsFingerprint(const std::uint8_t *p_bytes, std::size_t count) {
  Fingerprint hash;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word = 0;
    for (int b = 7; b >= 0; b--)
      word = (word << 8) | p_bytes[i + static_cast<std::size_t>(b)];
    hash.addWord(word);
  }
  for (; i < count; i++)
    hash.add(p_bytes[i]);
  return hash;
}

void putLittleEndian(std::vector<std::uint8_t> &out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; i++)
    out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A 32-bit BMP (a version 4 header with the colour and alpha masks, rows bottom-up), written
// in one piece: SFML's writer puts each pixel with its own call, about 45 ms a picture of
// 1200 x 750, and a test that compares every frame takes hundreds.
bool writeBmp(const std::string &path, const sf::Image &image) {
  const std::uint32_t width = image.getSize().x, height = image.getSize().y;
  const std::uint32_t header_size = 14 + 108, row_bytes = width * 4;
  std::vector<std::uint8_t> file;
  file.push_back('B');
  file.push_back('M');
  putLittleEndian(file, header_size + row_bytes * height, 4);
  putLittleEndian(file, 0, 4);
  putLittleEndian(file, header_size, 4);
  putLittleEndian(file, 108, 4); // BITMAPV4HEADER
  putLittleEndian(file, width, 4);
  putLittleEndian(file, height, 4);
  putLittleEndian(file, 1, 2);  // planes
  putLittleEndian(file, 32, 2); // bits per pixel
  putLittleEndian(file, 3, 4);  // BI_BITFIELDS
  putLittleEndian(file, row_bytes * height, 4);
  putLittleEndian(file, 2835, 4); // 72 dots per inch
  putLittleEndian(file, 2835, 4);
  putLittleEndian(file, 0, 4);
  putLittleEndian(file, 0, 4);
  putLittleEndian(file, 0x00ff0000, 4); // red, green, blue, alpha masks
  putLittleEndian(file, 0x0000ff00, 4);
  putLittleEndian(file, 0x000000ff, 4);
  putLittleEndian(file, 0xff000000, 4);
  putLittleEndian(file, 0x73524742, 4); // "sRGB"; the end points and gamma after it stay 0
  file.resize(header_size + static_cast<std::size_t>(row_bytes) * height);
  const std::uint8_t *p_pixels = image.getPixelsPtr();
  std::uint8_t *p_out = file.data() + header_size;
  for (std::uint32_t row = height; row-- > 0;) {
    const std::uint8_t *p_rgba = p_pixels + static_cast<std::size_t>(row) * row_bytes;
    for (std::uint32_t x = 0; x < width; x++, p_rgba += 4, p_out += 4) {
      p_out[0] = p_rgba[2];
      p_out[1] = p_rgba[1];
      p_out[2] = p_rgba[0];
      p_out[3] = p_rgba[3];
    }
  }
  std::FILE *p_file = std::fopen(path.c_str(), "wb");
  if (p_file == nullptr)
    return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), p_file) == file.size();
  return std::fclose(p_file) == 0 && written;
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
  const bool saved =
      lowerExtension(path) == "bmp" ? writeBmp(path, picture) : picture.saveToFile(path);
  if (!saved)
    LogManager::getInstance().writeLog(
        "DisplayManager::saveScreenshot(): Error! Unable to write the picture '%s'.", path.c_str());
}

// The window's back buffer as an image; false when no texture could be made for it.
bool WindowRenderer::readWindow(sf::Image &image) {
  const sf::Vector2u size = p_window->getSize();
  if (p_readback == nullptr)
    p_readback = std::make_unique<sf::Texture>();
  if (p_readback->getSize() != size && !p_readback->create(size.x, size.y))
    return false;
  p_readback->update(*p_window);
  image = p_readback->copyToImage();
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
  const std::size_t bytes = static_cast<std::size_t>(image.getSize().x) * image.getSize().y * 4;
  pixels_hash = pixelsFingerprint(image.getPixelsPtr(), bytes).hex();
}

} // namespace zn
