/*
 * Finds the first required photo that is missing with no remark to excuse it. One UNION query
 * lists every storage-area row lacking a plan or an entrance path, every warehouse lacking a photo
 * path except those whose cflxbh is '03', and every tank lacking one. The rows are sorted by part
 * number and then rowid, and the first row with an empty remark becomes the message.
 */
#include "exchange/PhotoCheck.h"

#include "db/Connection.h"

namespace exchange {

namespace {

// Each selection names the missing photo and carries the row's remark,
// which excuses it when not empty.
const char* kMissingPhotos = R"sql(
SELECT '库区编码为' || ifnull(kdbm, '') || ',且库区原始编码为' || ifnull(kdysbm, '') || '的库区平面示意图' AS ysbm, remark, 1 AS part, rowid AS r
  FROM tz_kudian WHERE kdsypath IS NULL OR length(kdsypath) = 0
UNION ALL
SELECT '库区编码为' || ifnull(kdbm, '') || ',且库区原始编码为' || ifnull(kdysbm, '') || '的库区主要入口照片', remark, 2, rowid
  FROM tz_kudian WHERE kdqmpath IS NULL OR length(kdqmpath) = 0
UNION ALL
SELECT '仓房编码为' || ifnull(cfbm, '') || ',且仓房名称为' || ifnull(cfmc, '') || '的仓房照片', remark, 3, rowid
  FROM tz_cangfang WHERE (cfzppath IS NULL OR length(cfzppath) = 0) AND ifnull(cflxbh, '') <> '03'
UNION ALL
SELECT '油罐编码为' || ifnull(ygbm, '') || ',且油罐名称为' || ifnull(ygmc, '') || '的油罐照片', remark, 4, rowid
  FROM tz_youguan WHERE ygzppath IS NULL OR length(ygzppath) = 0
ORDER BY part, r
)sql";

}  // namespace

QString missingPhotoMessage(db::Connection& c) {
    db::Statement s = c.prepare(QString::fromUtf8(kMissingPhotos));
    while (s.next()) {
        // Column 1 is the remark; any non-empty text excuses the row and the scan goes on to the
        // next one.
        if (s.text(1).isEmpty())
            return s.text(0) + QStringLiteral("没有上传图片也没有在备注栏填写理由，请您确认后，再次生成上报文件。");
    }
    // Empty means no unexcused gap; fillDataWorkbook goes on with the export only then.
    return {};
}

}  // namespace exchange
