#pragma once
// Date-time texts of tbsj and xgsj: the user's short date, a blank and the
// time with seconds. The year is always written with four digits so that the
// text reads back without guessing the century.
#include <QDateTime>
#include <QString>

namespace fields {

QString dateTimeText(const QDateTime& when);
// Reads a text written by dateTimeText (also ISO and "yyyy/M/d H:mm:ss"
// forms written elsewhere); an invalid QDateTime when nothing fits.
QDateTime readDateTimeText(const QString& text);

}  // namespace fields
