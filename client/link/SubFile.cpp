/*
 * Reads a kind folder's .sub files from disk. Their bytes are decoded to text by byte-order mark
 * or else by the 8-bit code page, then split into lines. The trailing XOR checksum is checked and
 * the lines are mapped into parameter rows. List items keep a backslash between folder and file
 * name, and SubFilePath turns it into a slash before a file is opened.
 */
#include "SubFile.h"

#include "Convert.h"
#include "Cp1251.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QString SubsystemsFolder = QStringLiteral("Subsystems");
constexpr int HeaderLines = 2;
constexpr int LinesPerParameter = 6;
constexpr int ShownColumns = 5;

QString DecodeText(const QByteArray& bytes)
{
    struct Mark {
        const char* Bytes;
        qsizetype Size;
        QStringConverter::Encoding Encoding;
    };
    static const Mark marks[] = {
        {"\xEF\xBB\xBF", 3, QStringConverter::Utf8},
        {"\xFF\xFE", 2, QStringConverter::Utf16LE},
        {"\xFE\xFF", 2, QStringConverter::Utf16BE},
    };
    for (const auto& m : marks) {
        if (bytes.startsWith(QByteArrayView(m.Bytes, m.Size))) {
            QStringDecoder decode(m.Encoding, QStringConverter::Flag::Stateless);
            // The mark is sliced off so that it does not become a character of the first line.
            return decode(QByteArrayView(bytes).sliced(m.Size));
        }
    }
    return DecodeCp1251(bytes);
}

} // namespace

QStringList DecodeSubFileText(const QByteArray& bytes)
{
    const QString text = DecodeText(bytes);
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // CR followed by LF counts as one break; skipping the LF keeps an empty line from
        // appearing between them.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes the final line; a break at the very end leaves start equal
    // to n and adds nothing.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool CheckSubFileChecksum(const QStringList& lines)
{
    if (lines.isEmpty())
        return false;
    // The 0x is prepended so that the last line is read as hexadecimal.
    const auto sum = ParseInt(QStringLiteral("0x") + lines.last());
    if (!sum)
        return false;
    uint8_t x = 0;
    for (qsizetype l = 0; l + 1 < lines.size(); ++l)
        for (QChar c : lines[l])
            x ^= static_cast<uint8_t>(c.unicode() & 0xFF);
    // Only the low byte of the parsed number is compared, so a line reading 1A5 matches an XOR of
    // 0xA5.
    return static_cast<uint8_t>(static_cast<uint32_t>(*sum) & 0xFF) == x;
}

std::vector<TParamRow> SubFileRows(const QStringList& lines)
{
    const auto n = static_cast<int>(lines.size());
    // Truncated toward zero: files of fewer than nine lines show nothing.
    const int count = std::max(0, (n - 3) / LinesPerParameter);
    // For example, 15 lines give (15 - 3) / 6 = 2 rows; the 3 covers the two header lines and the
    // checksum line.
    std::vector<TParamRow> rows(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int first = HeaderLines + LinesPerParameter * k;
        QString* columns[ShownColumns] = {&rows[k].Name, &rows[k].Access, &rows[k].Type,
                                          &rows[k].Min, &rows[k].Max};
        for (int c = 0; c < ShownColumns; ++c)
            *columns[c] = lines[first + c];
    }
    return rows;
}

QString SubFilePath(const QString& item)
{
    return SubsystemsFolder + QLatin1Char('/') + QString(item).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::optional<QStringList> SubsystemItems(const QString& kindFolder)
{
    const QDir dir(SubsystemsFolder + QLatin1Char('/') + kindFolder);
    if (!dir.exists())
        return std::nullopt;
    QStringList names = dir.entryList({QStringLiteral("*.sub")},
                                      QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    // Sorted by QString's operator<, which compares UTF-16 units and is case-sensitive.
    std::sort(names.begin(), names.end());
    QStringList items;
    for (const QString& name : names)
        items << kindFolder + QLatin1Char('\\') + name;
    return items;
}

std::optional<QStringList> ReadSubFile(const QString& item)
{
    QFile file(SubFilePath(item));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DecodeSubFileText(file.readAll());
}
