#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "archive/channel_series.h"
#include "historywindow/history_span.h"
#include "limits/limit_zones.h"
#include "limits/limits.h"

namespace quorvik1 {

// The History window's chart: value channels over a UTC range, one pixel
// column per bucket of the archive's series. Where a bucket holds several
// frames, a band spans their least and greatest value and a line joins the
// means; buckets of one frame are points. Buckets closer together than the
// gap between passes join into one run; a longer silence leaves a gap. A
// value axis per unit; the limits of the first channel lie behind as bands,
// and a bucket with a value past a limit gets a triangle at that end, in the
// colour of the limit. Qt Charts draws the axes and the plot area; nothing
// outside this class knows how.
class LongTermChart : public QWidget {
  Q_OBJECT
public:
  explicit LongTermChart(QWidget* parent = nullptr);
  ~LongTermChart() override;

  // The series to draw over grid, one per channel, in place of the last.
  void setSeries(const BucketGrid& grid, std::vector<archive::ChannelSeries> series);
  // Replaces buckets from first on with the tail of a later read of the
  // same grid: what frames arriving live change.
  void updateTail(int first, const std::vector<archive::ChannelSeries>& tail);
  void setLimits(const Limits& limits);
  // Buckets with suspect frames get a hollow red ring.
  void setSuspectMarked(bool marked);

  // The plot area's width in pixels: as many buckets as are worth asking for.
  int plotColumns() const;
  // The bucket under pos of this widget, -1 outside the plot or the range.
  int bucketAt(QPoint pos) const;
  // Where the middle of bucket is drawn, in this widget.
  int bucketX(int bucket) const;

  // What the tool tip over a bucket says; the window knows the frames.
  void setDescriber(std::function<QString(int bucket)> describe) { describe_ = std::move(describe); }

  // The colour a channel is drawn in, by its place among those shown.
  static QColor seriesColour(int place);

  // The newest bucket holding a value, -1 when none does.
  int newestBucket() const;
  // The frames charted: the most values any one channel has.
  std::uint64_t chartedFrames() const;

  // What is drawn, as of the last change.
  struct Run {
    int channel;
    int firstBucket;
    int lastBucket;
    bool operator==(const Run&) const = default;
  };
  std::vector<Run> drawnRuns() const;
  QStringList timeLabels() const;
  std::vector<LimitZone> drawnLimitZones() const;
  // Buckets marked as holding suspect frames, and as past a limit.
  int suspectMarks() const;
  int limitMarks() const;

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  struct Drawing;
  void relayout();

  std::unique_ptr<Drawing> drawing_;
  std::function<QString(int)> describe_;
};

}  // namespace quorvik1
