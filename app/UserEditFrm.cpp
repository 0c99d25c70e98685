/*
 * Login account dialog that reads and writes the userinfo table directly. The constructor fills
 * the name field from the first row's f2. save() checks the fields, hashes the trimmed password,
 * and updates the row with the smallest rowid, or inserts a row when the table is empty. done()
 * closes the dialog's connection on every way out.
 */
#include "app/UserEditFrm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ButtonRow.h"
#include "app/Messages.h"
#include "db/Connection.h"
#include "db/Passwords.h"

namespace app {

namespace {

const QString kTitle = QStringLiteral("操作提示");

QLineEdit* addField(QFormLayout* form, QWidget* parent, const QString& caption, const QString& name, bool masked) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    form->addRow(caption, edit);
    return edit;
}

}  // namespace

TUserEditForm::TUserEditForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("登录用户维护"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("登录信息维护"), this);
    heading->setObjectName(QStringLiteral("HeadingLabel"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    userName_ = addField(form, this, QStringLiteral("用户名："), QStringLiteral("UserName"), false);
    // This "admin" text stays only when userinfo has no row or the query fails.
    userName_->setText(QStringLiteral("admin"));
    password_ = addField(form, this, QStringLiteral("密码："), QStringLiteral("Password"), true);
    confirm_ = addField(form, this, QStringLiteral("密码确认："), QStringLiteral("Confirm"), true);
    const QList<QPushButton*> buttons = addButtonRow(
        layout, this, {{QStringLiteral("保存"), QStringLiteral("SaveButton")}, {QStringLiteral("返回"), QStringLiteral("BackButton")}});
    QPushButton* saveButton = buttons[0];
    QPushButton* back = buttons[1];
    connect(saveButton, &QPushButton::clicked, this, &TUserEditForm::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    try {
        // LIMIT 1 without ORDER BY picks the engine's first row.
        const QList<db::Row> rows = conn_.query(QStringLiteral("SELECT f2 FROM userinfo LIMIT 1"));
        if (!rows.isEmpty())
            userName_->setText(rows.first().text(QStringLiteral("f2")));
    } catch (const db::Error& e) {
        // A read error is reported, but the dialog is still shown, with the default name.
        Messages::critical(this, kTitle, e.message());
    }
}

bool TUserEditForm::save() {
    const QString name = userName_->text().trimmed();
    if (name.isEmpty()) {
        Messages::warning(this, kTitle, QStringLiteral("请输入用户名！"));
        userName_->setFocus();
        return false;
    }
    // The emptiness check uses the untrimmed text.
    if (password_->text().isEmpty() || confirm_->text().isEmpty()) {
        Messages::warning(this, kTitle, QStringLiteral("请填入密码！"));
        password_->setFocus();
        return false;
    }
    if (password_->text() != confirm_->text()) {
        Messages::warning(this, kTitle, QStringLiteral("密码和确认密码不一致，请重新填写！"));
        confirm_->setFocus();
        return false;
    }
    try {
        db::Connection& c = conn_;
        // Only the hash is stored, never the typed password.
        const QString hash = db::hashPassword(password_->text().trimmed());
        // Only the first row is the account; its summary scope stays as it is.
        const QVariant first = c.scalar(QStringLiteral("SELECT rowid FROM userinfo ORDER BY rowid LIMIT 1"));
        // An empty table gets a new row holding only f2 and passwd; its other columns take their
        // defaults.
        if (first.isNull())
            c.exec(QStringLiteral("INSERT INTO userinfo (f2, passwd) VALUES (?, ?)"), {name, hash});
        else
            c.exec(QStringLiteral("UPDATE userinfo SET f2 = ?, passwd = ? WHERE rowid = ?"), {name, hash, first});
    } catch (const db::Error& e) {
        // The dialog stays open after a failed write, and nothing is reported as saved.
        Messages::critical(this, kTitle, e.message());
        return false;
    }
    Messages::information(this, kTitle, QStringLiteral("内容修改成功！"));
    accept();
    return true;
}

// Every close, saved or not, passes through here and closes conn_ before the dialog finishes.
void TUserEditForm::done(int result) {
    conn_.close();
    QDialog::done(result);
}

}  // namespace app
