/*
 * Converts between text and windows-1251 bytes with Qt's codecs, and falls back to Latin-1 where
 * the platform has no such codec.
 */
#include "Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray EncodeCp1251(const QString& text)
{
    QStringEncoder enc("windows-1251");
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

QString DecodeCp1251(const QByteArray& bytes)
{
    QStringDecoder dec("windows-1251");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}
