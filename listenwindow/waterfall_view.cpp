/*
 * Keeps the last 250 waterfall rows in an image, newest at the top, shading each pixel by its
 * power against a noise level tracked from the rows' medians. addRows shifts older rows down and
 * paints the new ones, setMarks keeps one mark per signal, and paintEvent stretches the image
 * below a strip where red arrows mark the followed tones.
 */
#include "listenwindow/waterfall_view.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace quorvik1 {
namespace {

constexpr int kRows = 250;  // ten seconds at 25 rows a second
// Shown from a little below the noise (black) to this far above it
// (white), whatever the receiver's volume: the noise follows the row's
// median, smoothed over a second or so.
constexpr float kBelowNoise = 6;
constexpr float kAboveNoise = 36;
// At 25 rows a second each row moves the noise 5% of the way to its median, a time constant of
// about 20 rows, or 0.8 s.
constexpr float kNoiseSmoothing = 0.05F;
constexpr int kMarkHeight = 8;
constexpr double kSameSignal = 25;  // Hz: marks closer than this are one

// Takes a copy because nth_element reorders it; for an even count it gives the upper middle, index
// 2 of 4.
float medianOf(std::vector<float> values) {
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

QRgb shade(float db, float noise) {
  // Maps noise - 6 dB to 0 and noise + 36 dB to 1. For example, 15 dB over the noise gives x =
  // 21/42 = 0.5, so red 102, green 58 and blue 255.
  const float x = std::clamp((db - noise + kBelowNoise) / (kAboveNoise + kBelowNoise), 0.0F, 1.0F);
  // Black through blue and yellow to white, as waterfalls are read.
  const int r = static_cast<int>(255 * std::clamp(2 * x - 0.6F, 0.0F, 1.0F));
  const int g = static_cast<int>(255 * std::clamp(2 * x - 0.8F, 0.0F, 1.0F) * 0.9F + 255 * x * 0.1F);
  const int b = static_cast<int>(255 * std::clamp(x < 0.5F ? 2 * x : 2 - 2 * x + 0.4F, 0.0F, 1.0F));
  return qRgb(r, g, b);
}

}  // namespace

WaterfallView::WaterfallView(int columns, double lowest, double highest, QWidget* parent)
    : QWidget(parent), image_(std::max(columns, 1), kRows, QImage::Format_RGB32), lowest_(lowest), highest_(highest) {
  image_.fill(Qt::black);
  setMinimumSize(300, 120);
}

void WaterfallView::addRows(const std::vector<std::vector<float>>& rows) {
  if (rows.empty()) return;
  const int shift = std::min<int>(static_cast<int>(rows.size()), kRows);
  const qsizetype line = image_.bytesPerLine();
  std::memmove(image_.scanLine(shift), image_.scanLine(0), static_cast<std::size_t>(line * (kRows - shift)));
  for (int i = 0; i < shift; ++i) {
    // Rows come oldest first, so the top line, i = 0, takes the last row.
    const std::vector<float>& row = rows[rows.size() - 1 - static_cast<std::size_t>(i)];
    if (row.empty()) continue;
    const float median = medianOf(row);
    noise_ = noiseKnown_ ? noise_ + kNoiseSmoothing * (median - noise_) : median;
    noiseKnown_ = true;
    auto* pixels = reinterpret_cast<QRgb*>(image_.scanLine(i));
    const int columns = std::min<int>(image_.width(), static_cast<int>(row.size()));
    for (int x = 0; x < columns; ++x) pixels[x] = shade(row[static_cast<std::size_t>(x)], noise_);
  }
  update();
}

void WaterfallView::setMarks(std::vector<double> tones) {
  std::sort(tones.begin(), tones.end());
  // Tones are sorted, so neighbours less than 25 Hz apart collapse into the first: 1000 and 1010
  // Hz give one mark at 1000.
  tones.erase(std::unique(tones.begin(), tones.end(), [](double a, double b) { return b - a < kSameSignal; }),
              tones.end());
  if (tones == marks_) return;
  marks_ = std::move(tones);
  update();
}

void WaterfallView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect().adjusted(0, kMarkHeight, 0, 0);
  painter.fillRect(rect(), palette().window());
  painter.drawImage(area, image_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 80, 80), 2));
  for (const double tone : marks_) {
    // Linear in tone across the widget: with the band about 293 to 3000 Hz and 560 px, 1000 Hz
    // falls near x = 146.
    const double x = (tone - lowest_) / (highest_ - lowest_) * width();
    const QPointF tip(x, kMarkHeight);
    painter.setBrush(QColor(255, 80, 80));
    painter.drawPolygon(QPolygonF({tip, QPointF(x - 5, 0), QPointF(x + 5, 0)}));
    painter.drawLine(QPointF(x, kMarkHeight), QPointF(x, kMarkHeight + 12));
  }
}

}  // namespace quorvik1
