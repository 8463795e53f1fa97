/*
 * Collects a station's catalogue blocks, each stored with its station number at offset 0, data
 * length at offset 4 and index at offset 8, then joins them in index order and reads the joined
 * bytes as file slots. StoreCatalogueBlock fills the vector and count that CatalogueComplete and
 * JoinCatalogueBlocks read, and ResetCatalogueBlocks empties a rack's copy before each request.
 * The remaining functions turn a slot into day counts and list text, and place a progress bar for
 * file chunks.
 */
#include "CatalogueData.h"

#include "ByteOrder.h"
#include "CatalogueRecords.h"
#include "CommonTexts.h"
#include "Convert.h"
#include "Protocol.h"

#include <algorithm>
#include <cmath>

namespace {

const uint8_t* Bytes(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }

int32_t StoredStation(const QByteArray& b) { return le::GetI32(Bytes(b)); }
uint32_t StoredIndex(const QByteArray& b) { return le::GetU32(Bytes(b) + 8); }

} // namespace

std::optional<int32_t> StoreCatalogueBlock(std::vector<QByteArray>& blocks, uint32_t& blockCount,
                                           const uint8_t* payload, size_t size)
{
    const auto header = DecodeBlockHeader(payload, size);
    if (!header)
        return std::nullopt;
    size_t held = 0;
    for (const auto& b : blocks)
        held += static_cast<size_t>(b.size());
    // The held size is capped at the limit before it is subtracted, so the difference cannot
    // underflow; once 4 MiB are held, any further block is refused.
    if (blocks.size() >= CatalogueBlockLimit || size > CatalogueByteLimit - std::min(held, CatalogueByteLimit))
        return std::nullopt;
    QByteArray stored(reinterpret_cast<const char*>(payload), static_cast<qsizetype>(size));
    // The length field is overwritten with the data bytes actually kept after the header, whatever
    // the Cluster sent there.
    le::PutI32(reinterpret_cast<uint8_t*>(stored.data()) + 4,
               static_cast<int32_t>(size - BlockHeaderSize));
    blocks.push_back(std::move(stored));
    // A count of 0 still means the one block that came.
    blockCount = std::max<uint32_t>(static_cast<uint32_t>(header->BlockCount), 1);
    return CatalogueComplete(blocks, blockCount) ? rsComplete : rsDone;
}

bool CatalogueComplete(const std::vector<QByteArray>& blocks, uint32_t blockCount)
{
    // A count above the number of stored blocks cannot be met, since each block fills at most one
    // index.
    if (blockCount == 0 || blockCount > blocks.size())
        return false;
    std::vector<bool> seen(blockCount, false);
    for (const auto& b : blocks)
        if (StoredIndex(b) < blockCount)
            seen[StoredIndex(b)] = true;
    return std::all_of(seen.begin(), seen.end(), [](bool s) { return s; });
}

TCatalogueJoin JoinCatalogueBlocks(const std::vector<QByteArray>& blocks, uint32_t blockCount,
                                   int32_t requestedStation)
{
    TCatalogueJoin out;
    for (const auto& b : blocks) {
        // One block about another station rejects the whole catalogue.
        if (StoredStation(b) != requestedStation) {
            out.ForeignStation = StoredStation(b);
            return out;
        }
    }
    // Only min(count, stored) indexes are looked up: with a count of 5 and 3 blocks, indexes 0 to
    // 2 are searched, and an index that has no block adds nothing.
    const uint32_t indexes = std::min<uint32_t>(blockCount, static_cast<uint32_t>(blocks.size()));
    for (uint32_t i = 0; i < indexes; ++i) {
        // find_if stops at the first block with index i, so a repeated index contributes its data
        // once.
        const auto b = std::find_if(blocks.begin(), blocks.end(),
                                    [i](const QByteArray& s) { return StoredIndex(s) == i; });
        if (b != blocks.end())
            out.Catalogue.append(b->constData() + BlockHeaderSize,
                                 b->size() - static_cast<qsizetype>(BlockHeaderSize));
    }
    return out;
}

TFileSlot CatalogueEntrySlot(const uint8_t* entry, bool layoutA, int32_t fileCount, int j)
{
    TFileSlot s;
    // Layout A reads every entry; layout B leaves entries at or past fileCount as default slots
    // and derives Valid from the presence field.
    if (layoutA) {
        s.FirstSample = le::Get<int64_t>(entry + caFirstSample);
        s.LastSample = le::Get<int64_t>(entry + caLastSample);
        s.Rate = le::GetU32(entry + caRate);
        s.StartTime = le::GetU32(entry + caStartTime);
        s.Valid = le::GetI32(entry + caValid);
    } else if (j < fileCount) {
        s.FirstSample = le::Get<int64_t>(entry + cbFirstSample);
        s.LastSample = le::Get<int64_t>(entry + cbLastSample);
        s.Rate = le::GetU32(entry + cbRate);
        s.StartTime = le::GetU32(entry + cbStartTime);
        s.Valid = le::GetU32(entry + cbPresence) != CatalogueEmptySlot ? 1 : 0;
    }
    return s;
}

std::vector<TFileSlot> CatalogueSlots(const QByteArray& catalogue, bool layoutA, int32_t fileCount)
{
    // Only whole entries count: a catalogue 2.5 entries long gives 2 slots.
    const size_t entries = std::min<size_t>(static_cast<size_t>(catalogue.size()) / CatalogueEntrySize,
                                            FileSlotCount);
    std::vector<TFileSlot> out;
    out.reserve(entries);
    for (size_t j = 0; j < entries; ++j)
        out.push_back(CatalogueEntrySlot(Bytes(catalogue) + j * CatalogueEntrySize, layoutA,
                                         fileCount, static_cast<int>(j)));
    return out;
}

double FileStartDay(const TFileSlot& slot)
{
    return UnixToDayCount(static_cast<int64_t>(slot.StartTime));
}

double FileLengthDays(const TFileSlot& slot)
{
    if (slot.Rate == 0)
        return 0.0;
    const uint64_t samples =
        static_cast<uint64_t>(slot.LastSample) - static_cast<uint64_t>(slot.FirstSample);
    return static_cast<double>(samples) / (static_cast<double>(slot.Rate) * SecondsPerDay);
}

double FileEndDay(const TFileSlot& slot)
{
    return std::min(FileStartDay(slot) + FileLengthDays(slot), LastCatalogueDay);
}

QString CatalogueTimeText(double day)
{
    const QDateTime dt = DayCountToDateTime(day);
    // Only an exact 00:00:00.000 drops the time part.
    if (dt.time().msecsSinceStartOfDay() == 0)
        return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
    return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString FileSlotText(const TFileSlot* slot)
{
    if (!slot || slot->Valid == 0)
        return UiTexts::CatalogueFileDeleted;
    return CatalogueTimeText(FileStartDay(*slot)) + QStringLiteral(" - ") +
           CatalogueTimeText(FileEndDay(*slot));
}

void ResetCatalogueBlocks(int rackIndex)
{
    // An index with no rack changes nothing.
    if (TOslRack* r = RackAt(rackIndex)) {
        r->CatalogueBlocks.clear();
        r->CatalogueBlockCount = 0;
    }
}

bool FileChunkCompletes(int32_t blockIndex, int32_t blockCount)
{
    // Widening to 64 bits keeps blockCount - 1 from overflowing; a count of 0 or 1 makes index 0
    // the end.
    return static_cast<int64_t>(blockIndex) >= static_cast<int64_t>(blockCount) - 1;
}

int FileChunkBarPosition(int maximum, int32_t blockIndex, int32_t blockCount)
{
    if (blockCount == 0)
        return 0;
    // Single precision, truncated, as the bar was always moved.
    const float p = static_cast<float>(maximum) * static_cast<float>(blockIndex) /
                    static_cast<float>(blockCount);
    // A zero or negative product places the bar at 0.
    if (!(p > 0.0f))
        return 0;
    if (p >= static_cast<float>(maximum))
        return maximum;
    // Truncation: a maximum of 100 with index 1 of 3 gives 33.33, shown as 33.
    return static_cast<int>(p);
}
