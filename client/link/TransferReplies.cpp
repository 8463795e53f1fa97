// The catalogue, file-data and parameter replies. Their contents are taken
// only while a request of the same Cluster waits for them: a late answer to
// an abandoned request would otherwise be read as the next one's.
#include "CatalogueData.h"
#include "CatalogueRecords.h"
#include "CommonTexts.h"
#include "ParamValues.h"
#include "Prompts.h"
#include "Protocol.h"
#include "ReplyHandlers.h"
#include "StationDataLink.h"
#include "Unit_container.h"

#include <QIODevice>
#include <QProgressBar>

namespace {

size_t Size(int32_t length) { return length > 0 ? static_cast<size_t>(length) : 0; }

bool Refused(uint32_t code, int32_t length, const uint8_t* payload)
{
    return length > 0 && payload && IsRefusal(code, payload, Size(length));
}

// The Cluster rackIndex while a request of its own waits for code.
TOslRack* Awaiting(int rackIndex, uint32_t code)
{
    TOslRack* r = RackAt(rackIndex);
    return r && r->AwaitedCode == code ? r : nullptr;
}

} // namespace

std::optional<int32_t> OnCatalogueBlock(int rackIndex, int32_t length, const uint8_t* payload)
{
    if (Refused(rplCatalogueBlock, length, payload))
        return rsRefused;
    TOslRack* r = Awaiting(rackIndex, rplCatalogueBlock);
    if (!r)
        return std::nullopt;
    return StoreCatalogueBlock(r->CatalogueBlocks, r->CatalogueBlockCount, payload, Size(length));
}

std::optional<int32_t> OnFileChunk(int rackIndex, int32_t length, const uint8_t* payload)
{
    if (Refused(rplFileChunk, length, payload))
        return rsRefused;
    const auto header = DecodeBlockHeader(payload, Size(length));
    TOslRack* r = RackAt(rackIndex);
    if (!header || !r)
        return std::nullopt;
    if (!r->FileStream) {
        // One notice per connection: a file arrives in many chunks, and a
        // modal box for each would stack up while the rest comes in.
        if (!r->FileStreamNoticeShown) {
            r->FileStreamNoticeShown = true;
            Prompts().Notice(FileStreamMissingText);
        }
        return rsComplete;
    }
    r->FileStream->write(reinterpret_cast<const char*>(payload) + BlockHeaderSize,
                         static_cast<qint64>(Size(length) - BlockHeaderSize));
    if (FileChunkCompletes(header->BlockIndex, header->BlockCount))
        return rsComplete;
    if (QProgressBar* bar = TransferProgressBar())
        bar->setValue(FileChunkBarPosition(bar->maximum(), header->BlockIndex, header->BlockCount));
    return rsDone;
}

std::optional<int32_t> OnParamValues(int rackIndex, int32_t length, const uint8_t* payload)
{
    if (!Awaiting(rackIndex, rplParamValues))
        return std::nullopt;
    const TParamGridHooks& grid = ParamGridHooks();
    const std::vector<TParamRow> rows = grid.Rows ? grid.Rows() : std::vector<TParamRow>{};
    const TParamValues values = DecodeParamValues(rows, payload, Size(length));
    if (grid.Show && values.Status != rsRefused)
        grid.Show(values);
    return values.Status;
}

std::optional<int32_t> OnParamWriteAck(int, int32_t length, const uint8_t* payload)
{
    return DecodeParamWriteAck(payload, Size(length));
}
