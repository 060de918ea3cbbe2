#include <unistd.h>

#include <string>

#include "cli/commands.h"
#include "cli/output_sink.h"
#include "decoding/calibration_matrix.h"
#include "decoding/symbol_alphabet.h"
#include "tools/calibration_conversion.h"

namespace quorvik1::cli {
namespace {

void appendLookupLines(std::string& out) {
  for (int symbol = 0; symbol < kSymbolCount; ++symbol) {
    for (int column = 0; column < kMatrixColumnCount; ++column) {
      appendLookupLine(out, matrixKey(symbol, column), cellAt(symbol, column).text);
    }
  }
}

// One line per symbol, read back by the conversion into the lookup lines
// above: the unused fields empty, then the cell of each matrix column.
void appendSpreadsheet(std::string& out) {
  for (int symbol = 0; symbol < kSymbolCount; ++symbol) {
    out.append(kFirstCellField, ';');
    for (int column = 0; column < kMatrixColumnCount; ++column) {
      if (column > 0) out += ';';
      out += cellAt(symbol, column).text;
    }
    out += "\r\n";
  }
}

}  // namespace

int runMatrix(const MatrixRequest& request) {
  std::string text;
  if (request.asSpreadsheet) {
    appendSpreadsheet(text);
  } else {
    appendLookupLines(text);
  }
  OutputSink sink(STDOUT_FILENO);
  sink.text().append(text);
  sink.flush();
  return 0;
}

}  // namespace quorvik1::cli
