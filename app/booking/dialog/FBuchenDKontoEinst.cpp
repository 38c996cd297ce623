// The account settings of the line being entered: the settings dialog works on copies of the
// line's movements and payment terms, and the line takes its results back only on OK.

#include "app/booking/dialog/FBuchenD.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/FBuchenKontoEinst.h"

#include "base/forms/Application.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlWaehrung.h"

#include <QtCore/QPointer>
#include <QtGui/QKeySequence>
#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

namespace {
// The settings dialog checks the pair's currencies as the booking does: two foreign currencies
// that contradict each other are refused.
void waehrungPaarPruefen(TBaseKontoBewegung& soll, TBaseKontoBewegung& haben)
{
    bool override = false;
    TfmBuchenD::getFW(soll, haben, override, true, nullptr, false);
}
} // namespace

void TfmBuchenD::KontoEinstEinrichten()
{
    TfmBuchenKontoEinst::WaehrungPruefen() = waehrungPaarPruefen;
    miKontoEinstellungen = pmDetail->addAction(QStringLiteral("&Konto-Einstellungen"));
    miKontoEinstellungen->setObjectName(QStringLiteral("miKontoEinstellungen"));
    miKontoEinstellungen->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_K));
    miKontoEinstellungen->setShortcutContext(Qt::WindowShortcut);
    addAction(miKontoEinstellungen);
    connect(pmDetail, &QMenu::aboutToShow, this,
            [this] { miKontoEinstellungen->setEnabled(!lvJournal->hasFocus() && KontoEinstellungenMoeglich()); });
    ConnectGuarded(miKontoEinstellungen, &QAction::triggered, [this] { miKontoEinstellungenClick(); });
}

void TfmBuchenD::KontoEinstZuruecksetzen()
{
    fSollOP.reset();
    fHabenOP.reset();
    fSollRaten.reset();
    fHabenRaten.reset();
    AnzahlungAusBelegart();
}

TfmBuchenD::TKontoEinstBehalten TfmBuchenD::KontoEinstMerken()
{
    TKontoEinstBehalten b;
    b.gemerkt = true;
    b.soll = std::move(fSoll);
    b.haben = std::move(fHaben);
    b.sollOP = std::move(fSollOP);
    b.habenOP = std::move(fHabenOP);
    b.sollRaten = std::move(fSollRaten);
    b.habenRaten = std::move(fHabenRaten);
    b.anzahlung = AnzahlungsRechnungBuchen;
    b.steuerUndEA = SteuerUndEA;
    return b;
}

void TfmBuchenD::KontoEinstWiederherstellen(TKontoEinstBehalten& b)
{
    const struct {
        std::unique_ptr<TBaseKontoBewegung>& alt;
        TBaseKontoBewegung& neu;
        std::unique_ptr<TOPHeader>& altOP;
        std::unique_ptr<TOPHeader>& op;
        std::unique_ptr<TRatenMgrRec>& altRaten;
        std::unique_ptr<TRatenMgrRec>& raten;
    } seiten[] = {{b.soll, *fSoll, b.sollOP, fSollOP, b.sollRaten, fSollRaten},
                  {b.haben, *fHaben, b.habenOP, fHabenOP, b.habenRaten, fHabenRaten}};
    bool uebernommen = false;
    for (const auto& s : seiten) {
        // Only a side that stays on its account keeps what was set for it.
        if (!s.alt || s.neu.fKonto_ID == 0 || s.alt->fKonto_ID != s.neu.fKonto_ID)
            continue;
        TfmBuchenKontoEinst::CopySachKontoInfo(*s.alt, s.neu);
        uebernommen = true;
        // The side's instalment plan stays with its account.
        s.raten = std::move(s.altRaten);
        if (s.altOP && s.altOP->fKonto_ID == s.neu.fKonto_ID) {
            // A payment reference belongs to one invoice.
            s.altOP->SZahlungsreferenz(QString());
            s.op = std::move(s.altOP);
        }
    }
    if (!uebernommen)
        return;
    AnzahlungsRechnungBuchen = b.anzahlung;
    SteuerUndEA = b.steuerUndEA;
    UstSatzAusBewegungen();
    adjEingabeFelder(true);
}

void TfmBuchenD::AnzahlungAusBelegart()
{
    // A down-payment invoice and its tax-and-income/expense kind come with the document type.
    AnzahlungsRechnungBuchen = false;
    SteuerUndEA = TSteuerUndEAArt(0);
    if (!fBelegart || fBelegart->LOP_Bearbeitung_Nr() == opAusgleich)
        return;
    AnzahlungsRechnungBuchen = fBelegart->fAkontoRechnung;
    if (firmenStamm && firmenStamm->fEinAus_Modus)
        SteuerUndEA = fBelegart->LSteuerUndEA_Nr();
}

bool TfmBuchenD::KontoEinstellungenMoeglich() const
{
    const bool soll = fSoll && fSoll->fKonto_ID != 0, haben = fHaben && fHaben->fKonto_ID != 0;
    return (soll && haben) || (soll && edHaben->text().trimmed().isEmpty())
           || (haben && edSoll->text().trimmed().isEmpty());
}

void TfmBuchenD::miKontoEinstellungenClick()
{
    // The shortcut reaches here from the list as well; there it means nothing.
    if (lvJournal->hasFocus() || !KontoEinstellungenMoeglich())
        return;
    KontoEinstellungenZeigen(false, false, false, false);
}

bool TfmBuchenD::KontoEinstellungenZeigen(bool focusExt, bool canAutoClose, bool focusZahlRef, bool focusSoll)
{
    ZahlbedAbfragen = false;
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), false);
    const TDateTime datum = TDateTime::FromDate(BelegDatum());
    // The header as it will be stored: the settings' posting helpers read its type and date.
    if (fHeader->fBenutzer_ID == 0 && FibuInfo->SBenutzer())
        fHeader->fBenutzer_ID = FibuInfo->SBenutzer()->fID;
    fHeader->fBelegart_ID = fBelegart ? int32_t(fBelegart->fID) : 0;
    fHeader->SBelegdatum(datum);
    fHeader->SBelegnummer(edBelegnummer->text().trimmed());
    // Each side's payment terms from its account's master data, until the bookkeeper changed them.
    for (auto [op, kb] : {std::pair{&fSollOP, fSoll.get()}, std::pair{&fHabenOP, fHaben.get()}}) {
        if (*op && (*op)->fKonto_ID == kb->fKonto_ID)
            continue;
        *op = std::make_unique<TOPHeader>();
        (*op)->Init();
        (*op)->fKonto_ID = kb->fKonto_ID;
        (*op)->SOP_Nummer(edOPEingabe->text().trimmed());
        ZahlBedDatumSetzen(**op, datum, false);
        // The document type may make its items due at once.
        (*op)->fSofortFaellig = fBelegart && bool(fBelegart->fOPSofortFaellig);
    }
    // The settings start from the line's down-payment kind (the document type's, or what they
    // left for the line before).
    for (TOPHeader* op : {fSollOP.get(), fHabenOP.get()}) {
        op->fIstAkontoRechnung = AnzahlungsRechnungBuchen;
        op->SSteuerUndEA_Nr(SteuerUndEA);
    }
    // The dialog gets movements of the full record class; the line's own stay untouched until OK.
    TKontoBewegung soll, haben;
    fSoll->AssignTo(&soll);
    soll.fID = fSoll->fID;
    fHaben->AssignTo(&haben);
    haben.fID = fHaben->fID;
    TBuchenKontoEinstAufruf a;
    a.soll = &soll;
    a.haben = &haben;
    a.sollOP = fSollOP.get();
    a.habenOP = fHabenOP.get();
    a.kopf = fHeader.get();
    a.belegdatum = datum;
    a.opNummer = edOPEingabe->text().trimmed();
    a.ratenUseNetto = isNettoEingabe;
    a.sollRaten = &fSollRaten;
    a.habenRaten = &fHabenRaten;
    a.resetOnNew = &InitKtoOnNew;
    a.anzahlung = &AnzahlungsRechnungBuchen;
    a.canAutoClose = canAutoClose;
    a.focusExt = focusExt;
    a.focusSoll = focusSoll;
    a.focusZahlRef = focusZahlRef;
    GegenkontenVerknuepfen();
    if (FHauptkontobewegung)
        a.splitHauptbewegung = dynamic_cast<TKontoBewegung*>(FHauptkontobewegung.get());
    // The entry goes on where it stood, also where the closed dialog leaves no window active.
    const QPointer<QWidget> zurueck = focusWidget();
    const bool ok = BuchenKontoEinstellungen(a);
    activateWindow();
    if (zurueck && zurueck->isVisible() && zurueck->isEnabled())
        zurueck->setFocus(Qt::ActiveWindowFocusReason);
    if (!ok)
        return false;
    // Both items carry the tax-and-income/expense kind the settings confirmed for the line.
    SteuerUndEA = fSollOP->LSteuerUndEA_Nr();
    TfmBuchenKontoEinst::CopySachKontoInfo(soll, *fSoll);
    TfmBuchenKontoEinst::CopySachKontoInfo(haben, *fHaben);
    UstSatzAusBewegungen();
    KontoBewBetraegeSchreiben(fSoll.get(), fHaben.get(), false);
    // The confirmed VAT id and country are kept for the voucher, the national-bank data follow
    // the confirmed tax data.
    TBuchenHlpZeile& hlp = GegenkontenVerknuepfen();
    for (TBuchenHlp* h : {hlp.GetSoll(), hlp.GetHaben()})
        if (h->KontoBewegung()) {
            h->SaveSachkontoUIDNr();
            h->UpdateOenbDaten(false);
        }
    initIsNurSteuer();
    isMitUst = isMitUst || isNurSteuer;
    adjEingabeFelder(true);
    dsKontoBewAfterRefresh(true);
    dsKontoBewAfterRefresh(false);
    return true;
}

