// A parameter file and a values reply, both hostile. The input is the file's
// bytes, a zero byte, then the reply; the file's rows lay out the reply, and
// the decoded values are written back as a write would send them. No step may
// read past its buffer, a table may not grow past what the reply holds, and
// every row gets at most one value.
#include "ParamValues.h"
#include "SubFile.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* cut = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t fileSize = cut ? static_cast<size_t>(cut - data) : size;
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(fileSize));
    const QStringList lines = DecodeSubFileText(file);
    CheckSubFileChecksum(lines);
    std::vector<TParamRow> rows = SubFileRows(lines);

    const size_t replySize = cut ? size - fileSize - 1 : 0;
    std::unique_ptr<uint8_t[]> reply(new uint8_t[replySize ? replySize : 1]);
    if (replySize)
        std::memcpy(reply.get(), cut + 1, replySize);
    const TParamValues v = DecodeParamValues(rows, replySize ? reply.get() : nullptr, replySize);
    if (v.Shown.size() != rows.size() || v.Tables.size() != rows.size())
        abort();
    size_t tableBytes = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (v.Shown[i])
            rows[i].Value = *v.Shown[i];
        if (v.Tables[i]) {
            tableBytes += static_cast<size_t>(v.Tables[i]->Memo.size());
            if (v.Tables[i]->Values.empty() != v.Tables[i]->Memo.isEmpty())
                abort();
        }
        // Every other row is typed into.
        if (i % 2)
            rows[i].NewValue = rows[i].Min;
    }
    if (tableBytes > replySize)
        abort();
    const TParamWrite w = BuildParamWrite(rows);
    if (w.FailedRow >= static_cast<int>(rows.size()) ||
        w.SentRows.size() > rows.size() ||
        static_cast<size_t>(w.Entries.size()) > 9 * w.SentRows.size())
        abort();
    return 0;
}
