#pragma once
// A sample enterprise planted the way the program writes one: every row
// through the facilities store, so its totals are the sums of what it owns
// and a new warehouse comes with its first bay and cargo position. A test
// names the parts it needs and the values it cares about; the key of each
// part defaults to the first ("001", cargo position "01") and every value,
// keys included, may be replaced.
//
//     SampleEnterprise(u"000000001"_s, {{u"qymc"_s, u"粮库"_s}})
//         .storageArea({{u"kdmc"_s, u"东库区"_s}})
//         .warehouse({{u"sjcr"_s, 5000}})
//         .plant(c);
//
// plantRawRow is the one way past the store, for the rows a test plants
// precisely because the program would never write them so (an orphan, a
// text in a number column, a total that is not the sum, a broken key).
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "survey/Record.h"

namespace db {
class Connection;
}

namespace testsupport {

class SampleEnterprise {
  public:
    using Values = survey::Values;

    // The enterprise row (tz_qiye) with code `code` and these values.
    explicit SampleEnterprise(const QString& code, const Values& enterprise = {});

    // Each adds one row of the enterprise, in the order the calls come;
    // `values` add to or replace the default key.
    SampleEnterprise& storageArea(const Values& values = {});    // tz_kudian 001
    SampleEnterprise& warehouse(const Values& values = {});      // tz_cangfang 001/001
    SampleEnterprise& bay(const Values& values = {});            // tz_aojian 001/001/001
    SampleEnterprise& cargoPosition(const Values& values = {});  // tz_huowei 001/001/001/01
    SampleEnterprise& tank(const Values& values = {});           // tz_youguan 001/001

    // Replaces or adds `values` in every row of `table` added so far: a
    // preset with one value changed.
    SampleEnterprise& amend(const QString& table, const Values& values);

    const QString& code() const { return code_; }

    // Saves every row through the store, one save each. A row the sample
    // names that the store had already made as the first child of a new row
    // (bay 001, cargo position 01) is saved afresh, as the sample gives it
    // and with no change time, rather than as an edit of the made one.
    // Throws what Store::save throws.
    void plant(db::Connection& c) const;

    // One row through the store, as an editor saves it.
    static void plantRow(db::Connection& c, const QString& table, const Values& values);

    // One row inserted exactly as given, past the store and its rules: no
    // value conversion, no totals, no first children, no key check.
    static void plantRawRow(db::Connection& c, const QString& table, const Values& values);
    // The same with the columns and their values side by side, for a table
    // of many rows over one list of columns.
    static void plantRawRow(db::Connection& c, const QString& table, const QStringList& columns,
                            const QVariantList& values);

  private:
    SampleEnterprise& add(const QString& table, Values keys, const Values& values);

    QString code_;
    QList<QPair<QString, Values>> rows_;  // table, values; in saving order
};

}  // namespace testsupport
