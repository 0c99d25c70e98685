#pragma once
// Date-time texts of tbsj and xgsj: "yyyy-MM-dd HH:mm:ss" in local wall-clock
// time, whatever language the machine speaks, so that a database written on
// one machine reads the same on every other.
#include <QDateTime>
#include <QString>

namespace survey {

// An empty text for an invalid date-time.
QString dateTimeText(const QDateTime& when);
// The date alone: "yyyy-MM-dd".
QString dateText(const QDate& day);
// Reads a text written by dateTimeText, ISO forms, "yyyy/M/d H:mm:ss" forms
// written elsewhere, and the locale forms earlier versions wrote (the short
// date with a four-digit year and the time with seconds, in the language of
// the program, of the machine, of the C locale or of American English); an
// invalid QDateTime when nothing fits.
QDateTime readDateTimeText(const QString& text);
// The stored form of a date-time text readDateTimeText reads: a text in the
// stored form already is kept as it stands (no clock is consulted), any
// other is read and written again; an empty text when nothing fits. What
// an import of thousands of rows calls for every date cell.
QString storedDateTimeText(const QString& text);

}  // namespace survey
