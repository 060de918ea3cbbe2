#include "mainwindow/history_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHelpEvent>
#include <QLineF>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "historywindow/value_scale.h"
#include "limitsview/limit_bands.h"
#include "mainwindow/fonts.h"

namespace quorvik1 {
namespace {

// More labels than this would run into each other on the chart's width.
constexpr int kMostLabelsShown = 12;
// Categories of the axis must differ from one another, and time labels
// often repeat; zero-width spaces tell repeats apart without showing.
constexpr QChar kInvisibleMark(0x200B);

// Far beyond any telemetry value; a larger number would overflow the
// axis' arithmetic, so it is not drawn.
constexpr double kLargestDrawn = 1e15;

bool drawable(double value) { return std::fabs(value) <= kLargestDrawn; }  // false for NaN

// A suspect point: hollow and red, a little larger than the plain points
// it covers, so it shows by its shape as well as its colour.
const QColor kSuspectColour(200, 0, 0);
constexpr qreal kPointSize = 5;
constexpr qreal kSuspectPointSize = 9;
// The ring around the point of the frame chosen elsewhere.
const QColor kHighlightColour(0, 90, 200);
constexpr qreal kHighlightSize = 17;
// How near the mouse must come to a point for its tool tip, in pixels.
constexpr qreal kPointReach = 6;

bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool sameRows(const QList<ChartRow>& a, const QList<ChartRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ChartRow& x, const ChartRow& y) {
    return sameValue(x.value, y.value) && x.label == y.label && x.suspect == y.suspect && x.findings == y.findings;
  });
}

ValueScale scaleFor(const QList<QPointF>& points) {
  if (points.isEmpty()) return niceScale(1, 0);
  const auto [lowest, highest] = std::minmax_element(points.begin(), points.end(),
                                                     [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
  return niceScale(lowest->y(), highest->y());
}

// "2.4", "500".
QString labelFormat(double step) { return QStringLiteral("%.%1f").arg(scaleDecimals(step)); }

}  // namespace

struct HistoryChart::Drawing {
  QChart* chart = new QChart;
  QLineSeries* series = new QLineSeries;
  QScatterSeries* suspect = new QScatterSeries;
  QScatterSeries* highlight = new QScatterSeries;
  QCategoryAxis* rowAxis = new QCategoryAxis;
  QValueAxis* valueAxis = new QValueAxis;
  QChartView* view = nullptr;
  std::vector<LimitZone> zones;
  std::pair<double, double> zonesScale;
  QStringList shownLabels;
};

HistoryChart::HistoryChart(QWidget* parent) : QWidget(parent), drawing_(std::make_unique<Drawing>()) {
  Drawing& d = *drawing_;

  d.chart->legend()->hide();
  d.chart->setMargins(QMargins(2, 4, 8, 2));
  d.chart->setBackgroundVisible(false);  // the frame's own colour around the plot
  d.chart->setPlotAreaBackgroundBrush(Qt::white);
  d.chart->setPlotAreaBackgroundVisible(true);
  d.chart->addSeries(d.series);
  d.series->setPointsVisible(true);
  d.series->setMarkerSize(kPointSize);

  d.suspect->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  d.suspect->setMarkerSize(kSuspectPointSize);
  d.suspect->setBrush(Qt::white);
  d.suspect->setPen(QPen(kSuspectColour, 2));
  d.highlight->setMarkerShape(QScatterSeries::MarkerShapeCircle);
  d.highlight->setMarkerSize(kHighlightSize);
  d.highlight->setBrush(Qt::NoBrush);
  d.highlight->setPen(QPen(kHighlightColour, 2));
  for (QScatterSeries* overlay : {d.suspect, d.highlight}) d.chart->addSeries(overlay);

  const QFont labelFont = panelFont(8.25);
  for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(d.rowAxis), static_cast<QAbstractAxis*>(d.valueAxis)}) {
    axis->setLabelsFont(labelFont);
    axis->setTruncateLabels(false);
  }
  d.rowAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  d.valueAxis->setTickType(QValueAxis::TicksDynamic);
  d.chart->addAxis(d.rowAxis, Qt::AlignBottom);
  d.chart->addAxis(d.valueAxis, Qt::AlignLeft);
  for (QXYSeries* series :
       {static_cast<QXYSeries*>(d.series), static_cast<QXYSeries*>(d.suspect), static_cast<QXYSeries*>(d.highlight)}) {
    series->attachAxis(d.rowAxis);
    series->attachAxis(d.valueAxis);
  }

  d.view = new QChartView(d.chart, this);  // owns the chart from here on
  d.view->setRenderHint(QPainter::Antialiasing);
  d.view->setFrameShape(QFrame::NoFrame);
  d.view->setFocusPolicy(Qt::NoFocus);  // nothing to do with the keyboard here
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(d.view);

  changed_ = true;
  redraw();
}

HistoryChart::~HistoryChart() = default;

void HistoryChart::setRows(QList<ChartRow> rows) {
  if (sameRows(rows, rows_)) return;
  rows_ = std::move(rows);
  markChanged();
}

void HistoryChart::setLimits(const ChannelLimits& limits) {
  if (limits == limits_) return;
  limits_ = limits;
  markChanged();
}

void HistoryChart::setHighlightedRow(int row) {
  if (row == highlightedRow_) return;
  highlightedRow_ = row;
  markChanged();
}

QString HistoryChart::rowLabel(int row) const {
  return row >= 1 && row <= rowCount() ? rows_[row - 1].label : QString();
}

double HistoryChart::value(int row) const {
  return row >= 1 && row <= rowCount() ? rows_[row - 1].value : std::numeric_limits<double>::quiet_NaN();
}

// A keystroke usually leaves every row as it was; only a real change costs
// a redraw.
void HistoryChart::markChanged() {
  if (changed_) return;
  changed_ = true;
  QMetaObject::invokeMethod(this, &HistoryChart::redraw, Qt::QueuedConnection);
}

void HistoryChart::redraw() {
  if (!changed_) return;
  changed_ = false;
  Drawing& d = *drawing_;

  QList<QPointF> points;
  QList<QPointF> suspectPoints;
  QList<QPointF> highlight;
  points.reserve(rowCount());
  for (int i = 0; i < rowCount(); ++i) {
    if (!drawable(rows_[i].value)) continue;
    const QPointF point(i, rows_[i].value);
    points.append(point);
    if (rows_[i].suspect) suspectPoints.append(point);
    if (i + 1 == highlightedRow_) highlight.append(point);
  }
  // One update of each series, not one per point.
  d.series->replace(points);
  d.suspect->replace(suspectPoints);
  d.highlight->replace(highlight);

  // The axis lays its labels out anew only when its range changes, not when
  // its categories do; a passing range makes sure that it does.
  d.rowAxis->setRange(-1, -0.75);
  for (const QString& label : d.rowAxis->categoriesLabels()) d.rowAxis->remove(label);
  d.shownLabels.clear();
  const int step = std::max(1, (rowCount() + kMostLabelsShown - 1) / kMostLabelsShown);
  QStringList categories;
  for (int i = 0; i < rowCount(); i += step) {
    const QString& label = rows_[i].label;
    QString category = label;
    while (categories.contains(category)) category += kInvisibleMark;
    categories << category;
    d.shownLabels << label;
    d.rowAxis->append(category, i);
  }
  d.rowAxis->setStartValue(-0.5);
  d.rowAxis->setRange(-0.5, std::max(rowCount(), 1) - 0.5);

  const ValueScale scale = scaleFor(points);
  d.valueAxis->setLabelFormat(labelFormat(scale.step));
  // The axis lays its ticks out on every change: whichever comes first, a
  // small step over the old wide range, or the new wide range under the old
  // small step, would make thousands of ticks on the way. The coarser of
  // both steps stands while the range changes.
  d.valueAxis->setTickInterval(std::max(scale.step, d.valueAxis->tickInterval()));
  d.valueAxis->setRange(scale.low, scale.high);
  d.valueAxis->setTickAnchor(scale.low);
  d.valueAxis->setTickInterval(scale.step);

  // The limits lie behind everything, as the plot area's background.
  std::vector<LimitZone> zones = limitZones(limits_, scale.low, scale.high);
  if (zones != d.zones || d.zonesScale != std::pair(scale.low, scale.high)) {
    d.chart->setPlotAreaBackgroundBrush(limitBandsBrush(zones, scale.low, scale.high, Qt::white));
    d.zones = std::move(zones);
    d.zonesScale = {scale.low, scale.high};
  }
}

std::vector<LimitZone> HistoryChart::drawnLimitZones() const { return drawing_->zones; }

QList<QPointF> HistoryChart::drawnPoints() const { return drawing_->series->points(); }

QList<QPointF> HistoryChart::drawnSuspectPoints() const { return drawing_->suspect->points(); }

QList<QPointF> HistoryChart::drawnHighlight() const { return drawing_->highlight->points(); }

QPoint HistoryChart::pointPosition(int row) const {
  const Drawing& d = *drawing_;
  const QPointF scenePos = d.chart->mapToPosition(QPointF(row - 1, value(row)), d.series);
  return d.view->mapTo(this, d.view->mapFromScene(scenePos));
}

int HistoryChart::suspectRowAt(QPoint pos) const {
  const Drawing& d = *drawing_;
  const QPointF scenePos = d.view->mapToScene(d.view->mapFrom(this, pos));
  for (const QPointF& point : d.suspect->points()) {
    const QPointF shown = d.chart->mapToPosition(point, d.suspect);
    if (QLineF(shown, scenePos).length() <= kPointReach) return static_cast<int>(point.x());
  }
  return -1;
}

// A suspect point's tool tip names what is wrong with its line; elsewhere
// the chart's own tool tip shows. The view passes tool tip events up to
// here.
bool HistoryChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = suspectRowAt(help->pos());
    if (row >= 0) {
      QToolTip::showText(help->globalPos(), rows_[row].label + QLatin1Char('\n') + rows_[row].findings, this);
      return true;
    }
  }
  return QWidget::event(event);
}

std::pair<double, double> HistoryChart::valueAxisRange() const {
  return {drawing_->valueAxis->min(), drawing_->valueAxis->max()};
}

QStringList HistoryChart::shownLabels() const { return drawing_->shownLabels; }

}  // namespace quorvik1
