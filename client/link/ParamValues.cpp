/*
 * Translates between a subsystem's parameter rows and the bytes of a values reply and a write
 * request. A row's type text parses into a layout: a 4- or 8-byte scalar, a counted table of
 * scalars, or the fixed bad-blocks table. DecodeParamValues walks the rows in order and consumes
 * the payload for every row that is not write-only; it stops with a status at the first unknown
 * type or short payload. BuildParamWrite walks the rows again and turns each writable scalar row's
 * text back into its bit pattern. It checks that value against the row's limits and appends a flag
 * byte and the value.
 */
#include "ParamValues.h"

#include "ByteOrder.h"
#include "CommonTexts.h"
#include "Convert.h"
#include "ParamRequest.h"
#include "Protocol.h"

#include <cmath>
#include <limits>

namespace {

struct TypeName {
    const char* Text;
    TParamScalar Type;
};
// Matched exactly and case-sensitively, so a text with anything around it, such as "int32 ", is no
// scalar.
constexpr TypeName ScalarNames[] = {
    {"int32", TParamScalar::Int32}, {"uint32", TParamScalar::UInt32},
    {"uint64", TParamScalar::UInt64}, {"int64", TParamScalar::Int64},
    {"float", TParamScalar::Float}, {"hex32", TParamScalar::Hex32},
};

// A table type reads its count from the sixth character on.
constexpr qsizetype TableCountStart = 5;
// The element count of every "tab2" table; its elements are hex32, so it takes 4096 bytes of a
// reply.
constexpr int32_t BadBlocksCount = 1024;

// Table elements of the unsigned 32-bit type show signed, as the viewer
// always did; a scalar row shows them unsigned.
QString Text(TParamScalar type, const uint8_t* p, bool element)
{
    switch (type) {
    case TParamScalar::Int32:
        return QString::number(le::GetI32(p));
    case TParamScalar::UInt32:
        return element ? QString::number(le::GetI32(p)) : QString::number(le::GetU32(p));
    case TParamScalar::UInt64:
    case TParamScalar::Int64:
        return QString::number(le::Get<int64_t>(p));
    case TParamScalar::Float:
        return FloatText(static_cast<double>(le::Get<float>(p)));
    case TParamScalar::Hex32:
        return HexText(le::GetU32(p), 8);
    }
    return {};
}

// Memo text of a table: one character per byte, the control bytes as ".".
QString MemoText(const uint8_t* p, size_t n)
{
    // Every index is written by the loop, so the uninitialised buffer is filled; bytes from 0x80
    // up become Latin-1 characters.
    QString s(static_cast<qsizetype>(n), Qt::Uninitialized);
    for (size_t i = 0; i < n; ++i)
        s[static_cast<qsizetype>(i)] = p[i] < 0x20 ? QLatin1Char('.') : QChar(p[i]);
    return s;
}

// A cell's text as the value of a write: every value a read shows converts
// back. Integers come as their bit pattern, a float as its bits.
std::optional<uint64_t> Convert(TParamScalar type, const QString& text)
{
    switch (type) {
    case TParamScalar::Int32:
        // The cast keeps the low 32 bits, so "-1" goes as 0xFFFFFFFF, the pattern a read of that
        // value brought.
        if (auto v = ParseInt(text))
            return static_cast<uint32_t>(*v);
        return std::nullopt;
    case TParamScalar::UInt32:
        if (auto v = ParseInt(text))
            return static_cast<uint32_t>(*v);
        // Text that ParseInt refuses is tried as 64-bit bits. It is taken only up to 0xFFFFFFFF
        // and without a minus sign, so an unsigned value shown above the signed range converts
        // back.
        if (auto v = ParseInt64Bits(text); v && *v <= 0xFFFFFFFFull && !text.contains('-'))
            return *v;
        return std::nullopt;
    case TParamScalar::UInt64:
    case TParamScalar::Int64:
        return ParseInt64Bits(text);
    case TParamScalar::Float: {
        const auto v = ParseFloat(text);
        if (!v)
            return std::nullopt;
        const auto f = static_cast<float>(*v);
        // Narrowing can overflow: "1e39" parses as a double but becomes infinite as a float and is
        // refused.
        if (!std::isfinite(f))
            return std::nullopt;
        uint8_t b[4];
        // Writing the float and reading the same bytes as uint32 gives its bit pattern without
        // casting pointers.
        le::Put<float>(b, f);
        return le::GetU32(b);
    }
    case TParamScalar::Hex32:
        // A hex cell holds its digits without a prefix, so the prefix is added before parsing.
        if (auto v = ParseInt(QStringLiteral("0x") + text))
            return static_cast<uint32_t>(*v);
        return std::nullopt;
    }
    return std::nullopt;
}

// a < b in the comparison of the type.
bool Below(TParamScalar type, uint64_t a, uint64_t b)
{
    switch (type) {
    case TParamScalar::Int32:
        // Int32 compares the low 32 bits as signed, so 0xFFFFFFFF (-1) is below 1. Float compares
        // the values the bits stand for. Other types compare the raw bits unsigned.
        return static_cast<int32_t>(a) < static_cast<int32_t>(b);
    case TParamScalar::Float: {
        uint8_t x[4], y[4];
        le::PutU32(x, static_cast<uint32_t>(a));
        le::PutU32(y, static_cast<uint32_t>(b));
        return le::Get<float>(x) < le::Get<float>(y);
    }
    default:
        return a < b;
    }
}

// The write takes these five types; other writable rows add nothing.
bool Writes(TParamScalar type) { return type != TParamScalar::Int64; }

} // namespace

std::optional<TParamScalar> ParamScalarType(const QString& text)
{
    for (const auto& n : ScalarNames)
        if (text == QLatin1String(n.Text))
            return n.Type;
    return std::nullopt;
}

size_t ParamScalarSize(TParamScalar type)
{
    // Only the two 64-bit types take 8 bytes; every other type, Float and Hex32 included, takes 4.
    return type == TParamScalar::UInt64 || type == TParamScalar::Int64 ? 8 : 4;
}

QString ParamValueText(TParamScalar type, const uint8_t* bytes)
{
    return Text(type, bytes, false);
}

std::optional<TParamLayout> ParseParamType(const QString& text)
{
    if (auto scalar = ParamScalarType(text))
        return TParamLayout{false, false, *scalar, 1};
    if (text.contains(QLatin1String("table"))) {
        const qsizetype slash = text.indexOf(QLatin1Char('/'));
        // A missing slash (-1) also fails here. "table16/int32" has its slash at 7, so the count
        // is mid(5, 2) = "16" and the element is "int32".
        if (slash < TableCountStart)
            return std::nullopt;
        const auto count = ParseInt(text.mid(TableCountStart, slash - TableCountStart));
        const auto element = ParamScalarType(text.mid(slash + 1));
        if (!count || *count < 0 || !element)
            return std::nullopt;
        return TParamLayout{true, false, *element, *count};
    }
    // Tested only after "table", so any other text containing "tab2" gives the bad-blocks table.
    if (text.contains(QLatin1String("tab2")))
        return TParamLayout{true, true, TParamScalar::Hex32, BadBlocksCount};
    return std::nullopt;
}

TParamValues DecodeParamValues(const std::vector<TParamRow>& rows, const uint8_t* payload,
                               size_t size)
{
    TParamValues out;
    out.Shown.resize(rows.size());
    out.Bits.resize(rows.size());
    out.Tables.resize(rows.size());
    // A null payload counts as empty: a row that needs bytes then fails with rsBadSize, while rows
    // that are all write-only still give rsDone.
    if (!payload)
        size = 0;
    // A lone refusal byte is read as a refusal before any row is looked at.
    if (size == 1 && payload[0] == RefusalByte) {
        out.Status = rsRefused;
        return out;
    }
    size_t at = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TParamRow& row = rows[i];
        if (row.WriteOnly())
            continue;
        const auto layout = ParseParamType(row.Type);
        if (!layout) {
            out.Status = rsBadType;
            return out;
        }
        // No wrap-around here: at only ever grows by amounts already checked against left.
        const size_t left = size - at;
        const size_t element = ParamScalarSize(layout->Element);
        if (!layout->Table) {
            if (left < element) {
                out.Status = rsBadSize;
                return out;
            }
            out.Shown[i] = Text(layout->Element, payload + at, false);
            // The raw pattern is kept so that an unchanged value can be written back bit for bit.
            out.Bits[i] = element == 8 ? le::Get<uint64_t>(payload + at) : le::GetU32(payload + at);
            at += element;
            continue;
        }
        // Checked before anything is sized by the count.
        const auto count = static_cast<size_t>(layout->Count);
        // Dividing avoids overflowing count * element: 1000 int32 elements with 100 bytes left
        // fail because 1000 > 25.
        if (count > left / element) {
            out.Status = rsBadSize;
            return out;
        }
        TParamTable table;
        table.Caption = layout->BadBlocks ? UiTexts::ParamBadBlocksCaption : row.Name;
        table.Values.reserve(count);
        for (size_t e = 0; e < count; ++e)
            table.Values.push_back(Text(layout->Element, payload + at + e * element, true));
        table.Memo = MemoText(payload + at, count * element);
        at += count * element;
        out.Tables[i] = std::move(table);
        // Bits stays empty for a table row; only scalars have a value to send back.
        out.Shown[i] = UiTexts::ParamTableMarker;
    }
    // Bytes left after the last row are not checked.
    out.Status = rsDone;
    return out;
}

int32_t DecodeParamWriteAck(const uint8_t* payload, size_t size)
{
    if (!payload || size < 4)
        return rsBadSize;
    // Any acknowledgement other than ParamWriteTaken is also reported as rsBadSize.
    return le::GetI32(payload) == ParamWriteTaken ? rsDone : rsBadSize;
}

TParamWrite BuildParamWrite(const std::vector<TParamRow>& rows)
{
    TParamWrite out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TParamRow& row = rows[i];
        const auto type = ParamScalarType(row.Type);
        // Tables, unknown types, Int64 and read-only rows get no entry at all, so SentRows shows
        // which rows the entries stand for.
        if (!row.Writable() || !type || !Writes(*type))
            continue;
        const bool changed = !row.NewValue.isEmpty();
        uint64_t value = 0;
        if (changed) {
            const bool isUnsigned = *type != TParamScalar::Int32 && *type != TParamScalar::Float;
            if (isUnsigned && row.NewValue.contains(QLatin1Char('-')))
                out.Faults += row.Name + UiTexts::ParamBelowMin;
            const auto v = Convert(*type, row.NewValue);
            if (!v) {
                out.Faults += row.Name + UiTexts::ParamInputError;
            } else {
                value = *v;
                std::optional<uint64_t> min, max;
                // Limits are converted only for a changed row whose value converted. One that
                // fails ends the build with FailedRow set, and the entries built so far are
                // incomplete.
                if (!row.Min.isEmpty() && !(min = Convert(*type, row.Min))) {
                    out.FailedRow = static_cast<int>(i);
                    return out;
                }
                if (!row.Max.isEmpty() && !(max = Convert(*type, row.Max))) {
                    out.FailedRow = static_cast<int>(i);
                    return out;
                }
                if (min && Below(*type, value, *min))
                    out.Faults += row.Name + UiTexts::ParamBelowMin;
                // "Above max" is Below with the arguments swapped: max < value.
                if (max && Below(*type, *max, value))
                    out.Faults += row.Name + UiTexts::ParamAboveMax;
            }
        } else if (row.ReadBits) {
            // The station ignores an unchanged value: it goes back as it came,
            // also where its text does not convert (a float held as NAN).
            value = *row.ReadBits;
        } else if (const auto v = Convert(*type, row.Value)) {
            // A value that a write copied into the row.
            value = *v;
        }
        // Anything else unchanged, such as a write-only row, which a read
        // leaves empty, goes as 0.
        const size_t width = ParamScalarSize(*type);
        // Each entry is a flag byte and then the value as 4 or 8 little-endian bytes: changed
        // uint32 5 gives 01 05 00 00 00. Rows with faults still get an entry.
        const qsizetype at = out.Entries.size();
        out.Entries.resize(at + 1 + static_cast<qsizetype>(width));
        auto* p = reinterpret_cast<uint8_t*>(out.Entries.data()) + at;
        p[0] = changed ? 1 : 0;
        if (width == 8)
            le::Put<uint64_t>(p + 1, value);
        else
            le::PutU32(p + 1, static_cast<uint32_t>(value));
        out.SentRows.push_back(static_cast<int>(i));
    }
    return out;
}
