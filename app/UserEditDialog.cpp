/*
 * Dialog that edits the login account's name and password. The constructor builds the form and
 * hands the name field and the dialog's connection to account::showName. save() checks the fields
 * and passes the name and trimmed password to account::save. done() closes the connection on every
 * way out.
 */
#include "app/UserEditDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Account.h"
#include "db/Connection.h"
#include "widgets/ButtonRow.h"
#include "widgets/Messages.h"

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

UserEditDialog::UserEditDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("登录用户维护"));
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("登录信息维护"), this);
    heading->setObjectName(QStringLiteral("HeadingLabel"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    userName_ = addField(form, this, QStringLiteral("用户名："), QStringLiteral("UserName"), false);
    // This is only a starting text for the field, set before showName is called.
    userName_->setText(QStringLiteral("admin"));
    password_ = addField(form, this, QStringLiteral("密码："), QStringLiteral("Password"), true);
    confirm_ = addField(form, this, QStringLiteral("密码确认："), QStringLiteral("Confirm"), true);
    const QList<QPushButton*> buttons = widgets::addButtonRow(layout, this,
                                                              {{QStringLiteral("保存"), QStringLiteral("SaveButton")},
                                                               {QStringLiteral("返回"), QStringLiteral("BackButton")}});
    QPushButton* saveButton = buttons[0];
    QPushButton* back = buttons[1];
    connect(saveButton, &QPushButton::clicked, this, &UserEditDialog::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    account::showName(conn_, userName_, this);
}

// The checks run in this order: name, then both passwords, then agreement. The first one that
// fails focuses its field and returns false without writing anything.
bool UserEditDialog::save() {
    const QString name = userName_->text().trimmed();
    if (name.isEmpty()) {
        widgets::Messages::warning(this, kTitle, QStringLiteral("请输入用户名！"));
        userName_->setFocus();
        return false;
    }
    // A password of blanks only would be saved empty and could never log in.
    if (password_->text().trimmed().isEmpty() || confirm_->text().trimmed().isEmpty()) {
        widgets::Messages::warning(this, kTitle, QStringLiteral("请填入密码！"));
        password_->setFocus();
        return false;
    }
    // The passwords are compared untrimmed but saved trimmed, so " abc" entered twice is saved as
    // "abc".
    if (password_->text() != confirm_->text()) {
        widgets::Messages::warning(this, kTitle, QStringLiteral("密码和确认密码不一致，请重新填写！"));
        confirm_->setFocus();
        return false;
    }
    try {
        account::save(conn_, name, password_->text().trimmed());
    } catch (const db::Error& e) {
        // On a database error, the message is shown and the dialog stays open for another try.
        widgets::Messages::critical(this, kTitle, e.message());
        return false;
    }
    widgets::Messages::information(this, kTitle, QStringLiteral("内容修改成功！"));
    // accept() passes through done(), which closes the connection after the save.
    accept();
    return true;
}

// Accept, reject and window close all end here, so conn_ is closed before the dialog finishes.
void UserEditDialog::done(int result) {
    conn_.close();
    QDialog::done(result);
}

}  // namespace app
