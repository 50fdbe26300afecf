#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "Cp932.h"

void EnsureQtApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char arg0[] = "velmora_tests";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);  // ended by ReleaseQtApp at the end of the test main
}

void ReleaseQtApp() { delete QCoreApplication::instance(); }

TTempDir::TTempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    FPath = base / ("velmora-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(FPath)) break;
  }
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(FPath, ec);
}

std::string TTempDir::SysPath() const { return SystemFileName(FPath.string()); }

std::string TTempDir::File(const std::string& Name) const { return SysPath() + "/" + Name; }

std::string ReadFileBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::filesystem::path& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

TOwned<TBitmap> MakeTestBitmap(int32_t Width, int32_t Height) {
  EnsureQtApp();
  TOwned<TBitmap> b(New<TBitmap>());
  b->SetSize(Width, Height);
  return b;
}

std::vector<std::string> PixelRows(TBitmap& Bitmap, const std::map<TColor, char>& Legend) {
  std::map<TColor, char> legend = {{clWhite, '.'}, {clBlack, '#'}, {clRed, 'r'}, {clBlue, 'b'}};
  for (const auto& [color, letter] : Legend) legend[ColorToRGB(color)] = letter;
  std::vector<std::string> rows;
  TCanvas* c = Bitmap.GetCanvas();
  for (int32_t y = 0; y < Bitmap.GetHeight(); ++y) {
    std::string row;
    for (int32_t x = 0; x < Bitmap.GetWidth(); ++x) {
      const auto it = legend.find(c->GetPixel(x, y));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}
