// DecodeBeaconText, called again and again on one store with the texts the
// input holds, separated by form feeds (nothing special to the decoder, so no
// behaviour is out of reach). After every call the whole store must be what
// the plain rules give: the count of every beacon line, entries up to the
// hundredth rewritten field by field, every other entry as it was, and the
// verdict of each entry that of the line it was last decoded from.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/frame_store.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/reference_decoder.h"

namespace quorvik1::fuzz {
namespace {

constexpr char kTextSeparator = '\f';

struct ExpectedStore {
  std::array<ExpectedFrame, kFrameStoreSize> frames;
  std::array<std::vector<Finding>, kFrameStoreSize> findings;
};

// expected holds what the store held before, as the plain rules have it.
void checkDecoding(FrameStore& store, ExpectedStore& expected, std::string_view text) {
  std::int64_t beaconLines = 0;
  for (std::string_view line : crLfLines(text)) {
    const bool beacon = holdsBeaconTag(line);
    if (beacon) ++beaconLines;
    if (beacon && beaconLines <= kFrameStoreSize) {
      require(referenceDecodeLine(line, expected.frames[beaconLines - 1]),
              "the byte and code point tag tests disagree");
      expected.findings[beaconLines - 1] = referenceFindings(line);
    }
  }

  // The store lives alone on the heap: a write past entry 100 lands in
  // AddressSanitizer's red zone.
  store.DecodeBeaconText(text);

  if (store.FrameCount() != beaconLines) {
    fail("FrameCount is " + std::to_string(store.FrameCount()) + ", the text has " + std::to_string(beaconLines) +
         " beacon lines");
  }
  for (int k = 1; k <= kFrameStoreSize; ++k) {
    const std::string differences = frameDifferences(expected.frames[k - 1], store.Frames(k));
    if (!differences.empty()) fail("entry " + std::to_string(k) + ": " + differences);
    if (store.verdict(k).findings != expected.findings[k - 1]) {
      fail("verdict of entry " + std::to_string(k) + ": " + described(store.verdict(k).findings) + ", expected " +
           described(expected.findings[k - 1]));
    }
    const auto labelLength = codePointCount(store.Frames(k).TimeLabel);
    require(labelLength && *labelLength <= kTimeLabelLength,
            "a time label is no UTF-8 text of at most five characters");
  }
}

}  // namespace
}  // namespace quorvik1::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvik1;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  auto store = std::make_unique<FrameStore>();
  auto expected = std::make_unique<fuzz::ExpectedStore>();  // empty, as a new store is
  while (true) {
    const std::size_t end = input.find(fuzz::kTextSeparator);
    fuzz::checkDecoding(*store, *expected, input.substr(0, end));
    if (end == std::string_view::npos) return 0;
    input.remove_prefix(end + 1);
  }
}
