// The payment-balance page of the evaluations window: the cross-border services of a period in the
// fiscal year printed, and for a whole quarter or year printed again into the CSV file the
// national bank's statistics take.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/accountingreports/AuswertungZahlungsbilanz.h"
#include "app/balancecache/lists/Zahlungsbilanz.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/shell/FMainShared.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrls.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>

using namespace Auswertung;
using Bilanzlisten::Tdt;

// Builds the page and ties its period to the display of the CSV file: a change of the year or of
// either date looks up anew whether a file for that period exists.
QWidget* TfmBuchhaltungAuswertung::seiteZahlungsbilanz()
{
    TSeitenAufbau a(nbAll, "Zahlungsbilanz");
    edLBBuchungsjahr = a.feld<QComboBox>("edLBBuchungsjahr");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edLBBuchungsjahr);
    a.datumsbereich(edLBVonDatum, "edLBVonDatum", edLBBisDatum, "edLBBisDatum");
    // The dates may be empty on the page, but the print click refuses an empty one.
    for (TDateEdit* e : {edLBVonDatum, edLBBisDatum})
        e->SetEmptyDate(true);
    cbZabilOhneNationen = a.box("cbZabilOhneNationen", QStringLiteral("Randsummen"), false);
    cbZabilOhneNationen->setToolTip(QStringLiteral("= keine Summierung pro Nation"));
    cbZahlungsbilanzJahressummen = a.box("cbZahlungsbilanzJahressummen", QStringLiteral("keine Quartalssummen"), true);
    cbFOenBZabilOeffnen =
        a.box("cbFOenBZabilOeffnen", QStringLiteral("Webseite für die Datenübermittlung automatisch öffnen"), false);
    merke(8, cbFOenBZabilOeffnen);
    lbLBZabilURLInfo = a.feld<QLabel>("lbLBZabilURLInfo");
    lbLBZabilURLInfo->setText(QStringLiteral("CSV-Datei für \"Meldekonzept II\" steht zur Verfügung unter:"));
    a.g->addWidget(lbLBZabilURLInfo, a.row++, 0, 1, 3);
    edLBZabilDatei = a.feld<QLineEdit>("edLBZabilDatei");
    // Read-only, as the field just shows a path to copy or, for a period without a file, a hint in
    // its place.
    edLBZabilDatei->setReadOnly(true);
    a.g->addWidget(edLBZabilDatei, a.row++, 0, 1, 3);
    edLBZabilDateiDatum = a.feld<QLineEdit>("edLBZabilDateiDatum");
    edLBZabilDateiDatum->setReadOnly(true);
    a.g->addWidget(edLBZabilDateiDatum, a.row++, 0, 1, 3);
    nbLBOpenURL = a.feld<QPushButton>("nbLBOpenURL");
    nbLBOpenURL->setText(QStringLiteral("Webseite jetzt öffnen"));
    a.g->addWidget(nbLBOpenURL, a.row++, 0);
    ConnectGuarded(nbLBOpenURL, &QPushButton::clicked, [this] { nbLBOpenURLClick(); });
    nbDruckenLeistungsbilanz = a.weiter("nbDruckenLeistungsbilanz");
    for (TDateEdit* e : {edLBVonDatum, edLBBisDatum})
        ConnectGuarded(e, &QLineEdit::editingFinished, [this] { ZabilDateiAnzeigen(); });
    // The period is the chosen year's until the user narrows it, as on the other pages.
    ConnectGuarded(edLBBuchungsjahr, &QComboBox::currentIndexChanged, [this] {
        // Dates set by the program do not emit editingFinished, so the file display has to be
        // refreshed by hand, and after the dates have changed.
        zeigeBuchungsjahr(edLBBuchungsjahr, edLBVonDatum, edLBBisDatum);
        ZabilDateiAnzeigen();
    });
    ConnectGuarded(nbDruckenLeistungsbilanz, &QPushButton::clicked, [this] { nbDruckenLeistungsbilanzClick(); });
    return a.s;
}

// Has three outcomes. A period without a file name shows the hint, a name whose file does not
// exist hides all three widgets, and an existing file shows its path and time of last change.
void TfmBuchhaltungAuswertung::ZabilDateiAnzeigen()
{
    const QString datei = ZabilDateiname(datum(edLBVonDatum), datum(edLBBisDatum), ZabilOrdner());
    if (datei.isEmpty()) {
        lbLBZabilURLInfo->hide();
        edLBZabilDateiDatum->hide();
        // An earlier call may have hidden this field, so it must be shown again to carry the hint.
        edLBZabilDatei->show();
        edLBZabilDatei->setText(QStringLiteral("Datei nur für Quartal bzw. Jahr möglich!"));
        return;
    }
    const QFileInfo fi(datei);
    // A folder of that name does not count as the file.
    const bool da = fi.isFile();
    for (QWidget* w : std::initializer_list<QWidget*> {lbLBZabilURLInfo, edLBZabilDatei, edLBZabilDateiDatum})
        w->setVisible(da);
    edLBZabilDatei->setText(da ? datei : QString());
    edLBZabilDateiDatum->setText(
        da ? QStringLiteral("Erstellt am: ") + fi.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString());
}

// Prints the list on the chosen form and, if the period has a CSV name, prints it a second time
// into that file. Both runs use the same TZahlungsbilanzMgr and options, so they cover the same
// period and settings.
void TfmBuchhaltungAuswertung::nbDruckenLeistungsbilanzClick()
{
    // Moving the focus ends an edit in progress before the dates are read.
    nbDruckenLeistungsbilanz->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TBuchungsjahr& bj = rahmen.SetzeBuchungsjahr(edLBBuchungsjahr->currentData().toInt());
    const QDate von = datum(edLBVonDatum), bis = datum(edLBBisDatum);
    // Both limits belong to the year: with a year from 1 January to 31 December, 31 December
    // passes and the next day does not. An empty date is invalid and fails as well, so von and bis
    // are real dates from here on.
    const auto imJahr = [&](const QDate& d) { return d.isValid() && Tdt(d) >= bj.LVon_Datum() && Tdt(d) <= bj.LBis_Datum(); };
    if (!imJahr(von) || !imJahr(bis))
        throw EValidationViolation(QStringLiteral("Datum nicht innerhalb des Buchungsjahres"));

    TZahlungsbilanzMgr zb;
    TZahlungsbilanzMgr* vorher = AktZahlungsbilanz();
    // The global points to the local manager for both prints. The guard puts the previous one back
    // on every way out, including the early returns and exceptions.
    AktZahlungsbilanz() = &zb;
    const auto zurueck = qScopeGuard([vorher] { AktZahlungsbilanz() = vorher; });
    TZahlungsbilanzCustomPrintOptions& o = zb.Optionen();
    // The archive panel's options as the page shows them (only the protocol shows the panel).
    o.BelegArchivVertraulicheDrucken = archivOption(cbBelegArchivVertraulicheDrucken);
    o.BelegArchivPDFMitLinks = archivOption(cbBelegArchivPDFMitLinks);
    // The archive is brought in just when it is active; the options above are set in either case.
    if (glbBelegArchivAktiv)
        rahmen.Belegarchiv(cbBelegArchivWorkflow->isChecked(), o.BelegArchivVertraulicheDrucken);
    ListenDruck::TStapelDruckMgr mgr;
    {
        // A PDF with links needs the device that writes them: for this print's job only.
        const auto schalter = qScopeGuard([vorher = ListenDruck::ExtraDevPDFVerwenden] { ListenDruck::ExtraDevPDFVerwenden = vorher; });
        ListenDruck::ExtraDevPDFVerwenden = o.BelegArchivPDFMitLinks;
        if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
            return;
    }
    // The period and the sums go in before Start(), and both prints then work from that one start.
    o.VonDatum = Tdt(von);
    o.BisDatum = Tdt(bis);
    o.keineQuartale = cbZahlungsbilanzJahressummen->isChecked();
    // A hidden box counts as unchecked, even if its check is still set from before.
    o.OhneNationen = cbZabilOhneNationen->isVisibleTo(this) && cbZabilOhneNationen->isChecked();
    zb.Start();
    mgr.Ausfuehren(nullptr, nullptr, 1);

    // The statistics take the CSV of a whole quarter or year: printed again into the file unless
    // the print just made was that file already.
    const QString datei = ZabilDateiname(von, bis, ZabilOrdner());
    // Read after the print, as the test below is about the medium and format that job really used.
    const TDruckInfo& di = *mgr.DI();
    // Without a form of its own the job is judged by the standard code.
    const int32_t code = fFormular ? int32_t(fFormular->fCode) : fStandardCode;
    // The second print is skipped if the period has no file name, or if the first one already went
    // to a file as text with code 1. The display is refreshed either way.
    if (datei.isEmpty() || (di.Druckmedium == dmDatei && di.Dateiformat == dfText && code == 1))
        return ZabilDateiAnzeigen();
    // mkpath also succeeds when the folder already exists, so the exception means that it could
    // not be made.
    if (!QDir().mkpath(ZabilOrdner()))
        throw Exception(QStringLiteral("Der Ordner ") + ZabilOrdner() + QStringLiteral(" kann nicht angelegt werden!"));
    // The form with these exact arguments is preferred, and any form found for the list is the
    // fallback. csvForm owns it and is declared before csv, so it outlives the job that uses it.
    std::unique_ptr<TFormular> csvForm = ListenDruck::SucheFormular(kZahlungsbilanz, 0, 1);
    if (!csvForm)
        csvForm = ListenDruck::SucheFormularFuerListe(kZahlungsbilanz, 0);
    ListenDruck::TStapelDruckMgr csv;
    csv.VorbereitenOhneDlg(csvForm.get(), uint16_t(kZahlungsbilanz), false, dmDatei, 1);
    // Name and format are set on the prepared job, before Ausfuehren, since no dialog asks for
    // them here.
    csv.DI()->Dateiname = datei;
    csv.DI()->Dateiformat = dfText;
    try {
        csv.Ausfuehren(nullptr, nullptr, 1);
    } catch (...) {
        // An empty file is no file for the statistics.
        if (QFileInfo(datei).size() == 0)
            QFile::remove(datei);
        // The display is brought up to date before the exception goes on, so the page matches what
        // is on the disk.
        ZabilDateiAnzeigen();
        throw;
    }
    // A run that ends without an exception can leave an empty file too. For a file that does not
    // exist the size is also 0, and the removal then does nothing.
    if (QFileInfo(datei).size() == 0)
        QFile::remove(datei);
    ZabilDateiAnzeigen();
    // Reached after the CSV run has ended without an exception, so a failed export does not open
    // the web page.
    if (cbFOenBZabilOeffnen->isChecked())
        nbLBOpenURLClick();
}

void TfmBuchhaltungAuswertung::nbLBOpenURLClick()
{
    // The name is worked out from the dates now on the page, not from the last print, so it can
    // belong to a file made earlier.
    const QString datei = ZabilDateiname(datum(edLBVonDatum), datum(edLBBisDatum), ZabilOrdner());
    // The name to paste into the portal's upload; a clipboard that fails is no reason to stop.
    if (!datei.isEmpty() && QFileInfo(datei).isFile())
        if (QClipboard* c = QGuiApplication::clipboard())
            c->setText(QDir::toNativeSeparators(datei));
    webseiteOeffnen(QStringLiteral("Zahlungsbilanz"));
}

// Opens the address stored as PortalURL in the given section of the program's ini file; standard
// is the value used when the entry is missing. An unusable address or a failed start ends in an
// EValidationViolation with a text for the user.
void TfmBuchhaltungAuswertung::webseiteOeffnen(const QString& abschnitt, const QString& standard)
{
    // Blanks around the entry are removed first, since strict parsing would not correct them.
    const QString adresse = CreateProgIni(TfmMainShared::ShellIniName())->ReadString(abschnitt, QStringLiteral("PortalURL"), standard).trimmed();
    const QUrl url(adresse, QUrl::StrictMode);
    // An entry without a scheme in front gives an empty schema here and is refused like any other
    // that is neither http nor https.
    const QString schema = url.scheme().toLower();
    // Only a web page of the settings goes to the browser: a file or program address is none.
    if (adresse.isEmpty() || !url.isValid() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        throw EValidationViolation(QStringLiteral("Für die Datenübermittlung ist keine Webseite eingestellt (%1, [%2] PortalURL).")
                                       .arg(TfmMainShared::ShellIniName(), abschnitt));
    if (!OpenDoc(url.toString()))
        throw EValidationViolation(QStringLiteral("Die Webseite %1 kann nicht geöffnet werden.").arg(url.toString()));
}
