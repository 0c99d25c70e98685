#pragma once
// The OLE2 compound file that holds a legacy .xls workbook (and an
// encrypted .xlsx): a small file system of streams. Read-only, with every
// sector number and chain checked, since the file comes from elsewhere.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace xlsx {

class CompoundFile {
  public:
    // Throws xlsx::Error when `bytes` is not a readable compound file.
    explicit CompoundFile(QByteArray bytes);

    QStringList streamNames() const;
    bool hasStream(const QString& name) const;  // names compare case-insensitively
    // The stream's bytes; throws xlsx::Error when it is missing or damaged.
    QByteArray stream(const QString& name) const;

  private:
    struct Entry {
        QString name;
        int type = 0;  // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
    };
    quint32 u32(qint64 offset) const;
    // Follows a sector chain for up to `size` bytes; with `exactSize` a chain
    // that ends before is damage.
    QByteArray chain(quint32 start, quint64 size, const std::vector<quint32>& table, qint64 sectorSize, bool mini,
                     bool exactSize) const;
    QByteArray sector(quint32 index, qint64 size) const;
    void readFat();
    void readDirectory();
    const Entry* find(const QString& name) const;

    QByteArray bytes_;
    qint64 sectorSize_ = 512;
    qint64 miniSectorSize_ = 64;
    quint32 miniCutoff_ = 4096;
    std::vector<quint32> fat_, miniFat_;
    std::vector<Entry> entries_;
    QByteArray miniStream_;
};

}  // namespace xlsx
