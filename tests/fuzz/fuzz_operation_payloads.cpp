// Operation payloads as a Cluster reads them: any bytes, in a buffer of
// exactly their size. Whatever decodes must encode back to the bytes it was
// read from, and no decoder may read past the payload.
#include "OperationPayloads.h"
#include "ParamRequest.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    const uint8_t* p = size ? copy.get() : nullptr;

    if (const auto start = DecodeStartPayload(p, size)) {
        const QByteArray again = EncodeStartPayload(*start);
        // The three spare bytes go out as zero; everything else is kept.
        if (static_cast<size_t>(again.size()) > size ||
            std::memcmp(again.constData(), p, srUseInclinometer + 1) != 0 ||
            std::memcmp(again.constData() + StartRecordSize, p + StartRecordSize,
                        static_cast<size_t>(again.size()) - StartRecordSize) != 0)
            abort();
    }
    if (const auto range = DecodeDownloadPayload(p, size)) {
        const QByteArray again = EncodeDownloadPayload(*range);
        if (static_cast<size_t>(again.size()) != size - (size - DownloadRangeSize) % 4 ||
            std::memcmp(again.constData(), p, static_cast<size_t>(again.size())) != 0)
            abort();
    }
    if (EncodeStationNumbers(DecodeStationNumbers(p, size)).size() !=
        static_cast<qsizetype>(size / 4 * 4))
        abort();
    size_t used = 0;
    if (const auto request = DecodeParamRequest(p, size, &used)) {
        const QByteArray again = EncodeParamRequest(*request);
        if (used > size || static_cast<size_t>(again.size()) != used ||
            std::memcmp(again.constData(), p, used) != 0)
            abort();
    }
    return 0;
}
