#pragma once
// What "打印汇总表"/"打印汇总报表" and "生成二维码" do in the enterprise
// windows: ask for the file, write the workbook, say how it went.
#include <QDate>
#include <QString>

class QWidget;

namespace entry {

// The enterprise workbook (the survey return) of `enterpriseCode`.
void printEnterpriseWorkbook(QWidget* parent, const QString& enterpriseCode);
// The QR code workbook of `enterpriseCode`.
void printQrCards(QWidget* parent, const QString& enterpriseCode);

// Proposed file names: qymc + "_汇总报表_" + long date, and code + "_二维码_" +
// long date, with ".xlsx". A path separator in the name becomes "_".
QString enterpriseWorkbookName(const QString& enterpriseName, const QDate& day);
QString qrWorkbookName(const QString& enterpriseCode, const QDate& day);
// The chosen name with ".xlsx" added unless it already ends so.
QString withWorkbookSuffix(const QString& chosen);

}  // namespace entry
