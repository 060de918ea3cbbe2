#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "mainwindow/form1.h"
#include "mainwindow/history_chart.h"

namespace quorvik1 {

inline constexpr const char* kExampleLine = "12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
// A second frame: Battery Volt 4.29, Battery Curr 0, labelled 12:36.
inline constexpr const char* kSecondLine = "12:36:10 QUORVIK1 BAAAAA 2YO ZZZ AAAAAAAAAAAAAAA BA9P";

// A real Form1 of its own for each test; its controls are found by name, as
// other rooms find them.
class Form1Test : public ::testing::Test {
protected:
  template <typename Widget>
  Widget* find(const QString& name) {
    auto* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << "no control " << name.toStdString();
    return widget;
  }
  QRadioButton* selectorButton(int k) { return find<QRadioButton>(QStringLiteral("Option1(%1)").arg(k)); }
  QLineEdit* textBox(int k) { return find<QLineEdit>(QStringLiteral("Text1(%1)").arg(k)); }
  QLabel* unitLabel(int k) { return form.findChild<QLabel*>(QStringLiteral("Label2(%1)").arg(k)); }
  HistoryChart* chart() { return find<HistoryChart>(QStringLiteral("MSChart1")); }
  QString chartCaption() { return find<QGroupBox>(QStringLiteral("Frame1"))->title(); }

  void paste(const QString& text) { find<QPlainTextEdit>(QStringLiteral("Text8"))->setPlainText(text); }

  QList<double> chartValues() {
    QList<double> values;
    for (const ChartRow& row : chart()->rows()) values << row.value;
    return values;
  }

public:
  // The window under test, which the tests' own helpers reach too.
  Form1 form;
};

}  // namespace quorvik1
