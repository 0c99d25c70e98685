/*
 * Runs five text validators against one table of inputs and the answers they must give, so adding
 * a case means adding a row rather than a test. The rows pin the exact acceptance rules: an email
 * is found anywhere in the text, integers reject leading zeros, "-0" and a plus sign, the decimal
 * checks need exactly four or six decimals, and full-width or Arabic-Indic digits never count as
 * digits.
 */
#include <gtest/gtest.h>

#include <QString>

#include "fields/Validators.h"

namespace {

// One row of the table: the validator under test, the text it is given and the answer expected,
// with name used only to label a failure.
struct Case {
    const char* name;
    // A plain function pointer, so every validator listed must take a QString by const reference
    // and return bool.
    bool (*check)(const QString&);
    // Kept as raw bytes so the Chinese and full-width samples can be written literally; they
    // become a QString only when the test runs.
    const char* text;  // UTF-8
    bool expected;
};

// Rows for one validator are grouped, and each group mixes accepted and rejected inputs;
// IsAllDigits accepts the empty text while every other validator here rejects it.
const Case kCases[] = {
    // IsEmail: searched for, not matched against the whole text.
    {"IsEmail", fields::IsEmail, "ab@cd.e", true},
    {"IsEmail", fields::IsEmail, "zhang_san-1@mail-box.cn", true},
    {"IsEmail", fields::IsEmail, "联系人 wang@corp.com 办公室", true},
    {"IsEmail", fields::IsEmail, "x ab@cd.e y", true},
    {"IsEmail", fields::IsEmail, "ab@cd", false},
    {"IsEmail", fields::IsEmail, "ab@cd.", false},
    {"IsEmail", fields::IsEmail, "@cd.e", false},
    {"IsEmail", fields::IsEmail, " @cd.e", false},
    {"IsEmail", fields::IsEmail, "", false},
    {"IsEmail", fields::IsEmail, "ab@.e", false},

    {"IsInteger", fields::IsInteger, "0", true},
    {"IsInteger", fields::IsInteger, "7", true},
    {"IsInteger", fields::IsInteger, "-15", true},
    {"IsInteger", fields::IsInteger, "120", true},
    {"IsInteger", fields::IsInteger, "", false},
    {"IsInteger", fields::IsInteger, "007", false},
    {"IsInteger", fields::IsInteger, "00", false},
    {"IsInteger", fields::IsInteger, "-0", false},
    {"IsInteger", fields::IsInteger, "1.5", false},
    {"IsInteger", fields::IsInteger, "+3", false},
    {"IsInteger", fields::IsInteger, "12abc", false},
    {"IsInteger", fields::IsInteger, "abc12", false},
    {"IsInteger", fields::IsInteger, "1 2", false},
    {"IsInteger", fields::IsInteger, "12\n", false},
    {"IsInteger", fields::IsInteger, "１２", false},  // full-width digits

    {"IsDecimal4", fields::IsDecimal4, "100.1122", true},
    {"IsDecimal4", fields::IsDecimal4, "-39.9056", true},
    {"IsDecimal4", fields::IsDecimal4, "+39.9056", true},
    {"IsDecimal4", fields::IsDecimal4, ".1234", true},
    {"IsDecimal4", fields::IsDecimal4, "100.112", false},
    {"IsDecimal4", fields::IsDecimal4, "100.11223", false},
    {"IsDecimal4", fields::IsDecimal4, "100", false},
    {"IsDecimal4", fields::IsDecimal4, "100,1122", false},
    {"IsDecimal4", fields::IsDecimal4, "1a0.1122", false},
    {"IsDecimal4", fields::IsDecimal4, "100.1122\n", false},
    {"IsDecimal4", fields::IsDecimal4, "１００.１１２２", false},

    {"IsDecimal6", fields::IsDecimal6, "116.397128", true},
    {"IsDecimal6", fields::IsDecimal6, "-0.123456", true},
    {"IsDecimal6", fields::IsDecimal6, ".123456", true},
    {"IsDecimal6", fields::IsDecimal6, "116.3971280", false},  // seven decimals
    {"IsDecimal6", fields::IsDecimal6, "116.39712", false},
    {"IsDecimal6", fields::IsDecimal6, "116", false},
    {"IsDecimal6", fields::IsDecimal6, "", false},

    {"IsAllDigits", fields::IsAllDigits, "100081", true},
    {"IsAllDigits", fields::IsAllDigits, "", true},
    {"IsAllDigits", fields::IsAllDigits, "0", true},
    {"IsAllDigits", fields::IsAllDigits, "１０００８１", false},  // full-width digits
    {"IsAllDigits", fields::IsAllDigits, "100-081", false},
    {"IsAllDigits", fields::IsAllDigits, "10008a", false},
    {"IsAllDigits", fields::IsAllDigits, " 100081", false},
    {"IsAllDigits", fields::IsAllDigits, "٣", false},  // Arabic-Indic three
};

// One loop over the table rather than one test per row; EXPECT_EQ records a failure and carries
// on, so every row is checked in a single run.
TEST(Validators, AnswerEveryCaseOfTheTable) {
    for (const Case& c : kCases) {
        // fromUtf8 decodes the multibyte samples; read as Latin-1, one full-width digit would
        // become several characters and the digit checks would test something else.
        const QString text = QString::fromUtf8(c.text);
        // The message repeats the validator name and the raw input so a failing row can be found
        // in the table.
        EXPECT_EQ(c.check(text), c.expected) << c.name << "(\"" << c.text << "\")";
    }
}

}  // namespace
