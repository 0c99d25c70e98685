#pragma once
// Date-time texts of tbsj and xgsj: the user's short date, a blank and the
// time with seconds. The year is always written with four digits so that the
// text reads back without guessing the century.
#include <QDateTime>
#include <QString>

namespace survey {

QString dateTimeText(const QDateTime& when);
// The user's short date alone, with the four-digit year.
QString dateText(const QDate& day);
// Reads a text written by dateTimeText (also ISO and "yyyy/M/d H:mm:ss"
// forms written elsewhere); an invalid QDateTime when nothing fits.
QDateTime readDateTimeText(const QString& text);

}  // namespace survey
