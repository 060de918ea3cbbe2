#pragma once

#include <QImage>
#include <QWidget>

#include <span>
#include <vector>

namespace quorvik1 {

// The waterfall: the newest row on top, power from dark (quiet) to bright,
// and a mark at the top for every tone being followed.
class WaterfallView : public QWidget {
  Q_OBJECT

public:
  WaterfallView(int columns, double lowest, double highest, QWidget* parent = nullptr);

  // Rows of power in dB against full scale, oldest first.
  void addRows(const std::vector<std::vector<float>>& rows);
  void setMarks(std::vector<double> tones);

  QSize sizeHint() const override { return {560, 220}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage image_;
  double lowest_;
  double highest_;
  std::vector<double> marks_;
  float noise_ = 0;  // dB
  bool noiseKnown_ = false;
};

}  // namespace quorvik1
