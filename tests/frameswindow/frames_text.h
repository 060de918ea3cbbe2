#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>
#include <string_view>
#include <utility>

#include "frameswindow/frames_window.h"

// Qt texts in GoogleTest's messages as text, not bytes.
inline void printTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace quorvik1::test {

// Beacon lines for the frames window's tests: the example line, clean; a
// damaged one; and clean ones told apart by their minute.
inline constexpr const char* kCleanLine = "12:34:56 quorvik1 BAAAAA 49O ZZZ AAAAAAAAAAAAAAA BA9P";
inline constexpr const char* kSuspectLine = "12:40 QUORVIK1 AEAAAA E";
inline QByteArray cleanLineAt(int minute) {
  return QStringLiteral("13:%1 QUORVIK1 GAAAAA49OZZZAAAAAAAAAAAAAAABA9P")
      .arg(minute % 60, 2, 10, QLatin1Char('0'))
      .toUtf8();
}

// Lines joined as the main window hands them over: CR LF between them.
inline QByteArray joined(const QList<QByteArray>& lines) { return lines.isEmpty() ? QByteArray() : lines.join("\r\n"); }

inline std::string_view view(const QByteArray& text) {
  return std::string_view(text.constData(), static_cast<std::size_t>(text.size()));
}

// A frames window over a text the test holds, as the main window's is over
// its input box.
class WindowOverText {
public:
  // Replaces the text and has the window read it whole.
  void read(QByteArray text) {
    text_ = std::move(text);
    window.readText();
  }

  FramesWindow window{[this] { return view(text_); }};

private:
  QByteArray text_;
};

}  // namespace quorvik1::test
