/*
 * Lays out a temporary program folder for screenshots. It copies the build's blank database,
 * writes conf.ini for an edition, starts the global session on the folder, and fills the database
 * with one sample enterprise and its sites. The constructor selects the Enterprise edition before
 * writeSurvey, so a session is open when that method opens its connection. use() can be called
 * again before each window to switch edition. The destructor closes every connection and resets
 * the session before dir_ removes the folder with it.
 */
#include "screenshots/SampleHome.h"

#include <QFile>
#include <stdexcept>

#include "db/Connection.h"
#include "settings/Glob.h"
#include "survey/Record.h"

namespace screenshots {

namespace {

// Writes one row of `values` into the named table through the survey layer, with the second part
// of the row pair left empty.
void put(db::Connection& c, const char* table, const survey::Values& values) {
    survey::writeRow(c, survey::table(QString::fromLatin1(table)), {values, {}});
}

QString path(const QTemporaryDir& dir, const char* name) { return dir.filePath(QString::fromLatin1(name)); }

}  // namespace

SampleHome::SampleHome(const QString& buildHome) {
    // Fails when the temporary folder could not be made or the blank database cannot be copied
    // into it; QFile::copy also refuses when the target already exists.
    if (!dir_.isValid() || !QFile::copy(buildHome + QStringLiteral("/doc/ccdata_blank.db"), path(dir_, "ccdata.db")))
        throw std::runtime_error("cannot lay out a sample program folder from " + buildHome.toStdString());
    // Sets the copy to owner read and write, so the session can open it for writing whatever
    // permissions the blank file had.
    QFile(path(dir_, "ccdata.db")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Starts the session before writeSurvey, which opens its connection on it.
    use(Edition::Enterprise);
    writeSurvey();
}

SampleHome::~SampleHome() {
    // Runs before dir_ is destroyed, so no connection keeps the database open and no session
    // points into the deleted folder.
    db::Registry::closeAll();
    settings::glob() = settings::Session();
}

// Each call rewrites conf.ini whole, then replaces the session with a fresh one on the folder, so
// windows made next read the chosen edition. This also undoes whatever a previous shot changed in
// the session.
void SampleHome::use(Edition edition) {
    QFile ini(path(dir_, "conf.ini"));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write conf.ini");
    // No waits: the tool must take seconds, not the pauses a clerk sees.
    ini.write(edition == Edition::Summary ? "[sys]\nversion=1\n" : "[sys]\nversion=0\n");
    ini.write("[sys_op]\nfreshTime=0\nfreshTime2=0\n");
    ini.close();
    // Connections opened under the previous session are closed before that session is replaced.
    db::Registry::closeAll();
    settings::glob() = settings::Session();
    settings::startSession(dir_.path() + QLatin1Char('/'));
}

// One enterprise of 徐州市鼓楼区 with what its windows show filled in.
void SampleHome::writeSurvey() {
    // One connection writes every row. The code MA1234567 ties each row to the enterprise; kdbm
    // 001 ties rows to the storage area, and cfbm 001 ties the bay and cargo position to the first
    // warehouse.
    db::Connection c;
    const QString code = QStringLiteral("MA1234567");
    put(c, "tz_qiye",
        {{"qymc", QStringLiteral("徐州市鼓楼粮食储备库")},
         {"qyzzjgdm", code},
         {"xzqhdm", "320302"},
         {"sheng", QStringLiteral("江苏省")},
         {"shi", QStringLiteral("徐州市")},
         {"xian", QStringLiteral("鼓楼区")},
         {"yzbm", "221005"},
         {"xxdz", QStringLiteral("徐州市鼓楼区粮库路 8 号")},
         {"qyxzbh", "01"},
         {"qyxzmc", QStringLiteral("国有企业")},
         {"jyywlxbh", "01"},
         {"jyywlxmc", QStringLiteral("收储")},
         {"lsgx", QStringLiteral("地方企业")},
         {"gnsx_zxlk", "1"},
         {"fddbr", QStringLiteral("李明")},
         {"lxdh", "0516-85551234"},
         {"qyyx", "lk@example.cn"},
         {"tbr", QStringLiteral("王芳")},
         {"shr", QStringLiteral("赵强")},
         {"tbsj", "2024-06-30 09:00:00"},
         {"cyry", "86"},
         {"bgy", "12"},
         {"czlybgy", "10"},
         {"jhyy", "4"},
         {"czlyzljyy", "3"},
         {"zdmj", "52000"},
         {"kqh", "1"},
         {"cfzcr", "60000"},
         {"ygzcr", "3000"}});
    put(c, "tz_kudian",
        {{"qyzzjgdm", code},
         {"kdbm", "001"},
         {"kdmc", QStringLiteral("鼓楼库区")},
         {"xzqhdm", "320302"},
         {"sheng", QStringLiteral("江苏省")},
         {"shi", QStringLiteral("徐州市")},
         {"xian", QStringLiteral("鼓楼区")},
         {"yzbm", "221005"},
         {"xxdz", QStringLiteral("徐州市鼓楼区粮库路 8 号")},
         {"qyjd", "117.1880"},
         {"qywd", "34.2880"},
         {"zdmj", "52000"},
         {"tdxz_hb", "52000"},
         {"kqh", "1"},
         {"cfzcr", "60000"},
         {"ygzcr", "3000"}});
    put(c, "tz_cangfang",
        {{"qyzzjgdm", code},
         {"kdbm", "001"},
         {"cfbm", "001"},
         {"cfmc", QStringLiteral("1号仓")},
         {"cflxbh", "01"},
         {"cflxmc", QStringLiteral("平房仓")},
         {"jsnd", "2010"},
         {"sjcr", "30000"},
         {"shjcr", "30000"},
         {"cfsyqkbh", "01"},
         {"cfsyqkmc", QStringLiteral("已装粮")},
         {"jxtf", "1"},
         {"jsjcw", "1"}});
    // The second warehouse has no use-state or equipment fields, unlike the first.
    put(c, "tz_cangfang",
        {{"qyzzjgdm", code},
         {"kdbm", "001"},
         {"cfbm", "002"},
         {"cfmc", QStringLiteral("2号仓")},
         {"cflxbh", "02"},
         {"cflxmc", QStringLiteral("浅圆仓")},
         {"jsnd", "2012"},
         {"sjcr", "30000"},
         {"shjcr", "30000"}});
    put(c, "tz_aojian",
        {{"qyzzjgdm", code}, {"kdbm", "001"}, {"cfbm", "001"}, {"ajbh", "001"}, {"ajmc", QStringLiteral("1号廒间")}});
    put(c, "tz_huowei",
        {{"qyzzjgdm", code},
         {"kdbm", "001"},
         {"cfbm", "001"},
         {"ajbh", "001"},
         {"hwbh", "01"},
         {"hwmc", QStringLiteral("1号货位")}});
    put(c, "tz_youguan",
        {{"qyzzjgdm", code},
         {"kdbm", "001"},
         {"ygbm", "001"},
         {"ygmc", QStringLiteral("1号油罐")},
         {"ygggbh", "01"},
         {"ygggmc", QStringLiteral("小于500吨")},
         {"jsnd", "2008"},
         {"sjgr", "3000"},
         {"shjgr", "3000"}});
    // Sets every userinfo row to the city level 320300 of 徐州市 with a blank county, the same values
    // that summaryTable in Shots puts on the session.
    c.exec(QStringLiteral("UPDATE userinfo SET hzjb = ?, hzxzqh = ?, sheng = ?, shi = ?, xian = ''"),
           {QStringLiteral("地级汇总"), QStringLiteral("320300"), QStringLiteral("江苏省"), QStringLiteral("徐州市")});
}

}  // namespace screenshots
