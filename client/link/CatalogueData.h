#pragma once
// A station's catalogue as its blocks arrive and as the slots its entries
// make, and the time range of a file: pure functions over the stored blocks,
// so that the reply handler and the catalogue page read them alike.
#include "Unit_container.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A hostile or confused Cluster cannot make one request hold more than this.
constexpr size_t CatalogueBlockLimit = 256;
constexpr size_t CatalogueByteLimit = 4 * 1024 * 1024;

// Keeps one block payload (the refusal is not one) with its data length at
// offset 4 and takes the answer's block count from it. Gives rsComplete
// once every index below the count is stored, rsDone before; nothing when
// the payload is shorter than its header or the limits are reached, and the
// block is then dropped.
std::optional<int32_t> StoreCatalogueBlock(std::vector<QByteArray>& blocks, uint32_t& blockCount,
                                           const uint8_t* payload, size_t size);
// Every index 0 .. blockCount - 1 is among the stored blocks.
bool CatalogueComplete(const std::vector<QByteArray>& blocks, uint32_t blockCount);

struct TCatalogueJoin {
    QByteArray Catalogue;
    // The number of the first stored block that is about another station; the
    // catalogue is then empty.
    std::optional<int32_t> ForeignStation;
};
// The data of the blocks with index 0 .. blockCount - 1, each index once (the
// first stored), in index order.
TCatalogueJoin JoinCatalogueBlocks(const std::vector<QByteArray>& blocks, uint32_t blockCount,
                                   int32_t requestedStation);

// Entry j of a catalogue (CatalogueEntrySize bytes). Layout B reads only the
// entries below the station's FileCount.
TFileSlot CatalogueEntrySlot(const uint8_t* entry, bool layoutA, int32_t fileCount, int j);
// The slots of the whole entries of a catalogue, at most FileSlotCount.
std::vector<TFileSlot> CatalogueSlots(const QByteArray& catalogue, bool layoutA,
                                      int32_t fileCount);

// The file's first sample as a day count, without a time-zone shift.
double FileStartDay(const TFileSlot& slot);
// The samples taken as an unsigned difference over the rate; 0 at rate 0.
double FileLengthDays(const TFileSlot& slot);
// Start + length, at most the last second the date format holds.
double FileEndDay(const TFileSlot& slot);
// The catalogue's list text: "start - end", or the deleted-file text for an
// empty slot or none.
QString FileSlotText(const TFileSlot* slot);
// "dd.MM.yyyy HH:mm:ss", the date alone at exact midnight.
QString CatalogueTimeText(double day);
// 31.12.9999 23:59:59 as a day count: the last second the date format holds.
constexpr double LastCatalogueDay = 2958465.0 + 86399.0 / 86400.0;

// Empties the stored blocks: done at each catalogue request.
void ResetCatalogueBlocks(int rackIndex);

// A file chunk with this index ends its file.
bool FileChunkCompletes(int32_t blockIndex, int32_t blockCount);
// Where a chunk that does not end the file puts a bar of this maximum.
int FileChunkBarPosition(int maximum, int32_t blockIndex, int32_t blockCount);
