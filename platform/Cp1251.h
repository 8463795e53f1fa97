#pragma once
// The 8-bit code page that settings.ini and some parameter files are kept in.
#include <QByteArray>
#include <QString>

QByteArray EncodeCp1251(const QString& text);
QString DecodeCp1251(const QByteArray& bytes);
