/*
 * Runs the login window. The constructor builds the form and fills in the account's user name.
 * login checks that both fields are filled, verifies them through account::matches, loads the
 * summary scope into the session, upgrades the journal tables, and runs the main window through
 * runner_ while the login window is hidden. It then closes itself and emits sessionEnded, which
 * runDesktop turns into a queued quit. The one connection conn_ serves every step and is closed in
 * closeEvent.
 */
#include "app/LoginDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Account.h"
#include "app/MainWindow.h"
#include "settings/Glob.h"
#include "survey/JournalSchema.h"
#include "widgets/ButtonRow.h"
#include "widgets/Messages.h"
#include "reports/SummaryScope.h"

namespace app {

namespace {

const QString kTitle = QStringLiteral("操作提示");

}  // namespace

// This forwards to reports::summaryUnitLabel with the same arguments.
QString summaryUnitLabel(const QString& level, const QString& province, const QString& city, const QString& county) {
    return reports::summaryUnitLabel(level, province, city, county);
}

LoginDialog::LoginDialog(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("系统登录"));
    setObjectName(QStringLiteral("DLForm"));
    auto* layout = new QVBoxLayout(this);
    // The title's edition is chosen once, here, from the configuration.
    title_ = new QLabel(settings::glob().config.summaryEdition() ? QStringLiteral("Skelvar（汇总版）")
                                                                 : QStringLiteral("Skelvar（企业版）"),
                        this);
    title_->setObjectName(QStringLiteral("TitleLabel"));
    QFont big = title_->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title_->setFont(big);
    title_->setAlignment(Qt::AlignCenter);
    layout->addWidget(title_);

    auto* form = new QFormLayout;
    // "admin" is only the starting text, and showName replaces it when an account row exists.
    userName_ = new QLineEdit(QStringLiteral("admin"), this);
    userName_->setObjectName(QStringLiteral("UserName"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), userName_);
    form->addRow(QStringLiteral("密码："), password_);
    layout->addLayout(form);

    const QList<QPushButton*> buttons =
        widgets::addButtonRow(layout, this,
                              {{QStringLiteral("登录"), QStringLiteral("LoginButton")},
                               {QStringLiteral("关闭"), QStringLiteral("CloseButton")}});
    QPushButton* loginButton = buttons[0];
    QPushButton* closeButton = buttons[1];
    // Enter in either field, or the default button, runs login. Escape presses the close button,
    // which closes the window and so closes the connection.
    loginButton->setDefault(true);
    loginButton->setAutoDefault(true);
    closeButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(loginButton, &QPushButton::clicked, this, &LoginDialog::login);
    connect(userName_, &QLineEdit::returnPressed, this, &LoginDialog::login);
    connect(password_, &QLineEdit::returnPressed, this, &LoginDialog::login);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    // By default the runner blocks in exec() until the main window closes, and setMainWindowRunner
    // can replace it.
    runner_ = [](MainWindow& main) { main.exec(); };

    // This runs last, once the field exists. A database error here shows a message, and the
    // default name stays.
    account::showName(conn_, userName_, this);
}

void LoginDialog::loadSummaryScope() {
    // The scope is looked up by the same trimmed name that login verified. If several rows share
    // the name, the first one returned supplies the scope.
    const QList<db::Row> rows =
        conn_.query(QStringLiteral("SELECT hzjb, hzxzqh, sheng, shi, xian FROM userinfo WHERE f2 = ?"),
                    {userName_->text().trimmed()});
    // With no row, the session keeps the scope values it already had.
    if (rows.isEmpty())
        return;
    const db::Row& r = rows.first();
    settings::Session& s = settings::glob();
    s.summaryLevel = r.text(QStringLiteral("hzjb"));
    s.summaryRegionCode = r.text(QStringLiteral("hzxzqh"));
    s.summaryProvince = r.text(QStringLiteral("sheng"));
    s.summaryCity = r.text(QStringLiteral("shi"));
    s.summaryCounty = r.text(QStringLiteral("xian"));
}

void LoginDialog::prepareMainWindow(MainWindow& main) const {
    const settings::Session& s = settings::glob();
    // In the enterprise edition, or with no summary level, the main window keeps its own title and
    // the unit label is left untouched.
    if (s.summaryLevel.trimmed().isEmpty() || !s.config.summaryEdition())
        return;
    // With level L and a non-empty region code, the caption is "Skelvar[L-P C X]" for province P,
    // city C and county X. With an empty code it is just "Skelvar[L]".
    QString caption = QStringLiteral("Skelvar[") + s.summaryLevel;
    if (!s.summaryRegionCode.trimmed().isEmpty())
        caption += QLatin1Char('-') + s.summaryProvince + QLatin1Char(' ') + s.summaryCity + QLatin1Char(' ') +
                   s.summaryCounty;
    caption += QLatin1Char(']');
    main.setWindowTitle(caption);
    settings::glob().summaryUnitLabel =
        summaryUnitLabel(s.summaryLevel, s.summaryProvince, s.summaryCity, s.summaryCounty);
}

bool LoginDialog::login() {
    const QString name = userName_->text().trimmed();
    // The password is trimmed like the name, so spaces typed around it are not part of what is
    // verified.
    const QString password = password_->text().trimmed();
    if (name.isEmpty() || password.isEmpty()) {
        widgets::Messages::warning(this, kTitle, QStringLiteral("请将信息填写完整！"));
        return false;
    }
    try {
        if (!account::matches(conn_, name, password)) {
            widgets::Messages::warning(this, kTitle, QStringLiteral("用户不存在或密码不符！"));
            return false;
        }
        loadSummaryScope();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kTitle, e.message());
        return false;
    }
    // The user name reaches the session only after both the match and the scope load have
    // succeeded.
    settings::glob().userName = name;
    try {
        // A database from before the import journal gets its tables now.
        survey::upgradeJournalTables(conn_);
    } catch (const db::Error&) {
        // An import reports it, should the database refuse them.
    }
    // The main window is a child of this window on the stack, and it lives until the runner
    // returns.
    MainWindow main(this);
    prepareMainWindow(main);
    // The login window is hidden first so only the main window shows. close() afterwards triggers
    // closeEvent, which closes conn_, and only then is sessionEnded emitted.
    hide();
    runner_(main);
    close();
    emit sessionEnded();
    return true;
}

void LoginDialog::closeEvent(QCloseEvent* event) {
    // The shared connection is closed on every close, whether from the close button, Escape or the
    // end of login.
    conn_.close();
    event->accept();
}

int runDesktop() {
    LoginDialog login;
    // The login window is hidden while the main window runs, so closing it
    // afterwards closes no visible window and the application would never
    // see its last window close: end the program explicitly.
    QObject::connect(&login, &LoginDialog::sessionEnded, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    login.show();
    // The return value is the code given to quit(), 0 when sessionEnded ends the loop.
    return QApplication::exec();
}

}  // namespace app
