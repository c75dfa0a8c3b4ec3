// The bitmap-to-dot-line conversion of the image page, in one run on one
// thread: a Format_RGB32 picture of 512 x 65,536 pixels (128 MiB, half of
// them black at random) packed row by row into a reused buffer, against a
// plain read of the same bytes (every pixel of every row summed). Prints both
// in GB/s of pixel bytes and their ratio; target: the conversion at least half
// as fast as the plain read, else the program exits non-zero.
// Printed beside it: a 2,000-pixel-wide picture's time per row against the
// 512-wide one's (only 512 columns are read; both pictures larger than any
// cache), the path-4 text of 10,000 rows
// against 1,000, the two monochrome methods on 4,096 x 4,096 in Mpixel/s, and
// the rows of a Format_Mono picture read from a file, its one conversion to
// RGB32 included.
#include "testprogram/receipts/untDotLine.h"

#include "bench/testprogram/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace {

using velmor::DotLine::PackRow;

QImage RandomPicture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  std::mt19937_64 rng(42);
  for (int y = 0; y < h; ++y) {
    auto* p = reinterpret_cast<uint32_t*>(img.scanLine(y));
    for (int x = 0; x < w; x += 64) {
      uint64_t bits = rng();
      for (int j = 0; j < 64 && x + j < w; ++j, bits >>= 1) p[x + j] = (bits & 1) ? 0xFF000000u : 0xFFFFFFFFu;
    }
  }
  return img;
}

// Every row into one reused 64-byte buffer.
void PackAll(const QImage& img) {
  uint8_t line[velmor::DotLine::kWideBytes];
  for (int y = 0; y < img.height(); ++y) {
    PackRow(reinterpret_cast<const uint32_t*>(img.constScanLine(y)), img.width(), line, sizeof line);
    benchmark::DoNotOptimize(line);
  }
  benchmark::ClobberMemory();
}

QImage& Big() {
  static QImage img = RandomPicture(512, 65536);
  return img;
}

void BM_Conversion(benchmark::State& state) {
  for (auto _ : state) PackAll(Big());
}

void BM_PlainRead(benchmark::State& state) {
  const QImage& img = Big();
  for (auto _ : state) {
    uint64_t sum = 0;
    for (int y = 0; y < img.height(); ++y) {
      const auto* p = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x) sum += p[x];
    }
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Wide2000(benchmark::State& state) {
  const QImage img = RandomPicture(2000, 16384);
  for (auto _ : state) PackAll(img);
}

// Path 4: the 40-byte lines of every row in one text, through the table.
void PathFourText(benchmark::State& state) {
  const QImage img = RandomPicture(320, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string all(static_cast<size_t>(img.height()) * velmor::DotLine::kExtendedBytes, '\0');
    for (int y = 0; y < img.height(); ++y)
      PackRow(reinterpret_cast<const uint32_t*>(img.constScanLine(y)), img.width(),
              reinterpret_cast<uint8_t*>(all.data()) + static_cast<size_t>(y) * velmor::DotLine::kExtendedBytes,
              velmor::DotLine::kExtendedBytes);
    std::u16string text = velmor::DotLine::LineText(all);
    benchmark::DoNotOptimize(text);
  }
}

void BM_Monochrome1(benchmark::State& state) {
  const QImage source = RandomPicture(4096, 4096);
  for (auto _ : state) {
    QImage img = source.copy();
    velmor::DotLine::MonochromeImage(img);
    benchmark::DoNotOptimize(img);
  }
}

void BM_Monochrome2(benchmark::State& state) {
  const QImage source = RandomPicture(4096, 4096);
  for (auto _ : state) {
    QImage img = source.copy();
    velmor::DotLine::MonochromeImage2(img);
    benchmark::DoNotOptimize(img);
  }
}

QString gMonoFile;

void BM_MonoFromFile(benchmark::State& state) {
  const QImage mono(gMonoFile);
  for (auto _ : state) PackAll(velmor::DotLine::Rgb32(mono));
}

BENCHMARK(BM_Conversion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Wide2000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PathFourText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Monochrome1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Monochrome2)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MonoFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  velmor::bench::BenchApp app(argc, argv);
  QTemporaryDir dir;
  gMonoFile = dir.filePath("mono.bmp");
  if (!RandomPicture(512, 8192).convertToFormat(QImage::Format_Mono).save(gMonoFile, "BMP")) return 1;
  benchmark::Initialize(&argc, argv);
  velmor::bench::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  auto ms = [&](const char* name) { return reporter.times[name]; };
  const double conversion = ms("BM_Conversion/iterations:3");
  const double plain = ms("BM_PlainRead/iterations:3");
  if (conversion <= 0 || plain <= 0) return 1;
  const double bytes = 512.0 * 65536 * 4;
  const double convGBs = bytes / (conversion / 1000) / 1e9;
  const double plainGBs = bytes / (plain / 1000) / 1e9;
  const double ratio = convGBs / plainGBs;
  std::printf("conversion %.2f GB/s, plain read %.2f GB/s, ratio %.2f (target: 0.5 or more)\n", convGBs, plainGBs, ratio);
  // Per row against the 512-wide picture, both larger than any cache.
  std::printf("2000 px wide: %.2f of the 512-wide time per row (expected within 1.2)\n",
              (ms("BM_Wide2000/iterations:3") / 16384) / (conversion / 65536));
  std::printf("path-4 text: 10,000 rows take %.1f times 1,000 rows (expected 8 to 12)\n",
              ms("PathFourText/10000/iterations:5") / ms("PathFourText/1000/iterations:5"));
  const double pixels = 4096.0 * 4096;
  std::printf("MonochromeImage %.1f Mpixel/s, MonochromeImage2 %.1f Mpixel/s\n",
              pixels / (ms("BM_Monochrome1/iterations:1") / 1000) / 1e6,
              pixels / (ms("BM_Monochrome2/iterations:1") / 1000) / 1e6);
  std::printf("Format_Mono from a file, with its conversion: %.2f ms for 8,192 rows\n",
              ms("BM_MonoFromFile/iterations:3"));
  return ratio >= 0.5 ? 0 : 1;
}
