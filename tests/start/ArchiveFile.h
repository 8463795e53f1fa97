#pragma once
// Reading an archive file back in tests: the program itself never reads it.
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>

inline std::string S(const QString& text)
{
    return text.toStdString();
}

inline QByteArray FileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// UTF-16LE code units, low byte first, decoded by hand so the test does not
// share the program's own conversion.
inline QString FromUtf16Le(const QByteArray& bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                                (static_cast<uint8_t>(bytes[i + 1]) << 8))));
    return text;
}

// "<day count>|" at the start of a record: digits, an optional "," fraction.
inline const QRegularExpression& StampPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:,\\d+)?)\\|"));
    return pattern;
}

// The record texts of an archive, stamps cut off; a line without a stamp is
// kept whole so that a test sees it.
inline QStringList ArchiveRecords(const QString& name)
{
    QString text = FromUtf16Le(FileBytes(name));
    QStringList records;
    if (!text.endsWith(QStringLiteral("\r\n")) && !text.isEmpty())
        records << QStringLiteral("<no CR LF at the end>");
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const auto match = StampPattern().match(line);
        records << (match.hasMatch() ? line.mid(match.capturedLength()) : line);
    }
    return records;
}
