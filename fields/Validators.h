#pragma once
// Checks of typed field text, used by the editors before they save. Each
// takes the text as the caller has it (already trimmed) and answers yes or
// no; the caller chooses the message and the focus.
#include <QString>

namespace fields {

// The text contains, anywhere, word@word.x (word = letters, digits, '_', '-').
bool IsEmail(const QString& text);
// The whole text is "0", or an optional '-' then 1-9 then any digits.
bool IsInteger(const QString& text);
// Optional sign, any digits, '.', exactly four digits.
bool IsDecimal4(const QString& text);
// Optional sign, any digits, '.', exactly six digits.
bool IsDecimal6(const QString& text);
// Optional sign, any digits, '.', exactly `places` digits (places > 0).
bool IsDecimalN(const QString& text, int places);
// Every character is 0-9; the empty text answers yes (callers check length).
bool IsAllDigits(const QString& text);

}  // namespace fields
