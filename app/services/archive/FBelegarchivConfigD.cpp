#include "app/services/archive/FBelegarchivConfigD.h"

#include "app/services/archive/BelegarchivConfig.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmBelegarchivConfigD::TfmBelegarchivConfigD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmBelegarchivConfigD"));
    setWindowTitle(QStringLiteral("Belegarchiv-Plugin Konfiguration"));
    auto* form = new QFormLayout;
    const auto edit = [this, form](QLineEdit* e, const char* name, const QString& label) {
        e->setObjectName(QString::fromLatin1(name));
        if (label.isEmpty()) {
            form->addRow(e);
            return;
        }
        auto* l = new QLabel(label, this);
        l->setBuddy(e);
        form->addRow(l, e);
    };
    edBaseURL = new QLineEdit(this);
    edit(edBaseURL, "edBaseURL", QStringLiteral("Basis URL:"));
    edArchiv = new QLineEdit(this);
    edit(edArchiv, "edArchiv", QStringLiteral("Archiv:"));
    edBrowser = new QLineEdit(this);
    edit(edBrowser, "edBrowser", QStringLiteral("Browser:"));
    edConnectionTimeout = new TNumericEdit(this);
    edConnectionTimeout->SetDecimalLen(0);
    edConnectionTimeout->SetPunctuated(false);
    edit(edConnectionTimeout, "edConnectionTimeout", QStringLiteral("Connection Timeout:"));
    cbBelegarchivLog = new QCheckBox(QStringLiteral("HTTP Log"), this);
    cbBelegarchivLog->setObjectName(QStringLiteral("cbBelegarchivLog"));
    form->addRow(cbBelegarchivLog);
    edPrefix = new QLineEdit(this);
    edit(edPrefix, "edPrefix", QString());

    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(nbOk);
    buttons->addWidget(nbCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    const auto key = [this](const char* name, const QKeySequence& seq, void (TfmBelegarchivConfigD::*cmd)()) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(seq);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, [this, cmd] { (this->*cmd)(); });
    };
    key("acOk", QKeySequence(Qt::Key_F12), &TfmBelegarchivConfigD::DoOk);
    key("acCancel", QKeySequence(Qt::Key_Escape), &TfmBelegarchivConfigD::DoCancel);
}

void TfmBelegarchivConfigD::Load()
{
    if (!FConfig)
        return;
    edBaseURL->setText(FConfig->BasisURL());
    edArchiv->setText(FConfig->Archiv());
    edBrowser->setText(FConfig->Belvu());
    edConnectionTimeout->setText(QString::number(FConfig->ConnectionTimeout()));
    cbBelegarchivLog->setChecked(FConfig->Log());
    edPrefix->setText(FConfig->pf());
}

void TfmBelegarchivConfigD::Save()
{
    if (!FConfig)
        return;
    FConfig->SetLog(cbBelegarchivLog->isChecked());
    FConfig->SetBasisURL(edBaseURL->text());
    FConfig->Setpf(edPrefix->text());
    FConfig->SetArchiv(edArchiv->text());
    FConfig->SetBelvu(edBrowser->text());
    bool ok = false;
    const int timeout = edConnectionTimeout->text().trimmed().toInt(&ok);
    if (ok)
        FConfig->SetConnectionTimeout(timeout);
    FConfig->WriteConfig();
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(edConnectionTimeout->text()));
}

void ShowBelegarchivConfigD(TBelegarchivConfiguration& config)
{
    std::unique_ptr<TfmBelegarchivConfigD> f(TFormBase::CreateForm<TfmBelegarchivConfigD>());
    if (QWidget* main = Application().MainForm()) {
        QRect r = f->frameGeometry();
        r.moveCenter(main->frameGeometry().center());
        f->move(r.topLeft());
    }
    f->SetConfig(&config);
    f->ShowData(dmChange);
}
