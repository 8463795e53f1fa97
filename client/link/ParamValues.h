#pragma once
// A station's subsystem parameters as the rows of a ".sub" file describe them:
// the type texts, the decoding of a values reply and the encoding of the
// values to write. Pure functions over the rows, so the parameter page and
// the reply handler share one reading of the wire.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// One parameter row of the grid (the header row is not one).
struct TParamRow {
    QString Name;     // column 0
    QString Access;   // column 1: writable when it holds "w", write-only when exactly "w"
    QString Type;     // column 2
    QString Min;      // column 3, may be empty
    QString Max;      // column 4, may be empty
    QString Value;    // column 5: read from the station
    QString NewValue; // column 6: typed by the operator
    // The bits the last read brought for column 5, while it still shows them.
    std::optional<uint64_t> ReadBits;

    bool Writable() const { return Access.contains(QLatin1Char('w')); }
    bool WriteOnly() const { return Access == QLatin1String("w"); }
};

enum class TParamScalar { Int32, UInt32, UInt64, Int64, Float, Hex32 };

// The type texts that name one value exactly ("int32" ... "hex32").
std::optional<TParamScalar> ParamScalarType(const QString& text);
size_t ParamScalarSize(TParamScalar type);

// What a row's type text lays out in a values reply.
struct TParamLayout {
    bool Table = false;      // the values go to the table viewer
    bool BadBlocks = false;  // "tab2": the fixed table of bad blocks
    TParamScalar Element = TParamScalar::Int32;
    int32_t Count = 1;       // elements of a table
};
// Nothing for a type text the decoder does not know, and for a table whose
// count or element type does not parse or whose count is negative.
std::optional<TParamLayout> ParseParamType(const QString& text);

// One table parameter of a read, as the viewer lists it: row i + 1 shows i
// and Values[i]; Memo is the table's bytes as one line of text.
struct TParamTable {
    QString Caption;
    std::vector<QString> Values;
    QString Memo;
};

// A values reply laid over the rows. Shown[i] is the new text of row i's
// column 5 (nothing: the row keeps what it shows) and Bits[i] the scalar value
// behind it; Tables[i] is the table that row i brought.
struct TParamValues {
    int32_t Status = 0; // a TReplyStatus
    std::vector<std::optional<QString>> Shown;
    std::vector<std::optional<uint64_t>> Bits;
    std::vector<std::optional<TParamTable>> Tables;
};
TParamValues DecodeParamValues(const std::vector<TParamRow>& rows, const uint8_t* payload,
                               size_t size);

// The acknowledgement of a write: rsDone when the station took the values.
int32_t DecodeParamWriteAck(const uint8_t* payload, size_t size);

// The write entries that follow the request head, and what stands in the way
// of sending them.
struct TParamWrite {
    QByteArray Entries;
    // The rows whose new values fail the checks, each name followed by why;
    // nothing may be sent while it is not empty.
    QString Faults;
    // A changed row whose limit does not convert: the save stops at it and
    // nothing is sent. -1 when none.
    int FailedRow = -1;
    // The rows that have an entry, in row order.
    std::vector<int> SentRows;
};
TParamWrite BuildParamWrite(const std::vector<TParamRow>& rows);

// The texts shown for a value, as a read writes them.
QString ParamValueText(TParamScalar type, const uint8_t* bytes);
