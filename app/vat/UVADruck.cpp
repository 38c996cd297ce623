/*
 * Runs the print of the VAT return and of the EU sales list, from the checks of the period to the
 * files for the tax office. Drucken chooses between DruckenZM and DruckenUVA; AlleUmbuchen calls
 * the latter directly, once per month or quarter. Each run builds its own TUVABerechnung, fills
 * the switches of its TUVAData, computes, and publishes the computation through
 * ListenUVABerechnung for the print pipelines. druckBeginn and druckEnde bracket a run and must
 * stay paired, because they change the shared currency setting of the client. Steps that need
 * other windows or services go through UVADruckHooks. A refused check or a cancelled question ends
 * a run mostly by exception.
 */
#include "app/vat/UVADruck.h"

#include "app/vat/UIDBatchCheck.h"
#include "app/vat/FONUploader.h"

#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/vat/UVABerechnung.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "report/ReportModel.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <memory>

namespace {

// The display name of an upload: month and year of the return (periods yyyymm), or its quarter for a span.
QString FONAnzeigeName(const QString& vorne, int32_t vonPeriode, int32_t bisPeriode, bool monatZweistellig)
{
    const int monat = bisPeriode % 100, jahr = bisPeriode / 100;
    // A span is named after the quarter of its last month, which presumes that it ends with a
    // quarter: 202401 to 202403 gives "Q1 2024". A single period 202403 gives "3 2024", or "03
    // 2024" with monatZweistellig.
    const QString periode = vonPeriode == bisPeriode ? (monatZweistellig ? QStringLiteral("%1").arg(monat, 2, 10, QLatin1Char('0'))
                                                                         : QString::number(monat))
                                                     : u'Q' + QString::number(monat / 3);
    return vorne + periode + u' ' + QString::number(jahr);
}

// The files of a run offered for the FinanzOnline upload with the own tax office's credentials.
void FONUploadAnbieten(const TBaseHausfinanzamt& hf, const std::vector<TFONUploadItem>& items)
{
    TFONUploader up;
    const TBaseHausfinanzamt& h = hf;
    up.Teilnehmerkennung = h.LFON_Teilnehmerkenn().trimmed();
    up.Benutzerkennung = h.LFON_Benutzerkennung().trimmed();
    up.Pin = h.LFON_PIN().trimmed();
    up.Test = h.fFON_NurTest;
    up.Items.assign(items.begin(), items.end());
    up.AskUpload();
}


constexpr const char* kAbbruch = "Abbruch bei UVA Druck";

// Working from the first of the month keeps later addMonths steps exact; from a 31st, Qt would
// clip the day in shorter months.
QDate monatsErster(TDateTime d)
{
    const QDate q = d.ToDate();
    return QDate(q.year(), q.month(), 1);
}
// 15 March 2024 becomes 202403. Since the year leads, periods can be compared as plain integers,
// which the order check in DruckenUVA relies on.
int32_t periodeVon(const QDate& d) { return d.year() * 100 + d.month(); }

std::unique_ptr<TBuchungsjahr> jahrZu(const QDate& d) { return TBuchungsjahr::CreateByDate(TDateTime::FromDate(d)); }

// Only an explicit Yes counts; closing the dialog is a No.
bool frage(const QString& text)
{
    return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes;
}

// The own tax office of the nation, as the computation reads it.
std::unique_ptr<THausfinanzamt> ladeHausfinanzamt(const QString& nation)
{
    auto hf = std::make_unique<THausfinanzamt>();
    hf->GetPB()->SetStatusFilter({4, 9});
    hf->SetKeyNationCode(nation.trimmed().toUpper());
    hf->GetPB()->Curr();
    // An empty nation is refused even if the lookup came back with a record. Callers get a loaded
    // tax office or an exception, so they use the result without a null test.
    if (nation.trimmed().isEmpty() || hf->GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Hausfinanzamt existiert nicht"));
    return hf;
}

// A missing nation or currency record gives an empty text and no error. The callers compare the
// result with the euro names, so such a nation is treated as one with a currency of its own.
QString nationWaehrung(int32_t nationID)
{
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyID(nationID);
    n.GetPB()->Curr();
    if (n.GetPB()->status() != 0)
        return QString();
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyID(n.fWaehrung_ID);
    w.GetPB()->Curr();
    return w.GetPB()->status() == 0 ? w.LBezeichnung().trimmed() : QString();
}

bool quartalsweise(THausfinanzamt& hf, TDateTime datum)
{
    TBaseHausfinanzamtBJ* bj = hf.BJDaten(datum);
    // Missing settings, or an fUVA_Art_ID of -1, make the office a monthly one. The ID is tested
    // before the kind is read through it.
    return bj && bj->fUVA_Art_ID != -1 && bj->LUVA_Art_Nr() == uaVierteljj;
}

// Only the last suffix decides, in any case of letters: "liste.PDF" is a PDF. An unknown or
// missing suffix falls back to text.
TDruckdateiformat dateiformat(const QString& datei)
{
    const QString ext = QFileInfo(datei).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return dfPDF;
    if (ext == QLatin1String("htm") || ext == QLatin1String("html"))
        return dfHTML;
    return dfText;
}

// Asked in step 9 of DruckenUVA when a month still carries automatic rebookings although UMBuchen
// is off: Yes deletes them, No keeps them, and any other answer aborts the transaction.
const QString kUmbuchungsfrage = QStringList {
    QStringLiteral("Für diesen Zeitraum existieren bereits automatisch durchgeführte Umbuchungen auf das Zahllastkonto."),
    QStringLiteral("Diese Funktion wurde zwischenzeitlich aber von einem Benutzer deaktiviert (Hausfinanzamt)."),
    QStringLiteral("Es wird empfohlen, diese Funktion zuerst wieder zu aktivieren."),
    QStringLiteral("Ansonsten ist zu entscheiden, ob diese Buchungen für den ausgewählten Zeitraum wieder"),
    QStringLiteral("rückgängig gemacht werden sollen:"),
    QString(),
    QStringLiteral("Wenn Ja, müssen diese Buchungen gegebenenfalls händisch durchgeführt werden."),
    QStringLiteral("Wenn Nein, besteht die Möglichkeit, dass die bereits durchgeführten Buchungen mit der"),
    QStringLiteral("neuerlichen UVA-Auswertung wegen zwischenzeitlich durchgeführter Änderungen nicht identisch sind.")}
                                     .join(QStringLiteral("\r\n"));

} // namespace

// Holds a borrowed pointer: the run that sets it owns the computation, and druckEnde sets it back
// to null. There is one slot for the whole process, so two runs must not overlap.
TUVABerechnung*& ListenUVABerechnung()
{
    static TUVABerechnung* b = nullptr;
    return b;
}

// One shared set of hooks. An unset Verarbeiten, Selbstbemessung or Verprobung turns into an
// exception at the point of use, so they have to be assigned before a run that needs them.
TUVADruckHooks& UVADruckHooks()
{
    static TUVADruckHooks h;
    return h;
}

void TUVADruck::druckBeginn()
{
    // Amounts in euro swap the client's currencies for the run, anything else keeps them apart.
    if (mandantInland)
        mandantInland->Prim_Sek_tauschen_Override = DruckeEuro ? poTrue : poFalse;
    fLaeuft = true;
}

void TUVADruck::druckEnde()
{
    // Without a running print nothing is touched, so a second call does no harm. The override goes
    // back to poStd and not to an earlier value, which is why runs follow one another and are not
    // nested.
    if (!fLaeuft)
        return;
    fLaeuft = false;
    if (mandantInland)
        mandantInland->Prim_Sek_tauschen_Override = poStd;
    ListenUVABerechnung() = nullptr;
}

void TUVADruck::CheckDatumInKalenderjahr() const
{
    if (von.ToDate().year() != bis.ToDate().year())
        throw EValidationViolation(QStringLiteral("Von- und Bis-Datum muss im selben Kalenderjahr liegen!"));
}

void TUVADruck::Drucken()
{
    if (InternalMode == UVAListe::kZM || InternalMode == UVAListe::kZMProtokoll) {
        DruckenZM();
        return;
    }
    // A booking that is not processed yet gets one remedy and one more attempt. The second
    // DruckenUVA stands outside this try block, so if it fails the same way the exception reaches
    // the caller and there is no loop. The guard of the first attempt has already ended that run
    // when the handler starts.
    try {
        DruckenUVA(false, false);
    } catch (const EUVAVerarbeitenException& e) {
        // The processing up to the end date, then the return once more.
        try {
            if (!UVADruckHooks().Verarbeiten)
                throw Exception(QStringLiteral("Die Verarbeitung des Journals ist hier nicht verfügbar."));
            UVADruckHooks().Verarbeiten(*this, bis);
        } catch (const EUVAVerarbeitenException&) {
            // This handler must precede the one for Exception, its base class, or the type would
            // be lost in the combined message below.
            throw;
        } catch (const Exception& f) {
            // Joins the reason for the processing with the reason it failed. The exception for a
            // missing hook passes through here too, so the user reads both texts.
            throw Exception(e.Message() + QStringLiteral("\r\n") + f.Message());
        }
        DruckenUVA(false, false);
    }
}

void TUVADruck::druckZiel(TDruckInfo& di, const QString& dokument) const
{
    // A file name wins over printer and screen. The settings are overwritten after the print has
    // been prepared, so a choice made in the dialog or through Vorschau no longer counts here.
    if (!DateiName.trimmed().isEmpty()) {
        di.Druckmedium = dmDatei;
        di.Bildschirm = false;
        di.Dateiformat = dateiformat(DateiName);
        di.Dateiname = DateiName.trimmed();
        di.Dateianzeigen = false;
    }
    di.VerwendeExtraDevPDFDevice = BelegArchivPDFMitLinks;
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = dokument;
}

std::unique_ptr<TFormular> TUVADruck::druckFormular() const
{
    // ListenCode is read in two ways: in a batch it is the code SucheFormular looks for, otherwise
    // the ID of a form record. A record that isn't found gives null, just as 0 does, and is no
    // error.
    if (StapelDruck)
        return ListenDruck::SucheFormular(int16_t(InternalMode), 0, ListenCode);
    if (ListenCode == 0)
        return nullptr;
    auto formular = std::make_unique<TFormular>();
    formular->GetPB()->SetStatusFilter({4, 9});
    formular->SetKeyID(ListenCode);
    formular->GetPB()->Curr();
    if (formular->GetPB()->status() != 0)
        formular.reset();
    return formular;
}

void TUVADruck::DruckenZM()
{
    // 1. The list's data and the own tax office.
    auto b = std::make_unique<TUVABerechnung>();
    TUVAData& d = b->UVARecord();
    druckBeginn();
    // Covers each exception and return from here on. The guard is declared after the computation,
    // so it is destroyed first and the shared pointer is cleared before the computation it points
    // to is freed.
    const auto ende = qScopeGuard([this] { druckEnde(); });
    d.von = periodeVon(monatsErster(von));
    d.bis = periodeVon(monatsErster(bis));
    d.isZM = true;
    d.BelegArchivExterneUIDStattBelegnummerDrucken = BelegArchivExterneUIDStattBelegnummerDrucken;
    d.BelegArchivPDFMitLinks = BelegArchivPDFMitLinks;
    std::unique_ptr<THausfinanzamt> hf = ladeHausfinanzamt(Hausfinanzamt);
    // The protocol variant, kZMProtokoll, only prints: it computes no lines here, marks no month
    // and writes no file.
    const bool liste = InternalMode == UVAListe::kZM;

    // 2. Months whose list was printed already are named before it is printed again.
    if (liste && !ZMRueckziehung) {
        // The fiscal year is looked up by the first day of the month and then by the last, so a
        // year that begins in mid-month is found too. For a year starting on 15 March, 1 March
        // finds nothing and 31 March does.
        auto jahrVon = jahrZu(monatsErster(von));
        if (!jahrVon)
            jahrVon = jahrZu(monatsErster(von).addMonths(1).addDays(-1));
        auto jahrBis = jahrZu(monatsErster(bis));
        if (!jahrBis)
            jahrBis = jahrZu(monatsErster(bis).addMonths(1).addDays(-1));
        QDate start = monatsErster(von), schluss = monatsErster(bis);
        TBuchungsjahr* bj = jahrVon.get();
        // If only one end lies in a fiscal year, the search for printed months is narrowed to that
        // year. The list itself keeps the full span, since d.von and d.bis are set already.
        if (jahrVon && !jahrBis) {
            UiServices().MessageDlg(QStringLiteral("Achtung, Bis-Datum ist nicht innerhalb eines Buchungsjahres."), mtWarning, MsgBtn(mbOK), 0);
            const QDate e = jahrVon->LBis_Datum().ToDate();
            schluss = QDate(e.year(), e.month(), 1);
        } else if (!jahrVon && jahrBis) {
            UiServices().MessageDlg(QStringLiteral("Achtung, Von-Datum ist nicht innerhalb eines Buchungsjahres."), mtWarning, MsgBtn(mbOK), 0);
            const QDate a = jahrBis->LVon_Datum().ToDate();
            start = QDate(a.year(), a.month(), 1);
            bj = jahrBis.get();
        } else if (!jahrVon) {
            throw EValidationViolation(QStringLiteral("Datum muss innerhalb eines Buchungsjahres liegen."));
        }
        QStringList gedruckt;
        // No unprinted record for a month means that it counts as printed. All such months are
        // collected first, so the user answers one question for the whole span; a batch goes on
        // without it.
        for (QDate m = start; m <= schluss; m = m.addMonths(1))
            if (!TUVA::CreateUngedruckteZM(bj, hf.get(), periodeVon(m)))
                gedruckt << QString::number(m.month()) + u'.' + QString::number(m.year());
        if (!gedruckt.isEmpty() && !StapelDruck
            && !frage(QStringLiteral("ZM ") + gedruckt.join(u' ') + QStringLiteral(" bereits gedruckt! Wollen Sie die ZM erneut drucken?")))
            throw ESilentRIViolation(QStringLiteral("Abbruch bei ZM Druck"));
    }

    // 3.
    d.SHausfinanzamt(hf.get());
    const QString waehrung = nationWaehrung(hf->fNation_ID);
    // "E" stands as soon as one condition holds: print in euro, or a nation whose currency is
    // named EUR or €. A nation without a currency record gives "I".
    d.WaehrungIE = DruckeEuro || waehrung == QLatin1String("EUR") || waehrung == QStringLiteral("€") ? QStringLiteral("E")
                                                                                                   : QStringLiteral("I");
    d.NurUmNachbuchungen = NurUmNachbuchungen;

    // 4. The lines, their VAT ids, the mark of the months, the print.
    if (!ZMRueckziehung) {
        if (liste) {
            QString fehler;
            // An empty list ends the run, but an Austrian one still writes its file first. The
            // exception then skips the marking, the print and the upload offer of step 5.
            if (d.BerechneZM(fehler) == 0) {
                if (d.Landesregel() == lrOesterreich)
                    d.ErstelleZMFiles(false);
                throw EValidationViolation(QStringLiteral("Für den Zeitraum ") + monatsErster(von).toString(QStringLiteral("MM.yyyy"))
                                           + QStringLiteral(" bis ") + monatsErster(bis).toString(QStringLiteral("MM.yyyy"))
                                           + QStringLiteral(" existieren keine Buchungen, welche auf der ZM angeführt werden müssen."));
            }
            if (!fehler.isEmpty()
                && !frage(QStringLiteral("Folgende UID-Nummern sind u.U. nicht korrekt:\r\n\r\n") + fehler
                          + QStringLiteral("\r\n\r\nWollen sie trotzdem fortfahren?")))
                throw ESilentRIViolation(QStringLiteral("abbruck bei zm druck"));
            if (UIDBatchCheck && !StapelDruck && !ZMUIDBatchCheck(d.ZMDaten()))
                throw ESilentRIViolation(QStringLiteral("abbruck bei UID Prüfen"));
            // One timestamp for all months, taken before the loop, so the months of a run share
            // it.
            const TDateTime jetzt = TDateTime::Now();
            RunInTransaction([&] {
                // Marks the whole span in one transaction: a month that can't be updated throws
                // and takes the others with it. This happens before the print dialog, so
                // cancelling the dialog leaves the marks in place.
                for (QDate m = monatsErster(von); m <= monatsErster(bis); m = m.addMonths(1)) {
                    std::unique_ptr<TUVA> u = b->UVAPeriode(periodeVon(m), true);
                    u->fZM_Gedruckt = true;
                    u->SZM_Druck_Datum(jetzt);
                    u->SZM_Druck_Zeit(jetzt);
                    u->GetPB()->Update();
                    if (u->GetPB()->status() != 0)
                        throw Exception(QStringLiteral("Die ZM %1 kann nicht als gedruckt vermerkt werden.").arg(periodeVon(m)));
                }
            });
        }
        std::unique_ptr<TFormular> formular = druckFormular();
        ListenUVABerechnung() = b.get();
        auto stapel = std::make_unique<ListenDruck::TStapelDruckMgr>();
        bool drucken = true;
        if (StapelDruck)
            stapel->VorbereitenOhneDlg(formular.get(), uint16_t(InternalMode), Vorschau, dmDrucker, 1);
        else
            drucken = stapel->Vorbereiten(formular.get(), uint16_t(InternalMode), nullptr, Vorschau, dmDrucker, 1);
        // drucken is false only after a cancelled dialog. That is no error: Gedruckt stays as it
        // was and step 5 still follows.
        if (drucken && stapel->DI()) {
            druckZiel(*stapel->DI(), QStringLiteral("ZM"));
            if (!stapel->Ausfuehren(nullptr, nullptr, 1))
                throw Exception(QStringLiteral("Die ZM wurde nicht gedruckt."));
            Gedruckt = true;
        }
    }

    // 5. The file for FinanzOnline.
    if (liste && d.Landesregel() == lrOesterreich) {
        // A withdrawal skips step 4 altogether, so its file is written without computed lines. The
        // schema result is read right after the call, and an invalid file stops the run before an
        // upload is offered.
        d.ErstelleZMFiles(ZMRueckziehung);
        if (d.ZMXMLPruefung.Status == TXMLPruefung::Ungueltig)
            throw Exception(QStringLiteral("Die ZM-Datei ") + d.ZMXMLFileName + QStringLiteral(" entspricht nicht dem Schema:\r\n")
                            + d.ZMXMLPruefung.Meldung);
        if (!StapelDruck && d.Hausfinanzamt()->fFON_Webservice)
            FONUploadAnbieten(*d.Hausfinanzamt(), {{d.ZMXMLFileName, 7, FONAnzeigeName(QStringLiteral("ZM (U13) "), d.von, d.bis, true)}});
    }
}

void TUVADruck::DruckenUVA(bool nurUmbuchen, bool trotzdemDrucken)
{
    druckBeginn();
    const auto ende = qScopeGuard([this] { druckEnde(); });

    // 1. The own tax office.
    std::unique_ptr<THausfinanzamt> hf = ladeHausfinanzamt(Hausfinanzamt);
    const bool istUVA = InternalMode == UVAListe::kUVA;
    // False only for a pure rebooking run without print. The form, the print dialog and the print
    // all depend on it, and with UMBuchen off so does the question about earlier rebookings.
    const bool ausgeben = !nurUmbuchen || trotzdemDrucken;
    const QDate vonMonat = monatsErster(von);
    const int32_t P = periodeVon(vonMonat);

    // 2. The fiscal year and the order of the periods: none may be skipped.
    std::unique_ptr<TUVA> ungedruckt;
    bool erneut = false;
    // Annual and trial runs skip the order check. Both ungedruckt and erneut then stay unset, and
    // step 9 marks nothing.
    if (!Jahreserklaerung && !Probedruck) {
        std::unique_ptr<TBuchungsjahr> bj = jahrZu(vonMonat);
        if (!bj)
            bj = jahrZu(vonMonat.addMonths(1).addDays(-1));
        bool nurBis = false;
        if (!bj) {
            bj = jahrZu(monatsErster(bis));
            // The end month is tried last. If only it lies in a fiscal year, the user has to agree
            // to the run.
            nurBis = bool(bj);
        }
        if (!bj)
            throw EValidationViolation(QStringLiteral("Datum muss innerhalb eines Buchungsjahres liegen."));
        if (nurBis && !frage(QStringLiteral("Von-Datum liegt nicht in einem Buchungsjahr! Wollen Sie die UVA trotzdem drucken?")))
            throw ESilentRIViolation(QString::fromLatin1(kAbbruch));
        std::unique_ptr<TUVA> u = TUVA::CreateUngedruckteUVA(bj.get(), hf.get(), 0);
        // Three cases for the next open period. If it is P, unprinted or a correction, the run is
        // a regular one. If it is earlier, it must be printed first: with P 202403 and 202402
        // open, the message names 2.2024. Otherwise, for instance with no open period or a later
        // one, the run is a reprint; with Datenuebernahme set an earlier open period lands there
        // too.
        if (u && int32_t(u->fMwst_Periode) == P && (!u->fGedruckt || u->fBerichtigung)) {
            ungedruckt = std::move(u);
        } else if (u && int32_t(u->fMwst_Periode) < P && !UVADruckHooks().Datenuebernahme) {
            const int32_t p = u->fMwst_Periode;
            throw EValidationViolation(QStringLiteral("Bitte zuerst UVA ") + QString::number(p % 100) + u'.'
                                       + QString::number(p / 100) + QStringLiteral(" drucken."));
        } else {
            if (!StapelDruck && !frage(QStringLiteral("UVA bereits gedruckt! Wollen Sie die UVA erneut drucken?")))
                throw ESilentRIViolation(QString::fromLatin1(kAbbruch));
            erneut = true;
        }
    }

    // 3. A rebooking needs its document and the payment-liability account.
    const bool umbuchen = istUVA && !Probedruck && UMBuchen;
    // Checked before the computation, so a missing document or account stops the run while nothing
    // is marked or booked.
    if (umbuchen) {
        const QString kopf = QStringLiteral("Für die automatische Umbuchung der Steuer (und Kammerumlage) auf das Zahllastkonto");
        if (Belegart.trimmed().isEmpty() || BelegNummer.trimmed().isEmpty())
            throw EValidationViolation(kopf + QStringLiteral("\r\n muss eine Belegart und Belegnummer angegeben werden!"));
        if (hf->fSachkonto_ID == 0)
            throw EValidationViolation(kopf + QStringLiteral("\r\n muss ein Zahllastkonto im Hausfinanzamt hinterlegt sein!"));
    }

    // 4. The print form: by code in a batch, else the form record chosen (none: the list's standard form).
    std::unique_ptr<TFormular> formular = ausgeben ? druckFormular() : nullptr;
    auto stapel = std::make_unique<ListenDruck::TStapelDruckMgr>();

    // 5. The computation.
    auto b = std::make_unique<TUVABerechnung>();
    TUVAData& d = b->UVARecord();
    b->EAUebernahme = UVADruckHooks().Datenuebernahme;
    d.von = P;
    d.bis = periodeVon(monatsErster(bis));
    d.isZM = false;
    d.InEURDrucken = InEURDrucken;
    d.SHausfinanzamt(hf.get());
    d.isKammerUmlage = InternalMode == UVAListe::kKammerumlage;
    d.Stapeldruck = StapelDruck;
    d.IstUVA = istUVA;
    d.WaehrungIE = !DruckeEuro && !InEURDrucken && nationWaehrung(hf->fNation_ID) != QLatin1String("EUR") ? QStringLiteral("I")
                                                                                                        : QStringLiteral("E");
    b->Umb_Belegnummer = BelegNummer.trimmed();
    if (umbuchen) {
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        art.SetKeyMatchcode(Belegart.trimmed());
        art.GetPB()->Curr();
        if (art.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Belegart nicht gefunden!"));
        b->Umb_Belegart = art.fID;
    }
    // A pure rebooking run never prints the journal, whatever UmbDrucken says.
    b->Umb_MitDruck = UmbDrucken && !nurUmbuchen;
    b->Umb_DruckAufBilschirm = Vorschau;
    d.Jahreserklaerung = Jahreserklaerung;
    d.KammerumlageBenutzerBisDatum = KammerumlageBenutzerBisDatum;
    d.BelegArchivExterneUIDStattBelegnummerDrucken = BelegArchivExterneUIDStattBelegnummerDrucken;
    d.BelegArchivPDFMitLinks = BelegArchivPDFMitLinks;
    d.Probedruck = Probedruck;
    d.Monatssumme = Monatssumme;
    d.MitDetails = true;
    d.IstVerprobung = InternalMode == UVAListe::kVerprobung;
    if (NurDiesesUVADetail != 0) {
        TBaseUVADetail det;
        det.GetPB()->SetStatusFilter({4, 9});
        // The caller gives the detail as a code, the computation wants the record ID. Nation, tax
        // kind and code together form the key; an unknown code stops the run, which would
        // otherwise go on without the restriction. The account number below is translated the same
        // way.
        det.SetKeyCode(hf->LNation_Code().trimmed(), TMwstart(NurDieseMwstArt), NurDiesesUVADetail);
        det.GetPB()->Curr();
        if (det.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("UVA-Detail nicht gefunden!"));
        d.NurDiesesUVADetail = det.fID;
    }
    if (!NurDiesesUVAKonto.trimmed().isEmpty()) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(NurDiesesUVAKonto.trimmed());
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Konto nicht gefunden!"));
        d.NurDiesesUVAKonto = k.fID;
    }
    d.NurUmNachbuchungen = NurUmNachbuchungen;
    // Works from the switches set above, so a new switch has to be assigned before this call.
    b->BerechneUVA();

    // 6. The print dialog, unless a batch prints without one.
    if (!NeueVerprobung && ausgeben) {
        if (StapelDruck)
            stapel->VorbereitenOhneDlg(formular.get(), uint16_t(InternalMode), Vorschau, dmDrucker, 1);
        else if (!stapel->Vorbereiten(formular.get(), uint16_t(InternalMode), nullptr, Vorschau, dmDrucker, 1))
            return;
    }

    // 7. The list's pipelines read the computation from here on.
    ListenUVABerechnung() = b.get();
    if (umbuchen)
        b->CheckUmbuchung();

    // 8. The self-assessment of an Austrian return.
    if (istUVA && !Jahreserklaerung && d.Landesregel() == lrOesterreich) {
        if (!StapelDruck) {
            // Comes before the entry window because it stores the members' amounts in the client's
            // record. For a client that doesn't consolidate it does nothing.
            d.BerechneKonsolidierteSelbstbemessung(d.bis);
            b->CheckFalscherProzentsatz();
            if (!UVADruckHooks().Selbstbemessung)
                throw Exception(QStringLiteral("Die Eingabe der Selbstbemessungsabgaben ist hier nicht verfügbar."));
            const TSelbstbemAntwort antwort =
                UVADruckHooks().Selbstbemessung(*d.Hausfinanzamt(), d.von, d.bis, d.KammerumlageFuerUVA_Berechnet(), *b);
            // A cancelled entry ends the run before any month is marked or any tax rebooked.
            if (antwort == TSelbstbemAntwort::Abbruch)
                throw ESilentRIViolation(QStringLiteral("Abbruch bei UVA-Selbstbemessung"));
            // Only a real print creates the months' records; a trial print stores nothing, so it goes on
            // without levies. A real print without its record must not end in silence.
            if (antwort == TSelbstbemAntwort::OhneZeitraum && !Probedruck)
                throw EValidationViolation(QStringLiteral("Für die UVA ") + QString::number(d.bis % 100) + u'.'
                                           + QString::number(d.bis / 100)
                                           + QStringLiteral(" gibt es keinen UVA-Zeitraum des Hausfinanzamts ")
                                           + d.Hausfinanzamt()->LNation_Code().trimmed()
                                           + QStringLiteral(": die Selbstbemessungsabgaben können nicht erfasst werden."));
        }
        // Takes the lines from the stored record, so it must follow the window in which they are
        // entered. A batch has no window and uses what is stored already.
        d.BerechneSelbstbemessung(StapelDruck);
    }

    // The files come after the marking and the rebooking: a repayment whose recipient FinanzOnline
    // would refuse stops the run before either.
    if (istUVA && !Probedruck && !Jahreserklaerung && d.Landesregel() == lrOesterreich && d.Rueckzahlung)
        if (const QString fehler = UVARueckzahlungNameFehler(d.Rueckzahlung_Name); !fehler.isEmpty())
            throw EValidationViolation(fehler);

    // 9. and 10. Marking the months printed, the earlier automatic rebookings and the new
    // rebooking are one transaction: a failure anywhere leaves none of it.
    if (istUVA && !Probedruck && !Jahreserklaerung && (ungedruckt || erneut)) {
        const TDateTime jetzt = TDateTime::Now();
        // Carries the result of SteuerUmbuchen out of the lambda. If the rebooking is refused, the
        // run ends before the journal, the print and the files.
        bool gebucht = true;
        RunInTransaction([&] {
            std::vector<std::unique_ptr<TUVA>> monate;
            // A quarterly return covers three period records, counted from the month of von: P
            // 202401 marks 202401, 202402 and 202403. von therefore has to be the quarter's first
            // month.
            if (quartalsweise(*d.Hausfinanzamt(), bis)) {
                for (int i = 0; i < 3; ++i)
                    monate.push_back(b->UVAPeriode(periodeVon(vonMonat.addMonths(i)), true));
            } else {
                monate.push_back(b->UVAPeriode(P, true));
            }
            for (auto& u : monate) {
                b->PeriodeGedrucktMarkieren(*u, jetzt);
                if (!(UMBuchen || ausgeben) || !TUVABerechnung::HatAutomatischeUmbuchungen(*u))
                    continue;
                // Earlier automatic rebookings are deleted in every month before the new one is
                // made, or the tax would be on the liability account twice.
                if (UMBuchen) {
                    TUVABerechnung::AutomatischeUmbuchungenLoeschen(*u);
                    continue;
                }
                const int antwort = UiServices().MessageDlg(kUmbuchungsfrage, mtConfirmation, mbYesNoCancel, 0);
                if (antwort == mrYes)
                    TUVABerechnung::AutomatischeUmbuchungenLoeschen(*u);
                else if (antwort != mrNo)
                    AbortWithTransaction(QStringLiteral("TUVADruck.DruckenUVA"));
            }
            // Stands after the loop: there is one rebooking for the whole return, not one per
            // month of a quarter.
            if (umbuchen && !b->SteuerUmbuchen()) {
                gebucht = false;
                AbortWithTransaction(QStringLiteral("TUVADruck.DruckenUVA"));
            }
        });
        if (!gebucht)
            return;
        // 10. (end) The journal of the rebooking, once it is in the books.
        if (umbuchen)
            b->DruckeUmbuchungsjournal();
    }

    // 11. The reconciliation window, or the print.
    if (NeueVerprobung && d.Landesregel() == lrOesterreich) {
        // This branch needs no print setup, since step 6 skips the dialog for a reconciliation.
        // The files are written before the window opens on the computation.
        b->ErstelleExportFiles();
        if (!UVADruckHooks().Verprobung)
            throw Exception(QStringLiteral("Die UVA-Verprobung ist hier nicht verfügbar."));
        UVADruckHooks().Verprobung(*b);
    } else if (NeueVerprobung) {
        // The reconciliation job prepares no print: without the tree it would end in silence.
        throw Exception(QStringLiteral("Die neue Verprobung gibt es nur für eine österreichische UVA."));
    } else if (ausgeben && stapel->DI()) {
        druckZiel(*stapel->DI(), QStringLiteral("UVA"));
        // The run's two-pass choice goes to the report it prints; a form that needs two passes keeps them.
        if (PassTwo)
            stapel->OnBeforeDruckAusfuehren = [](ListenDruck::TStapelDruckMgr& m) {
                if (m.pMgr() && m.pMgr()->Report())
                    m.pMgr()->Report()->SetProp(QStringLiteral("PassSetting"), QStringLiteral("psTwoPass"));
            };
        // The transaction of step 9 is finished by now, so a failed print leaves the months marked
        // and the rebooking in the books. It also keeps the files of step 12 from being written.
        if (!stapel->Ausfuehren(nullptr, nullptr, 1))
            throw Exception(QStringLiteral("Die UVA wurde nicht gedruckt."));
        Gedruckt = true;
    }

    // 12. The files for the tax office.
    if (istUVA && !Probedruck && !Jahreserklaerung) {
        if (d.Landesregel() == lrOesterreich) {
            b->ErstelleExportFiles();
            // A file the authority's schema refuses is no return: the user hears why before any upload.
            QStringList ungueltig;
            // An empty name means there is no such file in this run. All refused files are
            // gathered into one message, so the user sees every schema error at once and not just
            // the first.
            for (const auto& [datei, pruefung] : {std::pair {b->UVAXMLFileName, &b->UVAXMLPruefung}, std::pair {b->UVASBXMLFileName, &b->SBPruefung},
                                                  std::pair {b->UVARZXMLFileName, &b->RZPruefung}, std::pair {b->UVAUMBXMLFileName, &b->UEBPruefung}})
                if (!datei.isEmpty() && pruefung->Status == TXMLPruefung::Ungueltig)
                    ungueltig << QStringLiteral("Die Datei ") + datei + QStringLiteral(" entspricht nicht dem Schema:\r\n") + pruefung->Meldung;
            if (!ungueltig.isEmpty())
                throw Exception(ungueltig.join(QStringLiteral("\r\n")));
            // A batch run asks nothing: the upload window would stop it at this client.
            if (!nurUmbuchen && !StapelDruck && d.Hausfinanzamt()->fFON_Webservice) {
                const auto name = [&](const char* vorne) { return FONAnzeigeName(QString::fromUtf8(vorne), d.von, d.bis, false); };
                std::vector<TFONUploadItem> items{{b->UVAXMLFileName, 0, name("UVA (U30) ")}};
                const Currency sb = UVAWert(d.SelbstBemessungSumme());
                const Currency summe = UVAWert(d.Summe());
                // The self-assessment file is offered with mitU31, with a repayment amount, or
                // when levies exist and the credit covers them. With total 300 and levies 120 the
                // sum is 420 and it isn't offered; with a credit of 450 it is 300 - 450 + 120 =
                // -30 and it is.
                if (!b->UVASBXMLFileName.isEmpty()
                    && (d.mitU31 || (sb != Currency() && summe - d.FAGuthaben + sb <= Currency()) || d.Rueckzahlungsbetrag != Currency()))
                    items.push_back({b->UVASBXMLFileName, 4, name("SB (AS30) zur UVA ")});
                if (!b->UVARZXMLFileName.isEmpty())
                    items.push_back({b->UVARZXMLFileName, 10, name("RZ (AS32) zur UVA ")});
                if (!b->UVAUMBXMLFileName.isEmpty())
                    items.push_back({b->UVAUMBXMLFileName, 12, name("UEB (AS31) zur UVA ")});
                FONUploadAnbieten(*d.Hausfinanzamt(), items);
            }
        } else if (d.Landesregel() == lrDeutschland) {
            // The German files are written without an upload offer. For any other country rule
            // this step writes nothing.
            b->ErstelleExportFilesDE();
        }
    }
    // 13. The end step clears the current computation on every path.
}

// Overwrites von, bis and BelegNummer, which afterwards hold the last period. The rebooking itself
// still depends on UMBuchen, on InternalMode being the return and on Probedruck being off, so the
// caller has to set these first.
void TUVADruck::AlleUmbuchen(TDateTime umbvon, TDateTime umbbis, bool mitDruck)
{
    QDate start = monatsErster(umbvon);
    const QDate letzter = umbbis.ToDate();
    // Whole periods are processed: with umbbis on 10 March, March is still done up to the 31st.
    while (start <= letzter) {
        QDate ende = start.addMonths(1).addDays(-1);
        von = TDateTime::FromDate(start);
        bis = TDateTime::FromDate(ende);
        std::unique_ptr<THausfinanzamt> hf = ladeHausfinanzamt(Hausfinanzamt);
        // Asked anew for each period, because the settings belong to a fiscal year and may change
        // along the way.
        if (quartalsweise(*hf, bis)) {
            ende = start.addMonths(3).addDays(-1);
            bis = TDateTime::FromDate(ende);
            // A quarter may begin only in months 1, 4, 7 and 10: April gives (4 - 1) % 3 = 0,
            // February gives 1 and is refused. Periods done in earlier passes stay booked.
            if ((start.month() - 1) % 3 != 0)
                throw EValidationViolation(
                    QStringLiteral("Bei schiefem Wirtschaftsjahr und quartalsweiser UVA müssen die UVAs einzeln gedruckt werden!"));
        }
        // The document number is the year and month of the period's end: the first quarter of 2024
        // gets "202403".
        BelegNummer = QStringLiteral("%1%2").arg(ende.year(), 4, 10, QLatin1Char('0')).arg(ende.month(), 2, 10, QLatin1Char('0'));
        // Calls DruckenUVA without the retry of Drucken, so a booking not processed yet ends the
        // whole series with its exception.
        DruckenUVA(true, mitDruck);
        // The day after the end is the first of the next period, which moves the loop on by one
        // month or by three.
        start = ende.addDays(1);
    }
}
