/*
 * Draws the History chart. LongTermChart keeps the grid, series and limits in a private Drawing.
 * Each setter stores its input and calls relayout, which works out runs, per-series scales, unit
 * axes, time labels, limit zones and mark counts, then asks SeriesLayer to repaint. The QChart
 * beneath draws only the axes and the plot background. SeriesLayer, an item over it, calls back
 * into Drawing::paint for bands, mean lines, points and marks. Mouse positions map to buckets
 * through the view's and chart's coordinate maps, and tool tips come from the describer the window
 * sets.
 */
#include "historywindow/long_term_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QGraphicsItem>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "decoding/channel_map.h"
#include "historywindow/value_scale.h"
#include "limitsview/limit_bands.h"
#include "limitsview/limit_colours.h"

namespace quorvik1 {
namespace {

using archive::Bucket;
using archive::ChannelSeries;
using archive::UtcSeconds;

// Told apart from each other and from the limits' orange and red.
constexpr std::array<QRgb, 6> kSeriesColours{qRgb(31, 119, 180), qRgb(44, 160, 44),  qRgb(148, 103, 189),
                                             qRgb(140, 86, 75),  qRgb(23, 190, 207), qRgb(227, 119, 194)};
const QColor kSuspectColour(200, 0, 0);
// Upper bound on time labels, used by relayout to pick the smallest step that keeps the count at
// or below it.
constexpr int kMostTimeLabels = 8;
constexpr qreal kPointRadius = 2.5;
constexpr qreal kSuspectRadius = 4.5;
// Triangle size in pixels: the apex sits this far from the value and the base half this far on the
// other side, this wide on each side.
constexpr qreal kTriangle = 5;
// Points show while frames stand at least this many pixels apart on average.
constexpr int kPixelsPerPoint = 6;

// Steps between time labels, each a whole number of the one before's unit.
constexpr std::array<UtcSeconds, 16> kTimeSteps{1,       5,         10,        30,        60,       5 * 60,
                                                10 * 60, 30 * 60,   3600,      3 * 3600,  6 * 3600, 12 * 3600,
                                                86400,   2 * 86400, 7 * 86400, 14 * 86400};

// Coarser steps drop detail: a step of a day or more gives a date, a range over a day gives
// month-day and time, and otherwise seconds show only for steps under a minute.
QString utcLabel(UtcSeconds time, UtcSeconds step, UtcSeconds span) {
  const QDateTime at = QDateTime::fromSecsSinceEpoch(time, Qt::UTC);
  if (step >= 86400) return at.toString(QStringLiteral("yyyy-MM-dd"));
  if (span > 86400) return at.toString(QStringLiteral("MM-dd hh:mm"));
  return at.toString(step < 60 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
}

// A bucket with no frames draws nothing and breaks no run by itself; relayout decides gaps by
// counting these.
bool empty(const Bucket& bucket) { return bucket.count == 0; }

}  // namespace

// Paints the runs over the plot area; the chart beneath draws the axes.
class SeriesLayer : public QGraphicsItem {
public:
  // Parented to the chart, so Qt deletes the layer with it and chart_ stays valid for the layer's
  // whole life.
  SeriesLayer(QChart& chart, const std::function<void(QPainter&, const QRectF&)>& paint)
      : QGraphicsItem(&chart), chart_(chart), paint_(paint) {}
  // Covers the whole chart because the plot area moves with axes and labels; paint clips to the
  // plot itself.
  QRectF boundingRect() const override { return QRectF(QPointF(), chart_.size()); }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override {
    const QRectF plot = chart_.plotArea();
    // Clipping keeps bands and marks near the plot's edge from spilling over the axes.
    painter->setClipRect(plot);
    painter->setRenderHint(QPainter::Antialiasing);
    paint_(*painter, plot);
  }
  // The bounding rect follows the chart's size, so Qt must be told before the geometry changes,
  // and then asked to repaint.
  void changed() {
    prepareGeometryChange();
    update();
  }

private:
  QChart& chart_;
  std::function<void(QPainter&, const QRectF&)> paint_;
};

// Inputs first, then everything relayout derives from them; paint reads only these, so it never
// recomputes.
struct LongTermChart::Drawing {
  // Ownership passes to the QChartView made in the constructor.
  QChart* chart = new QChart;
  QChartView* view = nullptr;
  QCategoryAxis* timeAxis = new QCategoryAxis;
  // Rebuilt on every relayout; the old axes are removed and deleted first so none pile up.
  std::map<std::string_view, QValueAxis*> unitAxes;
  SeriesLayer* layer = nullptr;

  BucketGrid grid;
  std::vector<ChannelSeries> series;
  Limits limits;
  bool suspectMarked = true;

  // Worked out from the above on every change.
  std::vector<Run> runs;
  std::vector<ValueScale> scales;  // per series
  std::vector<LimitZone> zones;
  QStringList timeLabels;
  int suspectMarks = 0;
  int limitMarks = 0;

  // Middle of a bucket as a fraction of the grid: 100 buckets over a 400-pixel plot put bucket 0
  // at left + 2 and bucket 99 at left + 398.
  double xOf(int bucket, const QRectF& plot) const {
    const double span = static_cast<double>(grid.buckets) * static_cast<double>(grid.width);
    return plot.left() + (bucket + 0.5) * static_cast<double>(grid.width) / span * plot.width();
  }
  // Linear from scale.low at the bottom to scale.high at the top: with low 0 and high 10, a value
  // of 5 lands mid-height.
  static double yOf(double value, const ValueScale& scale, const QRectF& plot) {
    return plot.bottom() - (value - scale.low) / (scale.high - scale.low) * plot.height();
  }
  void paint(QPainter& painter, const QRectF& plot) const;
};

void LongTermChart::Drawing::paint(QPainter& painter, const QRectF& plot) const {
  for (std::size_t s = 0; s < series.size(); ++s) {
    const std::vector<Bucket>& buckets = series[s].buckets;
    const ValueScale& scale = scales[s];
    const QColor colour = seriesColour(static_cast<int>(s));
    const auto filled = static_cast<std::size_t>(
        std::count_if(buckets.begin(), buckets.end(), [](const Bucket& b) { return !empty(b); }));
    // Points show only when the series is sparse enough: 50 filled buckets need a plot at least
    // 300 pixels wide.
    const bool points = filled * kPixelsPerPoint <= static_cast<std::size_t>(plot.width());
    for (const Run& run : runs) {
      if (run.channel != series[s].channel) continue;
      QPolygonF upper;
      QPolygonF lower;
      QPolygonF means;
      for (int i = run.firstBucket; i <= run.lastBucket; ++i) {
        const Bucket& b = buckets[static_cast<std::size_t>(i)];
        if (empty(b)) continue;
        const double x = xOf(i, plot);
        upper << QPointF(x, yOf(b.max, scale, plot));
        // Prepending reverses the minima, so upper + lower walks right along the maxima and back
        // left along the minima, one closed outline for the band.
        lower.prepend(QPointF(x, yOf(b.min, scale, plot)));
        means << QPointF(x, yOf(b.mean, scale, plot));
      }
      painter.setPen(Qt::NoPen);
      QColor bandColour = colour;
      bandColour.setAlpha(70);
      painter.setBrush(bandColour);
      painter.drawPolygon(upper + lower);
      painter.setPen(QPen(colour, 1.5));
      painter.setBrush(Qt::NoBrush);
      painter.drawPolyline(means);
      // A run of one bucket makes a polyline of one point, so its point is drawn even when the
      // series is too dense for points.
      if (points || means.size() == 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (const QPointF& p : means) painter.drawEllipse(p, kPointRadius, kPointRadius);
      }
    }
    // Marks over the lines: suspect frames, and values past a limit.
    for (std::size_t i = 0; i < buckets.size(); ++i) {
      const Bucket& b = buckets[i];
      if (empty(b)) continue;
      const double x = xOf(static_cast<int>(i), plot);
      if (suspectMarked && b.suspect > 0) {
        painter.setPen(QPen(kSuspectColour, 2));
        painter.setBrush(Qt::white);
        painter.drawEllipse(QPointF(x, yOf(b.mean, scale, plot)), kSuspectRadius, kSuspectRadius);
      }
      for (const double value : {b.max, b.min}) {
        const LimitCheck check = limits.check(series[s].channel, value);
        // A high limit gets a triangle only from the value equal to b.max, and a low one only from
        // a value not equal to it.
        if (!check.outside() || (check.passed == LimitEnd::High) != (value == b.max)) continue;
        const double y = yOf(value, scale, plot);
        // Negative for a high limit, so the apex points up, above the value; a low limit's points
        // down.
        const double tip = check.passed == LimitEnd::High ? -kTriangle : kTriangle;
        painter.setPen(Qt::NoPen);
        painter.setBrush(limitTextColour(check.level));
        painter.drawPolygon(QPolygonF{{x, y + tip}, {x - kTriangle, y - tip / 2}, {x + kTriangle, y - tip / 2}});
      }
    }
  }
}

LongTermChart::LongTermChart(QWidget* parent) : QWidget(parent), drawing_(std::make_unique<Drawing>()) {
  Drawing& d = *drawing_;
  d.chart->legend()->hide();
  d.chart->setMargins(QMargins(2, 4, 8, 2));
  d.chart->setBackgroundVisible(false);
  d.chart->setPlotAreaBackgroundBrush(Qt::white);
  d.chart->setPlotAreaBackgroundVisible(true);
  d.timeAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  d.timeAxis->setTitleText(QStringLiteral("UTC"));
  d.timeAxis->setTruncateLabels(false);
  d.chart->addAxis(d.timeAxis, Qt::AlignBottom);
  // The layer takes this rather than Drawing, reading drawing_ at paint time.
  d.layer =
      new SeriesLayer(*d.chart, [this](QPainter& painter, const QRectF& plot) { drawing_->paint(painter, plot); });

  d.view = new QChartView(d.chart, this);
  d.view->setRenderHint(QPainter::Antialiasing);
  d.view->setFrameShape(QFrame::NoFrame);
  d.view->setFocusPolicy(Qt::NoFocus);
  d.view->setMouseTracking(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(d.view);
  // Runs once with no series, so the time axis and plot background are set before the first data
  // arrives.
  relayout();
}

// Defined here, where Drawing is complete, as unique_ptr needs to delete it.
LongTermChart::~LongTermChart() = default;

// Colours wrap around: place 7 gets the same colour as place 1.
QColor LongTermChart::seriesColour(int place) {
  return QColor(kSeriesColours[static_cast<std::size_t>(place) % kSeriesColours.size()]);
}

void LongTermChart::setSeries(const BucketGrid& grid, std::vector<ChannelSeries> series) {
  drawing_->grid = grid;
  drawing_->series = std::move(series);
  relayout();
}

void LongTermChart::updateTail(int first, const std::vector<ChannelSeries>& tail) {
  Drawing& d = *drawing_;
  for (std::size_t s = 0; s < d.series.size() && s < tail.size(); ++s) {
    std::vector<Bucket>& buckets = d.series[s].buckets;
    const std::vector<Bucket>& later = tail[s].buckets;
    // Series pair by index, and copying stops at the grid's end: first 95 with a 10-bucket tail on
    // 100 buckets copies five.
    for (std::size_t i = 0; i < later.size() && static_cast<std::size_t>(first) + i < buckets.size(); ++i) {
      buckets[static_cast<std::size_t>(first) + i] = later[i];
    }
  }
  relayout();
}

void LongTermChart::setLimits(const Limits& limits) {
  drawing_->limits = limits;
  relayout();
}

void LongTermChart::setSuspectMarked(bool marked) {
  drawing_->suspectMarked = marked;
  relayout();
}

// Everything but the painting itself: runs, scales, axes, labels, marks.
void LongTermChart::relayout() {
  Drawing& d = *drawing_;
  d.runs.clear();
  d.scales.clear();
  d.suspectMarks = 0;
  d.limitMarks = 0;

  // Runs: filled buckets with less than a pass gap of empty ones between.
  for (const ChannelSeries& one : d.series) {
    int last = -1;
    for (int i = 0; i < static_cast<int>(one.buckets.size()); ++i) {
      const Bucket& b = one.buckets[static_cast<std::size_t>(i)];
      if (empty(b)) continue;
      // Joins when the empty buckets between last and i span less than a pass gap: buckets 3 and 7
      // leave three empty, 3 × grid.width seconds. last ≥ 0 means this series already pushed a
      // run, so runs.back() is its own.
      if (last >= 0 && (i - last - 1) * d.grid.width < archive::kPassGap) {
        d.runs.back().lastBucket = i;
      } else {
        d.runs.push_back({one.channel, i, i});
      }
      last = i;
      if (d.suspectMarked && b.suspect > 0) ++d.suspectMarks;
      // Counted once per bucket, even if both min and max pass a limit.
      if (d.limits.check(one.channel, b.max).outside() || d.limits.check(one.channel, b.min).outside()) ++d.limitMarks;
    }
  }

  // One value axis per unit, the first unit's on the left.
  std::map<std::string_view, std::pair<double, double>> extent;
  std::vector<std::string_view> units;
  for (const ChannelSeries& one : d.series) {
    const std::string_view unit = channelInfo(one.channel).unit;
    if (!extent.count(unit)) {
      // Seeded empty; a unit with no finite value keeps lowest above highest, and niceScale then
      // gives its fallback scale.
      extent[unit] = {INFINITY, -INFINITY};
      units.push_back(unit);
    }
    for (const Bucket& b : one.buckets) {
      if (empty(b) || !std::isfinite(b.min) || !std::isfinite(b.max)) continue;
      extent[unit].first = std::min(extent[unit].first, b.min);
      extent[unit].second = std::max(extent[unit].second, b.max);
    }
  }
  for (auto& [unit, axis] : d.unitAxes) {
    d.chart->removeAxis(axis);
    delete axis;
  }
  d.unitAxes.clear();
  std::map<std::string_view, ValueScale> unitScales;
  for (std::size_t u = 0; u < units.size(); ++u) {
    // Every series of a unit shares one scale, so channels with the same unit stay comparable on
    // one axis.
    const ValueScale scale = niceScale(extent[units[u]].first, extent[units[u]].second);
    unitScales[units[u]] = scale;
    auto* axis = new QValueAxis;
    axis->setTitleText(QString::fromUtf8(units[u].data(), static_cast<qsizetype>(units[u].size())));
    // A step of 0.2 gives the format "%.1f".
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(scaleDecimals(scale.step)));
    axis->setRange(scale.low, scale.high);
    axis->setTickAnchor(scale.low);
    axis->setTickInterval(scale.step);
    axis->setTickType(QValueAxis::TicksDynamic);
    d.chart->addAxis(axis, u == 0 ? Qt::AlignLeft : Qt::AlignRight);
    d.unitAxes[units[u]] = axis;
  }
  // Built in series order, so paint's scales[s] matches series[s].
  for (const ChannelSeries& one : d.series) d.scales.push_back(unitScales[channelInfo(one.channel).unit]);

  // The time axis: labels at whole steps of UTC.
  const UtcSeconds span = std::max<UtcSeconds>(d.grid.range.to - d.grid.range.from, 1);
  // First step giving at most eight labels: an hour-long range passes 1 s to 5 min and settles on
  // 10 min (six labels); a day settles on 3 h (eight).
  const auto fitting =
      std::find_if(kTimeSteps.begin(), kTimeSteps.end(), [&](UtcSeconds s) { return span / s <= kMostTimeLabels; });
  // Beyond the table, whole days: months and years of archive.
  const UtcSeconds step = fitting != kTimeSteps.end() ? *fitting : (span / kMostTimeLabels / 86400 + 1) * 86400;
  d.timeAxis->setRange(-1, -0.5);  // so that the axis lays its new labels out
  for (const QString& label : d.timeAxis->categoriesLabels()) d.timeAxis->remove(label);
  d.timeLabels.clear();
  d.timeAxis->setStartValue(0);
  // Starts at the first whole step at or after range.from: from 1000 with step 600 gives 1200,
  // placed at 200 seconds along the axis.
  for (UtcSeconds t = (d.grid.range.from + step - 1) / step * step; t < d.grid.range.to; t += step) {
    const QString label = utcLabel(t, step, span);
    d.timeLabels << label;
    d.timeAxis->append(label, static_cast<qreal>(t - d.grid.range.from));
  }
  d.timeAxis->setRange(0, static_cast<qreal>(span));

  // The first channel's limits behind the plot.
  d.zones.clear();
  if (!d.series.empty())
    d.zones = limitZones(d.limits.channel(d.series.front().channel), d.scales[0].low, d.scales[0].high);
  // Zones are empty when there are no series, so scales[0] is read only when it exists.
  d.chart->setPlotAreaBackgroundBrush(
      d.zones.empty() ? QBrush(Qt::white) : limitBandsBrush(d.zones, d.scales[0].low, d.scales[0].high, Qt::white));
  d.layer->changed();
}

void LongTermChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The chart's size has changed, so the layer's bounding rect must follow.
  drawing_->layer->changed();
}

// Never less than 1, so callers can divide by it or ask for that many buckets.
int LongTermChart::plotColumns() const { return std::max(1, static_cast<int>(drawing_->chart->plotArea().width())); }

int LongTermChart::bucketAt(QPoint pos) const {
  const Drawing& d = *drawing_;
  // Widget to view, view to scene, scene to chart, so the point compares with plotArea in chart
  // coordinates.
  const QPointF at = d.chart->mapFromScene(d.view->mapToScene(d.view->mapFrom(this, pos)));
  const QRectF plot = d.chart->plotArea();
  if (!plot.contains(at) || d.grid.buckets == 0) return -1;
  // Fraction across the plot times the bucket count: x 250 on a plot from 50, 400 wide, with 100
  // buckets gives bucket 50.
  const auto bucket = static_cast<int>((at.x() - plot.left()) / plot.width() * d.grid.buckets);
  // The very right edge gives buckets itself, which is past the range.
  return bucket < d.grid.buckets ? bucket : -1;
}

int LongTermChart::bucketX(int bucket) const {
  const Drawing& d = *drawing_;
  const QRectF plot = d.chart->plotArea();
  const QPointF scene = d.chart->mapToScene(QPointF(d.xOf(bucket, plot), plot.center().y()));
  return d.view->mapTo(this, d.view->mapFromScene(scene)).x();
}

bool LongTermChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int bucket = bucketAt(help->pos());
    const QString text = bucket >= 0 && describe_ ? describe_(bucket) : QString();
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    // Always accepted, so the base class never shows a tool tip of its own.
    return true;
  }
  return QWidget::event(event);
}

int LongTermChart::newestBucket() const {
  int newest = -1;
  for (const ChannelSeries& one : drawing_->series) {
    // Scans each series from the end, stopping at the best found so far, so later series look only
    // above it.
    for (int i = static_cast<int>(one.buckets.size()) - 1; i > newest; --i) {
      if (!empty(one.buckets[static_cast<std::size_t>(i)])) newest = i;
    }
  }
  return newest;
}

std::uint64_t LongTermChart::chartedFrames() const {
  // The largest per-channel total, not the sum, so frames carrying several channels count once.
  std::uint64_t most = 0;
  for (const ChannelSeries& one : drawing_->series) {
    std::uint64_t count = 0;
    for (const Bucket& b : one.buckets) count += b.count;
    most = std::max(most, count);
  }
  return most;
}

// Copies, so callers keep a snapshot that later relayouts do not change.
std::vector<LongTermChart::Run> LongTermChart::drawnRuns() const { return drawing_->runs; }
QStringList LongTermChart::timeLabels() const { return drawing_->timeLabels; }
std::vector<LimitZone> LongTermChart::drawnLimitZones() const { return drawing_->zones; }
int LongTermChart::suspectMarks() const { return drawing_->suspectMarks; }
int LongTermChart::limitMarks() const { return drawing_->limitMarks; }

}  // namespace quorvik1
