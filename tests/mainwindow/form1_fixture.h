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
  Widget* Find(const QString& name) {
    auto* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << "no control " << name.toStdString();
    return widget;
  }
  QRadioButton* Selector(int k) { return Find<QRadioButton>(QStringLiteral("Option1(%1)").arg(k)); }
  QLineEdit* Box(int k) { return Find<QLineEdit>(QStringLiteral("Text1(%1)").arg(k)); }
  QLabel* UnitLabel(int k) { return form.findChild<QLabel*>(QStringLiteral("Label2(%1)").arg(k)); }
  HistoryChart* Chart() { return Find<HistoryChart>(QStringLiteral("MSChart1")); }
  QString ChartCaption() { return Find<QGroupBox>(QStringLiteral("Frame1"))->title(); }

  void Paste(const QString& text) { Find<QPlainTextEdit>(QStringLiteral("Text8"))->setPlainText(text); }

  QList<double> ChartValues() {
    QList<double> values;
    for (const ChartRow& row : Chart()->rows()) values << row.value;
    return values;
  }

  Form1 form;
};

}  // namespace quorvik1
