#pragma once
// One column of a survey table, described once: what it stores, how it is
// typed and checked, what it is called on screen and whether it travels in a
// report package. Everything else (schema, editors, lists, search catalogue,
// package and import lists, checks) is read from here.
#include <QString>

namespace survey {

enum class SqlType { Text, Integer, Real };

enum class Kind {
    Text,      // free text
    Count,     // whole number typed as text
    Decimal,   // number with `places` decimals (0: any)
    Flag,      // check box or radio pair, stored 1/0
    HasOrNot,  // "有"/"无" list, stored 1/0
    Code,      // the code (bh) of a coded attribute; `nameColumn` holds its name
    CodeName,  // the name (mc) shown for a coded attribute; `codeColumn` holds the code
    Region,    // a province, city or county name of the region cascade
    DateTime,  // date-time text
    Photo,     // path below upload/images of the photo in `photoSlot`
    Cipher,    // coordinate enciphered with the key of conf.ini [cipher] `cipherKey`
    Total,     // stored total: rolled up from detail rows or computed by the editor; never typed
    RowId,     // engine row number
};

// Which typed keys an input box lets through.
enum class KeyClass {
    Any,
    Digits,      // Backspace and 0-9
    Code,        // Backspace, 0-9, A-Z, a-z (organisation codes)
    Decimal,     // digits and one decimal point
    OneDecimal,  // digits with at most one decimal after a point
};

// What an empty input is stored as.
enum class Empty { Null, Zero, EmptyText };

enum class Icon { Information, Warning, Critical, Question };

// A message a check shows: text, box title and icon.
struct Notice {
    QString text;
    QString title = QStringLiteral("输入错误提示");
    Icon icon = Icon::Information;
    bool isEmpty() const { return text.isEmpty(); }
};

struct Column {
    QString name;
    SqlType type = SqlType::Text;
    Kind kind = Kind::Text;
    int places = 0;                // Decimal: decimals required by the check
    int limit = 0;                 // longest input; 0: no limit
    bool limitInGbkBytes = false;  // the limit counts code-page bytes, not characters
    int exactLength = 0;           // key parts and codes: the length a saved value must have
    bool digitsOnly = false;       // a saved value must be digits only (postcodes, numbered keys)
    KeyClass keys = KeyClass::Any;
    Empty empty = Empty::Null;
    QString reset;        // text of the input on a new record ("0", "1" for kqh)
    Notice required;      // message when the trimmed text is empty; empty: optional
    Notice invalid;       // message when the text is not of the kind's form
    Notice wrongLength;   // message when the length is not exactLength
    QString caption;      // the column's name on screen, without the colon
    QString longCaption;  // stand-alone caption where `caption` leans on its group
    QString group;        // caption shared by a group of inputs ("土地性质")
    QString unit;
    QString codeTable;               // Code/CodeName: dm_ table
    QString codeColumn;              // CodeName: the code column beside it
    QString nameColumn;              // Code: the name column beside it
    QString photoSlot;               // Photo: slot name
    QString cipherKey;               // Cipher: conf.ini [cipher] setting name
    int keyPart = -1;                // position in the table's key; -1: no key part
    bool travels = true;             // carried by a report package
    bool storedDefaultZero = false;  // DEFAULT 0 in the schema
    bool changeTime = false;         // the moment a stored row was saved again
    // A total kept up to date from the rows the row owns: the column `fromColumn` of the
    // child table `fromTable`, summed (or the largest, for an age). Empty: not rolled up.
    QString fromTable;
    QString fromColumn;
    bool largest = false;

    bool isKey() const { return keyPart >= 0; }
    bool isRolledUp() const { return !fromTable.isEmpty(); }
    bool isNumber() const { return type != SqlType::Text; }
    // Caption that stands on its own (a list heading, a search entry).
    QString standaloneCaption() const { return longCaption.isEmpty() ? caption : longCaption; }
};

}  // namespace survey
