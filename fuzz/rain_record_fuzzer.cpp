// A station record's bytes through the record reader, handed over in pieces whose size the
// first byte chooses, with the step and unit the second byte chooses. A refused record throws
// only the reader's own error and names a line within the input; the same bytes in one piece
// give the same record or the same error; a small accepted record gives annual maxima no
// larger than its total rain.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "core/RainRecordReader.h"
#include "core/RainSamples.h"

using namespace hyetra;

namespace {

struct TOutcome {
    bool accepted = false;
    TRainRecord record;
    TMessage error{TMessageId::SystemReason};
};

TOutcome Read(std::string_view text, const TRecordReadSettings &settings, std::size_t piece)
{
    TOutcome outcome;
    try {
        TRainRecordBuilder builder(settings);
        builder.BeginSource("record");
        for (std::size_t at = 0; at < text.size(); at += piece)
            builder.Feed(text.substr(at, piece));
        builder.EndSource();
        outcome.record = builder.Finish();
        outcome.accepted = true;
    } catch (const TRecordError &e) {
        outcome.error = e.message();
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    const TRecordReadSettings settings{data[1] & 1 ? 5 : 1, data[1] & 2 ? TRecordUnit::TenthMm : TRecordUnit::Mm};
    const std::string_view text(reinterpret_cast<const char *>(data + 2), size - 2);

    const TOutcome pieces = Read(text, settings, piece);
    const TOutcome whole = Read(text, settings, text.size() + 1);
    FUZZ_EXPECT(pieces.accepted == whole.accepted, MessageText(pieces.error, TLanguage::English));
    if (!pieces.accepted) {
        FUZZ_EXPECT(pieces.error == whole.error, MessageText(whole.error, TLanguage::English));
        if (pieces.error.id == TMessageId::RecordAtLine) {
            const long long line = std::stoll(pieces.error.args.at(1));
            const long long lines = static_cast<long long>(std::count(text.begin(), text.end(), '\n')) + 1;
            FUZZ_EXPECT(line >= 1 && line <= lines, pieces.error.args.at(1));
        }
        return 0;
    }
    FUZZ_EXPECT(pieces.record.years.size() == whole.record.years.size(), "");
    long long total = 0;
    for (std::size_t y = 0; y < whole.record.years.size(); ++y) {
        FUZZ_EXPECT(pieces.record.years[y].depthsUm == whole.record.years[y].depthsUm, "");
        for (const std::int32_t depth : whole.record.years[y].depthsUm)
            total += depth > 0 ? depth : 0;
    }
    if (whole.record.years.size() <= 3) {
        const std::vector<bool> used(whole.record.years.size(), true);
        for (const std::vector<long long> &year : AnnualMaximaUm(whole.record, {5, 60}, used))
            for (const long long maximum : year)
                FUZZ_EXPECT(maximum <= total, std::to_string(maximum));
    }
    return 0;
}
