#include <gtest/gtest.h>

#include <QTextDocument>

#include "mainwindow/beacon_text.h"

namespace quorvik1 {
namespace {

TEST(beaconText, EveryLineBreakReachesTheDecoderAsCrLf) {
  const struct {
    QString typed;
    std::string decoded;
  } kCases[] = {
      {"", ""},
      {"a", "a"},
      {"a\r\nb", "a\r\nb"},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\rb", "a\r\nb"},
      {QStringLiteral("a\u2028b"), "a\r\nb"},                                  // a line break inside a paragraph
      {QStringLiteral("\u00E4\u00A0\u20AC"), "\xC3\xA4\xC2\xA0\xE2\x82\xAC"},  // kept as typed
      {QStringLiteral("\u2027\u202A"), "\xE2\x80\xA7\xE2\x80\xAA"},            // neighbours of the separators
      // breaks beside characters that share the separators' first byte
      {QStringLiteral("\u20AC\n\u2028\u20AC\u2028"), "\xE2\x82\xAC\r\n\r\n\xE2\x82\xAC\r\n"},
  };
  for (const auto& [typed, decoded] : kCases) {
    QTextDocument document;
    document.setPlainText(typed);
    EXPECT_EQ(beaconText(document).toStdString(), decoded) << typed.toStdString();
  }
}

}  // namespace
}  // namespace quorvik1
