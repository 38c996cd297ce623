#include "app/services/FAlleMandantenJobsSichernD.h"

#include "app/services/FDBSichernD.h"

#include "base/forms/FBase.h"
#include "datamodel/core/DFibuKlInfo.h"

#include <QtGui/QAction>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <QtCore/QScopeGuard>

extern TDictionary* dbMandant;

void TMandantenJobSicher::SetAborted(bool value)
{
    TMandantenJob::SetAborted(value);
    if (mgr)
        mgr->Abort = value;
}

void TMandantenJobSicher::DoStart()
{
    if (OnFortschritt)
        OnFortschritt(0, QStringLiteral("Sichern..."));
    TDBSichernMgr m;
    mgr = &m;
    const auto weg = qScopeGuard([this] { mgr = nullptr; });
    m.SicherungsArt = dbsaMandantJob;
    m.SetZielPfad(FDstPath);
    m.Password = FPassword;
    m.Abort = FAborted;
    m.OnUpdateGUI = [this, &m] {
        if (OnFortschritt && m.CurrPosition() >= 0)
            OnFortschritt(m.CurrPosition(), m.CurrInfo());
    };
    const int code = FibuInfo && FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0;
    const QString matchcode = FibuInfo && FibuInfo->Mandant() ? FibuInfo->Mandant()->LMatchcode().trimmed() : QString();
    m.SichernOhneGUIEx(code, matchcode);
}

TfmAlleMandantenJobsSichernD::TfmAlleMandantenJobsSichernD(QWidget* owner) : TfmAlleMandantenJobsD(owner)
{
    setObjectName(QStringLiteral("fmAlleMandantenJobsSichernD"));
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };
    auto* grid = new QGridLayout(Zusatz);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* lbZiel = new QLabel(QStringLiteral("&Nach:"), Zusatz);
    edZiel = new QLineEdit(Zusatz);
    named(edZiel, "edZiel");
    lbZiel->setBuddy(edZiel);
    QAction* auswahl = edZiel->addAction(QIcon(), QLineEdit::TrailingPosition);
    auswahl->setObjectName(QStringLiteral("edZielSelect"));
    auswahl->setText(QStringLiteral("..."));
    auto* lbPassword = new QLabel(QStringLiteral("Passwort (optional):"), Zusatz);
    edPassword = new QLineEdit(Zusatz);
    named(edPassword, "edPassword");
    edPassword->setEchoMode(QLineEdit::Password);
    lbPassword->setBuddy(edPassword);
    lbPasswortInfo = new QLabel(QStringLiteral("Ersetzt nicht die verschlüsselte Kommunikation mit dem Steuerberater!"), Zusatz);
    named(lbPasswortInfo, "lbPasswortInfo");
    lbPasswortInfo->hide();
    lbHinweis = new QLabel(QStringLiteral("Eventuell vorhandene Sicherungen werden überschrieben!"), Zusatz);
    named(lbHinweis, "lbHinweis");
    grid->addWidget(lbZiel, 0, 0);
    grid->addWidget(edZiel, 0, 1);
    grid->addWidget(lbPassword, 1, 0);
    grid->addWidget(edPassword, 1, 1);
    grid->addWidget(lbPasswortInfo, 2, 1);
    grid->addWidget(lbHinweis, 3, 0, 1, 2);
    ConnectGuarded(auswahl, &QAction::triggered, [this] { DBSichernZielWaehlen(edZiel); });
    ConnectGuarded(edZiel, &QLineEdit::textChanged, [this] { edZiel->setToolTip(absolutesZiel()); });
    ConnectGuarded(edPassword, &QLineEdit::textChanged, [this] { lbPasswortInfo->setVisible(!edPassword->text().isEmpty()); });

    Mgr().JobName = QStringLiteral("Sichern");
    auto job = std::make_unique<TMandantenJobSicher>(&Mgr());
    FJob = job.get();
    FJob->OnFortschritt = [this](int prozent, const QString& info) { Fortschritt(prozent, info); };
    Mgr().AddJob(std::move(job));
}

void TfmAlleMandantenJobsSichernD::Create()
{
    TfmAlleMandantenJobsD::Create();
    SetCaption(QStringLiteral("fmAlleMandantenJobsSichernD"));
}

QString TfmAlleMandantenJobsSichernD::absolutesZiel() const { return DBSichernOrdner(edZiel->text(), DBSichernBasisordner()); }

void TfmAlleMandantenJobsSichernD::StatePreparing()
{
    TfmAlleMandantenJobsD::StatePreparing();
    edZiel->setEnabled(false);
}

void TfmAlleMandantenJobsSichernD::StateReady()
{
    TfmAlleMandantenJobsD::StateReady();
    edZiel->setEnabled(true);
    if (edZiel->text().trimmed().isEmpty())
        edZiel->setText(DBSichernBasisordner() + QStringLiteral("Sichern/"));
}

void TfmAlleMandantenJobsSichernD::StateRunning()
{
    TfmAlleMandantenJobsD::StateRunning();
    edZiel->setEnabled(false);
}

void TfmAlleMandantenJobsSichernD::ProcessAll()
{
    FJob->SetDstPath(absolutesZiel());
    FJob->SetPassword(edPassword->text());
    TfmAlleMandantenJobsD::ProcessAll();
}

void TfmAlleMandantenJobsSichernD::ProfilSchreiben(QStringList& zeilen) { zeilen << QStringLiteral("Ziel=") + edZiel->text(); }

void TfmAlleMandantenJobsSichernD::ProfilGelesen(const QString& schluessel, const QString& wert)
{
    if (schluessel == QLatin1String("Ziel"))
        edZiel->setText(wert.trimmed());
}
