#include "app/extendedreports/FLSEAusgabe.h"

#include "app/extendedreports/LSESaldenliste.h"
#include "app/extendedreports/LSEWebMgr.h"
#include "app/printing/TextSchluessel.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/DesktopLauncher.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

QPointer<TfmLSEAusgabe>& instanz()
{
    static QPointer<TfmLSEAusgabe> f;
    return f;
}

const QString kTitel = QStringLiteral("LSE Leistungs- und Strukturerhebung");

// The portal's answer is shown by the document display of the archive module when it is there,
// else by the desktop.
void antwortZeigen(const QString& datei)
{
    const QString url = QUrl::fromLocalFile(datei).toString(QUrl::FullyEncoded);
    if (glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigenByURL")))
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigenByURL"), {url});
    else
        DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {url}, QString());
}

} // namespace

TfmLSEAusgabe::TfmLSEAusgabe(QWidget* owner) : TFormBaseDetail(owner)
{
    // A window of its own beside the main window, not a modal dialog: Cancel, Esc and the close
    // button close it, and closing frees it so the next command opens it afresh.
    fIsModless = true;
    setObjectName(QStringLiteral("fmLSEAusgabe"));
    auto* grid = new QGridLayout(this);
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    cbBuchungsjahr = new QComboBox(this);
    named(cbBuchungsjahr, "cbBuchungsjahr");
    cbEinzelkonten = new QCheckBox(QStringLiteral("Einzelkonten übertragen"), this);
    named(cbEinzelkonten, "cbEinzelkonten");
    cbIgnoreAnlagegueter = new QCheckBox(QStringLiteral("Anlagegut-Zugänge aus Kontobewegung"), this);
    named(cbIgnoreAnlagegueter, "cbIgnoreAnlagegueter");
    cbTestUeubermittlung = new QCheckBox(QStringLiteral("TEST-Übermittlung"), this);
    named(cbTestUeubermittlung, "cbTestUeubermittlung");
    cbKorrekturUebermittlung = new QCheckBox(QStringLiteral("Korrektur-Übermittlung"), this);
    named(cbKorrekturUebermittlung, "cbKorrekturUebermittlung");
    edLSEUsername = new QLineEdit(this);
    named(edLSEUsername, "edLSEUsername");
    edLSEUsername->setMaxLength(75);
    edLSEPassword = new QLineEdit(this);
    named(edLSEPassword, "edLSEPassword");
    edLSEPassword->setMaxLength(25);
    edLSEPassword->setEchoMode(QLineEdit::Password);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    named(nbOk, "nbOk");
    nbOk->setDefault(true);
    nbOk->setAutoDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    named(nbCancel, "nbCancel");

    auto* lbJahr = new QLabel(QStringLiteral("&Buchungsjahr:"), this);
    lbJahr->setBuddy(cbBuchungsjahr);
    auto* lbUser = new QLabel(QStringLiteral("Benutzername:"), this);
    lbUser->setBuddy(edLSEUsername);
    auto* lbPass = new QLabel(QStringLiteral("Passwort:"), this);
    lbPass->setBuddy(edLSEPassword);
    grid->addWidget(lbJahr, 0, 0);
    grid->addWidget(cbBuchungsjahr, 0, 1);
    grid->addWidget(cbEinzelkonten, 1, 0, 1, 2);
    grid->addWidget(cbIgnoreAnlagegueter, 2, 0, 1, 2);
    grid->addWidget(cbTestUeubermittlung, 3, 0, 1, 2);
    grid->addWidget(cbKorrekturUebermittlung, 4, 0, 1, 2);
    grid->addWidget(lbUser, 5, 0);
    grid->addWidget(edLSEUsername, 5, 1);
    grid->addWidget(lbPass, 6, 0);
    grid->addWidget(edLSEPassword, 6, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    grid->addLayout(knoepfe, 7, 0, 1, 2);
    setTabOrder(cbBuchungsjahr, cbEinzelkonten);
    setTabOrder(cbEinzelkonten, cbIgnoreAnlagegueter);
    setTabOrder(cbIgnoreAnlagegueter, cbTestUeubermittlung);
    setTabOrder(cbTestUeubermittlung, cbKorrekturUebermittlung);
    setTabOrder(cbKorrekturUebermittlung, edLSEUsername);
    setTabOrder(edLSEUsername, edLSEPassword);
    setTabOrder(edLSEPassword, nbOk);

    // The print dialogs' keys: F12 sends as OK does, Esc closes as Cancel does.
    auto* miDrucken = new QAction(QStringLiteral("&Drucken"), this);
    miDrucken->setObjectName(QStringLiteral("miDrucken"));
    miDrucken->setShortcut(QKeySequence(Qt::Key_F12));
    auto* miSchliessen = new QAction(QStringLiteral("&Schließen"), this);
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miDrucken, miSchliessen}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }

    ConnectGuarded(cbTestUeubermittlung, &QCheckBox::clicked, [this] { cbTestUeubermittlungClick(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(miDrucken, &QAction::triggered, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { DoCancel(); });
}

void TfmLSEAusgabe::Create()
{
    TFormBaseDetail::Create();
    SetCaption(kTitel);
    // The fiscal years, the current one chosen.
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
        cbBuchungsjahr->addItem(bj.LVon_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                                    + bj.LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                bj.fID);
        if (AktBuchungsJahr && AktBuchungsJahr->fID == bj.fID)
            cbBuchungsjahr->setCurrentIndex(cbBuchungsjahr->count() - 1);
    }
    cbTestUeubermittlung->setChecked(true);
    cbTestUeubermittlungClick();
    // The portal account stored scrambled with the home tax office; the password only as one "*"
    // per character, which sends the stored one.
    if (firmenStamm && firmenStamm->fHausfinanzamt_ID) {
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(firmenStamm->fHausfinanzamt_ID);
        h.GetPB()->Curr();
        if (h.GetPB()->status() == 0) {
            const ListenDruck::TTextSchluessel k = ListenDruck::LSESchluessel();
            edLSEUsername->setText(k.Anzeige(h.LLSE_Username()));
            FHFPW = h.LLSE_Password().trimmed();
            edLSEPassword->setText(k.Maske(FHFPW));
        }
    }
}

void TfmLSEAusgabe::cbTestUeubermittlungClick()
{
    if (cbTestUeubermittlung->isChecked())
        cbKorrekturUebermittlung->setChecked(false);
    cbKorrekturUebermittlung->setEnabled(!cbTestUeubermittlung->isChecked());
}

QString TfmLSEAusgabe::Dateiname(const QDate& jahresEnde)
{
    const QString mandant = FibuInfo && FibuInfo->Mandant() ? QString::number(FibuInfo->Mandant()->fCode) : QStringLiteral("0");
    return QDir(ProgExportOrdner).filePath(QStringLiteral("LSE/") + mandant + QStringLiteral("/Saldenliste ")
                                           + jahresEnde.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml"));
}

void TfmLSEAusgabe::nbOkClick()
{
    Save();
    UiServices().MessageBox(QStringLiteral("Die Übermittlung ist beendet!"), kTitel, 0);
}

void TfmLSEAusgabe::Save()
{
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(cbBuchungsjahr->currentData().toInt());
    bj.GetPB()->Curr();
    if (bj.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    const TLSEPortalEinstellungen einst = TLSEPortalEinstellungen::Lesen();
    const QString datei = Dateiname(bj.LBis_Datum().ToDate());
    WaitStart();
    const auto warten = qScopeGuard([] { WaitStop(); });
    {
        TLSEsaldenlisteMgr mgr;
        mgr.SetDateiname(datei);
        mgr.SetBuchungsjahr(bj);
        mgr.SetNamespace(einst.Namespace);
        mgr.SetMitEinzelkonten(cbEinzelkonten->isChecked());
        mgr.SetIgnoreAnlagegueter(cbIgnoreAnlagegueter->isChecked());
        mgr.Start();
    }
    // The upload goes to the kind the user chose, with the user's own portal account.
    TLSEsaldenlisteWebMgr web;
    web.SetEinstellungen(einst);
    web.SetTestServer(cbTestUeubermittlung->isChecked());
    web.SetUebermittlungsart(cbTestUeubermittlung->isChecked() ? lseTest : cbKorrekturUebermittlung->isChecked() ? lseKorrektur : lseMeldung);
    web.SetSaldenlisteFQFN(datei);
    web.SetUsername(edLSEUsername->text().trimmed());
    web.SetPassword(ListenDruck::LSESchluessel().Klartext(edLSEPassword->text(), FHFPW));
    try {
        web.Start();
    } catch (...) {
        if (!web.ResultFile().isEmpty())
            antwortZeigen(web.ResultFile());
        throw;
    }
    antwortZeigen(web.ResultFile());
}

TfmLSEAusgabe* TfmLSEAusgabe::Offen() { return instanz().data(); }

TfmLSEAusgabe* TfmLSEAusgabe::Oeffnen()
{
    if (!instanz())
        instanz() = TFormBase::CreateForm<TfmLSEAusgabe>();
    instanz()->Show();
    instanz()->raise();
    instanz()->activateWindow();
    return instanz().data();
}
