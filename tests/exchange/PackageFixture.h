#pragma once
// Shared by the package tests: zip archives written member by member
// (hostile ones too), and what a refused import must leave unchanged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include <sys/stat.h>
#include <zip.h>

#include "db/Connection.h"
#include "exchange/window/ImportListWindow.h"
#include "facilities/Store.h"
#include "tests/exchange/ExchangeFixture.h"

namespace pkgtest {

using namespace Qt::StringLiterals;

// A JPEG's first bytes are all the import looks at.
inline QByteArray jpegBytes(const QByteArray& body = "photo") { return QByteArray("\xFF\xD8\xFF\xE0", 4) + body; }

struct Member {
    QString name;
    QByteArray bytes;
    bool link = false;
};

// Writes a zip archive of exactly these members, names as given.
inline void writeZip(const QString& path, const QList<Member>& members) {
    QFile::remove(path);
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const Member& m : members) {
        void* copy = malloc(size_t(std::max<qsizetype>(m.bytes.size(), 1)));
        memcpy(copy, m.bytes.constData(), size_t(m.bytes.size()));
        zip_source_t* s = zip_source_buffer(z, copy, zip_uint64_t(m.bytes.size()), 1);
        const zip_int64_t index = zip_file_add(z, m.name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << zip_strerror(z);
        if (m.link)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

inline QStringList zipMemberNames(const QString& path) {
    QStringList names;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        names << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    return names;
}

inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below `folder` with its contents.
inline QMap<QString, QByteArray> filesBelow(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// The schema of the survey database, to see that a refused import left it.
inline QList<QVariantList> schema(db::Connection& c) {
    QList<QVariantList> rows;
    for (const db::Row& r : c.query(u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s))
        rows << QVariantList{r.value(0), r.value(1), r.value(2)};
    return rows;
}

// What a list window of a run of packages showed.
struct ListSeen {
    QString title;
    QString heading;
    QList<exchange::ImportListRow> rows;
    bool asked = false;  // it had 取消 and a question
    QString copied;      // the text its 复制 button put on the clipboard
};

// Answers the list windows the import opens, as a clerk would: reads what
// each shows, presses 复制, then 确定 or 取消 by the next answer (确定 when
// none is left or the window does not ask).
class ListAnswers {
  public:
    explicit ListAnswers(QList<bool> answers = {}) : answers_(std::move(answers)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerOpenList(); });
        timer_.start();
    }
    const QList<ListSeen>& seen() const { return seen_; }
    // Called with each list window as it opens, before it is answered.
    std::function<void(exchange::ImportListWindow*)> onOpen;

  private:
    void answerOpenList() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* list = qobject_cast<exchange::ImportListWindow*>(w);
            if (!list || !list->isVisible() || list->property("answered").toBool())
                continue;
            list->setProperty("answered", true);
            ListSeen s;
            s.title = list->windowTitle();
            s.heading = list->heading()->text();
            s.rows = list->model()->listRows();
            s.asked = list->cancelButton() != nullptr;
            QTest::mouseClick(list->copyButton(), Qt::LeftButton);
            s.copied = QApplication::clipboard()->text();
            seen_ << s;
            if (onOpen)
                onOpen(list);
            const bool accept = answers_.isEmpty() ? true : answers_.takeFirst();
            QTest::mouseClick(accept || !s.asked ? list->okButton() : list->cancelButton(), Qt::LeftButton);
        }
    }

    QList<bool> answers_;
    QList<ListSeen> seen_;
    QTimer timer_;
};

}  // namespace pkgtest
