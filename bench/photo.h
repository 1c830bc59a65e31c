// A photo stand-in for the benchmarks: a diagonal colour gradient with noise, so that the JPEG
// has detail everywhere, as a camera's has.
#pragma once

#include <QImage>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <random>

namespace orvak::bench {

inline void MakePhoto(const std::filesystem::path& path, int width, int height, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-24, 24);
    const int tint = static_cast<int>(seed % 5) * 40;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = noise(random);
            line[x] = qRgb(std::clamp(x * 255 / width + n, 0, 255),
                           std::clamp(y * 255 / height + n, 0, 255),
                           std::clamp(tint + (x + y) * 40 / (width + height) + n, 0, 255));
        }
    }
    image.save(QString::fromStdString(path.string()), "jpg", 90);
}

}  // namespace orvak::bench
