/*
 * Runs runCalibrationConversion, which reads quorvik_const.csv from the working folder and writes
 * constants.txt there, as a Qt Test case. Each test moves into a scratch working folder, writes
 * the spreadsheet with writeFile and starts a MessageBoxWatcher before calling the conversion, so
 * any box it raises is caught. The success test expects no box and checks chosen output lines. The
 * data-driven failure test expects a warning box whose text names the file and, where a line is
 * given, its number.
 */
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include "tests/support/message_box_watcher.h"
#include "tests/support/scratch_folder.h"
#include "tools/maintenance_button.h"

using namespace quorvik1;
using quorvik1::test::MessageBoxWatcher;
using quorvik1::test::ScratchWorkingFolder;

namespace {

void writeFile(const QString& name, const QByteArray& content) {
  QFile file(name);
  // QVERIFY only returns from this helper on failure, so the write is skipped but the calling test
  // goes on and fails at its own checks.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// One symbol's row: fields 0 to 10 unused, then matrix columns 0 to 18.
QByteArray symbolRow(const char* symbol) {
  // The empty field after "10" is matrix column 0, so the symbol becomes column 1 and each row has
  // 30 fields.
  QByteArray row = "0;1;2;3;4;5;6;7;8;9;10;;";
  row += symbol;
  // Column n holds n*10, so column 18 holds "180", which the success test checks for symbol B.
  for (int column = 2; column <= 18; ++column) row += ";" + QByteArray::number(column * 10);
  return row;
}

}  // namespace

class MaintenanceButtonTest : public QObject {
  Q_OBJECT

private slots:
  void convertsTheSpreadsheetInTheWorkingFolderSilently() {
    ScratchWorkingFolder folder;
    // Rows end in CRLF, and the output lines are expected to end in CR as well.
    writeFile(QStringLiteral("quorvik_const.csv"), symbolRow("A") + "\r\n" + symbolRow("B") + "\r\n");
    MessageBoxWatcher watcher;
    runCalibrationConversion(nullptr);
    QVERIFY2(!watcher.shown(), qPrintable(watcher.text()));

    QFile output(QStringLiteral("constants.txt"));
    QVERIFY(output.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = output.readAll().split('\n');
    // 19 lines per symbol for two symbols, plus the empty piece that split leaves after the final
    // '\n'.
    QCOMPARE(lines.size(), 2 * 19 + 1);
    QCOMPARE(lines[0], QByteArray("If Matrix = C_A0 Then Ret = \"\"\r"));
    QCOMPARE(lines[1], QByteArray("If Matrix = C_A1 Then Ret = \"A\"\r"));
    // Index 37 is B's last line: 19 lines of A, then B's columns 0 to 18.
    QCOMPARE(lines[37], QByteArray("If Matrix = C_B18 Then Ret = \"180\"\r"));
  }

  void failureNamesFileLineAndReason_data() {
    QTest::addColumn<QByteArray>("spreadsheet");  // empty: no spreadsheet at all
    QTest::addColumn<bool>("outputBlocked");
    QTest::addColumn<QString>("fileNamed");
    QTest::addColumn<QString>("lineNamed");  // empty: no line to name

    // An empty spreadsheet means no file is written, so the conversion finds nothing to read.
    QTest::newRow("no spreadsheet") << QByteArray() << false << "quorvik_const.csv"
                                    << "";
    QTest::newRow("line of 12 fields") << symbolRow("A") + "\r\n0;1;2;3;4;5;6;7;8;9;10;11\r\n" + symbolRow("B") << false
                                       << "quorvik_const.csv"
                                       << "2";
    // A directory named constants.txt is created in its place, so the output cannot be opened as a
    // file.
    QTest::newRow("output cannot be written") << symbolRow("A") + "\r\n"
                                              << true << "constants.txt"
                                              << "";
  }

  void failureNamesFileLineAndReason() {
    QFETCH(QByteArray, spreadsheet);
    QFETCH(bool, outputBlocked);
    QFETCH(QString, fileNamed);
    QFETCH(QString, lineNamed);
    ScratchWorkingFolder folder;
    if (!spreadsheet.isEmpty()) writeFile(QStringLiteral("quorvik_const.csv"), spreadsheet);
    if (outputBlocked) QVERIFY(QDir().mkdir(QStringLiteral("constants.txt")));

    MessageBoxWatcher watcher;
    QWidget owner;
    runCalibrationConversion(&owner);

    QVERIFY2(watcher.shown(), "a failed conversion must not pass for a successful one");
    QCOMPARE(watcher.icon(), QMessageBox::Warning);
    QVERIFY2(watcher.text().contains(fileNamed), qPrintable(watcher.text()));
    if (!lineNamed.isEmpty()) {
      // Word boundaries stop "2" from matching inside other numbers in the text, such as the "12"
      // of a field count.
      const QRegularExpression line(QStringLiteral("\\b%1\\b").arg(lineNamed));
      QVERIFY2(watcher.text().contains(line), qPrintable(watcher.text()));
    }
  }
};

QTEST_MAIN(MaintenanceButtonTest)
#include "maintenance_button_test.moc"
