/*
 * Collects the options and the portal account for a fiscal year's survey, then writes the document
 * and uploads it. The base dialog's print command leads to DoPrint, whose work is done in senden:
 * one manager writes the XML file, a second one sends that same file, and the portal's answer is
 * shown. The stored password stays scrambled in FHFPW from Create until senden needs it, while the
 * field shows only a mask. A single window exists at a time, held by a pointer that Oeffnen and
 * Offen share.
 */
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
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// QPointer turns null by itself when the window is destroyed, so after closing Offen returns null
// and Oeffnen builds a new window instead of touching freed memory.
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
    // The path goes out as an encoded file URL, in which a blank becomes %20, so both viewers
    // receive one unbroken argument.
    const QString url = QUrl::fromLocalFile(datei).toString(QUrl::FullyEncoded);
    if (glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentAnzeigenByURL")))
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentAnzeigenByURL"), {url});
    else
        DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {url}, QString());
}

} // namespace

TfmLSEAusgabe::TfmLSEAusgabe(QWidget* owner) : TfmBaseDruckenFibuD(owner)
{
    // A window of its own beside the main window, not a modal dialog: "Abbruch", Esc and the
    // close button close it, and closing frees it so the next command opens it afresh.
    fIsModless = true;
    setObjectName(QStringLiteral("fmLSEAusgabe"));
    // Returns the widget with its own type, so creating, naming and assigning fit into one
    // expression.
    const auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    QWidget* panel = OptionsPanel();
    cbEinzelkonten = named(new QCheckBox(QStringLiteral("Einzelkonten übertragen"), panel), "cbEinzelkonten");
    cbIgnoreAnlagegueter = named(new QCheckBox(QStringLiteral("Anlagegut-Zugänge aus Kontobewegung"), panel), "cbIgnoreAnlagegueter");
    cbTestUeubermittlung = named(new QCheckBox(QStringLiteral("TEST-Übermittlung"), panel), "cbTestUeubermittlung");
    cbKorrekturUebermittlung = named(new QCheckBox(QStringLiteral("Korrektur-Übermittlung"), panel), "cbKorrekturUebermittlung");
    edLSEUsername = named(new QLineEdit(panel), "edLSEUsername");
    edLSEUsername->setMaxLength(75);
    edLSEPassword = named(new QLineEdit(panel), "edLSEPassword");
    edLSEPassword->setMaxLength(25);
    edLSEPassword->setEchoMode(QLineEdit::Password);
    // The row takes its name from the check box: "cbEinzelkonten" loses its first two letters and
    // becomes "pnEinzelkonten". The character pointer from qPrintable is valid only during the
    // call.
    for (QCheckBox* c : {cbEinzelkonten, cbIgnoreAnlagegueter, cbTestUeubermittlung, cbKorrekturUebermittlung})
        OptionsZeile(QString(), {c}, qPrintable(QStringLiteral("pn") + c->objectName().mid(2)));
    OptionsZeile(QStringLiteral("Benutzername:"), {edLSEUsername}, "pnLSEUsername");
    OptionsZeile(QStringLiteral("Passwort:"), {edLSEPassword}, "pnLSEPassword");
    // The options in the order they stand, then the frame's buttons.
    QWidget* vorher = nbBuchungsjahr;
    // Qt sets the tab order pairwise, so each widget is linked to the one before it; a new option
    // has to be inserted here at its visible place.
    for (QWidget* w : std::initializer_list<QWidget*> {cbEinzelkonten, cbIgnoreAnlagegueter, cbTestUeubermittlung, cbKorrekturUebermittlung,
                                                       edLSEUsername, edLSEPassword, nbWeiter, nbAbbruch}) {
        setTabOrder(vorher, w);
        vorher = w;
    }
    // The clicked signal comes from the user only, not from setChecked, which is why Create calls
    // the handler itself after ticking the box.
    ConnectGuarded(cbTestUeubermittlung, &QCheckBox::clicked, [this] { cbTestUeubermittlungClick(); });
}

QString TfmLSEAusgabe::DialogCaption() const { return kTitel; }

void TfmLSEAusgabe::Create()
{
    TfmBaseDruckenFibuD::Create();
    // No form goes out, and no period of its own.
    edFormular->setEnabled(false);
    edFormularBez->setEnabled(false);
    // SichtbareDruckfilter names only the fiscal year, so the period row is hidden here; adding
    // eadDatumVonBis to that set would bring it back.
    if (QWidget* periode = OptionsPanel()->findChild<QWidget*>(QStringLiteral("pnDatumVonBis")))
        periode->setVisible(SichtbareDruckfilter().Contains(eadDatumVonBis));
    // Every new window starts as a test transmission; a real one needs this box cleared first.
    cbTestUeubermittlung->setChecked(true);
    cbTestUeubermittlungClick();
    // The portal account stored scrambled with the home tax office; the password only as one "*"
    // per character, which sends the stored one.
    if (firmenStamm && firmenStamm->fHausfinanzamt_ID) {
        // Without a company record, with a tax office number of 0, or when the lookup ends with a
        // status other than 0, both account fields and FHFPW stay empty and the user types the
        // account in.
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

// Test and correction exclude each other: choosing test clears and locks the correction box.
// Leaving test only unlocks it, so an earlier tick does not come back.
void TfmLSEAusgabe::cbTestUeubermittlungClick()
{
    if (cbTestUeubermittlung->isChecked())
        cbKorrekturUebermittlung->setChecked(false);
    cbKorrekturUebermittlung->setEnabled(!cbTestUeubermittlung->isChecked());
}

// Client 12 with a year ending on 31 December 2023 gives "LSE/12/Saldenliste 20231231.xml" below
// the export folder; without a client the folder is "0". The name depends on client and year end
// alone, so test, correction and normal transmissions of one year use the same file.
QString TfmLSEAusgabe::Dateiname(const QDate& jahresEnde)
{
    const QString mandant = FibuInfo && FibuInfo->Mandant() ? QString::number(FibuInfo->Mandant()->fCode) : QStringLiteral("0");
    return QDir(ProgExportOrdner).filePath(QStringLiteral("LSE/") + mandant + QStringLiteral("/Saldenliste ")
                                           + jahresEnde.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml"));
}

// The closing message is reached only when senden returns normally; an exception from writing or
// uploading skips it.
void TfmLSEAusgabe::DoPrint()
{
    senden();
    UiServices().MessageBox(QStringLiteral("Die Übermittlung ist beendet!"), kTitel, 0);
}

// Runs the whole transmission in a fixed order: check the year, read the portal settings, write
// the document, upload it, show the answer. The file must be complete before the web manager
// starts, since that manager is given only its path.
void TfmLSEAusgabe::senden()
{
    TBuchungsjahr* bj = GetBuchungsjahr();
    if (!bj)
        throw Exception(QStringLiteral("Kein Buchungsjahr angegeben!"));
    // Read once, so the namespace written into the document and the settings used for the upload
    // come from the same state.
    const TLSEPortalEinstellungen einst = TLSEPortalEinstellungen::Lesen();
    const QString datei = Dateiname(bj->LBis_Datum().ToDate());
    WaitStart();
    // Ends the wait display on every way out, exceptions included.
    const auto warten = qScopeGuard([] { WaitStop(); });
    {
        TLSEsaldenlisteMgr mgr;
        mgr.SetDateiname(datei);
        mgr.SetBuchungsjahr(*bj);
        mgr.SetNamespace(einst.Namespace);
        mgr.SetMitEinzelkonten(cbEinzelkonten->isChecked());
        mgr.SetIgnoreAnlagegueter(cbIgnoreAnlagegueter->isChecked());
        mgr.Start();
    }
    // The upload goes to the kind the user chose, with the user's own portal account.
    TLSEsaldenlisteWebMgr web;
    web.SetEinstellungen(einst);
    web.SetTestServer(cbTestUeubermittlung->isChecked());
    // Test takes precedence over correction, and a normal report is sent only when neither box is
    // ticked. The server choice above depends on the same test box, so the two stay in step.
    web.SetUebermittlungsart(cbTestUeubermittlung->isChecked() ? lseTest : cbKorrekturUebermittlung->isChecked() ? lseKorrektur : lseMeldung);
    web.SetSaldenlisteFQFN(datei);
    web.SetUsername(edLSEUsername->text().trimmed());
    // Klartext gets both the field's text and the stored scrambled password, because an untouched
    // field holds only the mask.
    web.SetPassword(ListenDruck::LSESchluessel().Klartext(edLSEPassword->text(), FHFPW));
    // A failed upload may still have brought an answer that explains the failure. It is shown if
    // there is one, and the exception then goes on so that DoPrint does not report the end of the
    // transmission.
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
    // A new window loads the frame's fiscal year; an open one keeps what the user chose.
    if (!instanz()) {
        // The pointer is set before the data is loaded, so Offen already finds the window while
        // ShowData runs.
        instanz() = TFormBase::CreateForm<TfmLSEAusgabe>();
        instanz()->ShowData(dmChange);
    } else {
        instanz()->Show();
    }
    // raise only changes the stacking order; activateWindow is needed as well to ask for the
    // keyboard focus.
    instanz()->raise();
    instanz()->activateWindow();
    return instanz().data();
}
