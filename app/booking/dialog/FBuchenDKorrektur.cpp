// Correcting and deleting saved bookings from the booking dialog's journal list. A correction
// removes the voucher's lines in one transaction and loads their values back into the fields,
// so that saving books the voucher anew under its old header; a deletion removes the header with
// everything that belongs to it, also in one transaction. A failure leaves the books as they were.

#include "app/booking/dialog/FBuchenD.h"
#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/StammLesen.h"
#include "app/masterdata/FKoreJournalB.h"
#include "app/services/HBBase.h"
#include "datamodel/services/VOZeraMgr.h"
#include "app/booking/dialog/FBuchenDJournal.h"

#include "app/services/QxrLib.h"
#include "app/services/Taetigkeit.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

constexpr int kBuchenDVerarbeitbarGesperrt = 3;

// The lines of a voucher in the order of its first line: main-line order, split number, id.
std::vector<std::unique_ptr<TJournalZeile>> buchenDKZeilenDesKopfs(int32_t kopfID)
{
    std::vector<std::unique_ptr<TJournalZeile>> zeilen;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyRJournal_Header(kopfID);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopfID; z.GetPB()->Next()) {
        auto r = std::make_unique<TJournalZeile>();
        r->GetPB()->SetStatusFilter({4, 9});
        r->SetKeyID(z.fID);
        r->GetPB()->Curr();
        if (r->GetPB()->status() == 0)
            zeilen.push_back(std::move(r));
    }
    std::sort(zeilen.begin(), zeilen.end(), [](const auto& a, const auto& b) {
        return std::make_tuple(int32_t(a->fhauptZeileSort), int(a->finSplitt_Nummer), int32_t(a->fID))
            < std::make_tuple(int32_t(b->fhauptZeileSort), int(b->finSplitt_Nummer), int32_t(b->fID));
    });
    return zeilen;
}

std::unique_ptr<TJournalHeader> buchenDKKopf(int32_t id)
{
    auto h = std::make_unique<TJournalHeader>();
    h->GetPB()->SetStatusFilter({4, 9});
    h->SetKeyID(id);
    h->GetPB()->Curr();
    return h->GetPB()->status() == 0 ? std::move(h) : nullptr;
}

QString buchenDKBelegartName(int32_t id)
{
    TBaseBelegart art;
    art.GetPB()->SetStatusFilter({4, 9});
    art.SetKeyID(id);
    art.GetPB()->Curr();
    return art.GetPB()->status() == 0 ? art.LBezeichnung().trimmed() : QString();
}

// The refusals every correction and deletion shares.
void buchenDKSperrenPruefen(TBaseJournalHeader& kopf)
{
    // The invoice module keeps its vouchers in step with its invoices: changed here they would differ.
    if (TBaseEAOPHeader* rechnung = InternerAdmin ? nullptr : kopf.LEAOPHeader(); rechnung && rechnung->GetPB()->status() == 0)
        throw EValidationViolation(
            QStringLiteral("Buchung kann nicht korrigiert oder gelöscht werden, da sie mit dem Rechnungsmodul erstellt wurde!"));
    if (!InternerAdmin && int(kopf.fVerarbeitbar) == kBuchenDVerarbeitbarGesperrt)
        throw EValidationViolation(
            QStringLiteral("Buchung kann nicht korrigiert oder gelöscht werden, da bereits Zahlungen existieren!"));
}

// The goods group a stored line shows: its credit movement's, else its debit movement's.
QString buchenDKWarengruppe(const TBaseKontoBewegung* soll, const TBaseKontoBewegung* haben)
{
    for (const TBaseKontoBewegung* m : {haben, soll})
        if (m && m->fWarengruppe_ID != 0)
            if (const auto g = StammLiesID<TBaseWarengruppe>(m->fWarengruppe_ID))
                return QString::number(int(g->fCode));
    return QString();
}

// The instalment plan of the open item a stored movement made, with the invoice sum it covers;
// none when the item has no plan of its own.
// A copy of one of the line's amounts (none: an empty one).
TbetragRec buchenDKBetrag(const TbetragRec* b)
{
    return b ? TbetragRec(*b) : TbetragRec();
}

// The open item a stored movement belongs to (none for a movement without one).
std::unique_ptr<TOPHeader> buchenDKOffenerPosten(const TBaseKontoBewegung* m)
{
    if (!m || m->fID == 0)
        return nullptr;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(m->fID);
    ob.GetPB()->Get(9);
    if (ob.GetPB()->status() != 0 || ob.fKontoBew_ID != m->fID)
        return nullptr;
    auto op = std::make_unique<TOPHeader>();
    op->GetPB()->SetStatusFilter({4, 9});
    op->SetKeyID(ob.fOPHeader_ID);
    op->GetPB()->Curr();
    if (op->GetPB()->status() != 0)
        return nullptr;
    return op;
}

std::unique_ptr<TRatenMgrRec> buchenDKRatenplan(const TBaseKontoBewegung* m)
{
    const std::unique_ptr<TOPHeader> op = buchenDKOffenerPosten(m);
    if (!op)
        return nullptr;
    TRatenkonfigurationOP plan;
    plan.GetPB()->SetStatusFilter({4, 9});
    plan.SetKeyROP_Header(op->fID);
    plan.GetPB()->Get(9);
    if (plan.GetPB()->status() != 0 || plan.fOPHeader_ID != op->fID)
        return nullptr;
    auto raten = std::make_unique<TRatenMgrRec>();
    raten->Rechnungsbetrag = TRatenMgrRecOP::RechnungsSummeFuerRate(*op);
    raten->RefreshFromRec(plan);
    return raten;
}

// The payment terms of a stored partner movement's open item, as the account settings would hold
// them for its side (none for a general-ledger side or a movement without an item).
std::unique_ptr<TOPHeader> buchenDKZahlBed(const TBaseKontoBewegung* m)
{
    if (!m || m->fKonto_ID == 0 || BuchenDIstSachkonto(m->fKonto_ID))
        return nullptr;
    const std::unique_ptr<TOPHeader> op = buchenDKOffenerPosten(m);
    if (!op)
        return nullptr;
    auto zb = std::make_unique<TOPHeader>();
    zb->Init();
    zb->fKonto_ID = m->fKonto_ID;
    zb->SOP_Nummer(op->LOP_Nummer());
    zb->SOP_Datum(op->LOP_Datum());
    TOPHeader::CopyZahlBedInfo(*op, *zb);
    return zb;
}

// The down payment a stored movement books, on top of what its other side said: a general-ledger
// side with a tax-and-income/expense kind, or a partner side whose open item is a down-payment invoice.
void buchenDKAnzahlung(const TBaseKontoBewegung* m, std::pair<bool, TSteuerUndEAArt>& anzahlung)
{
    if (!m || m->fID == 0 || m->fKonto_ID == 0)
        return;
    if (BuchenDIstSachkonto(m->fKonto_ID)) {
        if (m->LSteuerUndEA_Nr() != TSteuerUndEAArt(0))
            anzahlung = {true, m->LSteuerUndEA_Nr()};
        return;
    }
    const std::unique_ptr<TOPHeader> op = buchenDKOffenerPosten(m);
    if (op && op->fIstAkontoRechnung)
        anzahlung = {true, op->LSteuerUndEA_Nr()};
}

} // namespace

// ---------------------------------------------------------------- checks

bool TfmBuchenD::ZahlungsverknuepfungenPruefen(TBaseJournalHeader& header, int32_t zeileID, QString& text)
{
    QStringList zeilen;
    std::set<int32_t> gemeldet;
    TKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(header.fID);
    std::vector<std::pair<int32_t, QString>> bewegungen;
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == header.fID; m.GetPB()->Next())
        if (zeileID == 0 || m.fJouZeile_ID == zeileID)
            bewegungen.emplace_back(int32_t(m.fID), m.IdText());
    // The payment run of a payment-line detail (none when the run or its line is gone).
    auto zahllauf = [](const TBaseZahlungsZeileDetail& d) -> std::unique_ptr<TZahlungsverkehr> {
        TBaseZahlungsverkehrZeile zz;
        zz.GetPB()->SetStatusFilter({4, 9});
        zz.SetKeyID(d.fZahlungsZeile_ID);
        zz.GetPB()->Curr();
        if (zz.GetPB()->status() != 0)
            return nullptr;
        auto lauf = std::make_unique<TZahlungsverkehr>();
        lauf->GetPB()->SetStatusFilter({4, 9});
        lauf->SetKeyID(zz.fZahlungsverkehr_ID);
        lauf->GetPB()->Curr();
        return lauf->GetPB()->status() == 0 ? std::move(lauf) : nullptr;
    };
    std::set<int32_t> gemahnt;
    for (const auto& [bewegung, bewegungText] : bewegungen) {
        std::vector<std::pair<int32_t, int32_t>> ops;
        TBaseOPBewegung ob;
        ob.GetPB()->SetStatusFilter({4, 9});
        ob.SetKeyRKonto_Bewegung(bewegung);
        for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == bewegung; ob.GetPB()->Next())
            ops.emplace_back(int32_t(ob.fOPHeader_ID), int32_t(ob.fID));
        for (const auto& [op, opBewegung] : ops) {
            TOPHeader o;
            o.GetPB()->SetStatusFilter({4, 9});
            o.SetKeyID(op);
            o.GetPB()->Curr();
            if (o.GetPB()->status() != 0)
                continue;
            const QString opText = o.IdText();
            // The movement itself was paid or collected by a payment run.
            {
                TBaseZahlungsZeileDetail d;
                d.GetPB()->SetStatusFilter({4, 9});
                d.SetKeyROP_Bewegung(opBewegung);
                d.GetPB()->Get(9);
                if (d.GetPB()->status() == 0 && d.fOP_Bewegung_ID == opBewegung) {
                    auto lauf = zahllauf(d);
                    zeilen << bewegungText + QLatin1Char(' ') + opText
                            + (lauf && lauf->LZahlungsverkehrModus_Nr() != zvZahlung
                                   ? QStringLiteral(" in automatisch gebuchtem (Bank-)einzug.")
                                   : QStringLiteral(" in automatisch gebuchter Zahlung."));
                }
            }
            // Every other movement of the open item that still stands on a payment proposal.
            TBaseOPBewegung andere;
            andere.GetPB()->SetStatusFilter({4, 9});
            andere.SetKeyROP_Header(op);
            for (andere.GetPB()->Get(9); andere.GetPB()->status() == 0 && andere.fOPHeader_ID == op;
                 andere.GetPB()->Next()) {
                if (andere.fKontoBew_ID == bewegung || andere.LZahlungsstatus_Nr() != zsVorschlag
                    || !gemeldet.insert(int32_t(andere.fID)).second)
                    continue;
                TOPBewegung r;
                r.GetPB()->SetStatusFilter({4, 9});
                r.SetKeyID(andere.fID);
                r.GetPB()->Curr();
                zeilen << QStringLiteral("Zu ") + opText + QStringLiteral(" existiert ein Zahlungs- bzw. Einziehungsvorschlag: ")
                        + r.IdText() + QStringLiteral(".");
                // A proposal made from a health-insurance payment is taken back only where it was made.
                TBaseZahlungsZeileDetail d;
                d.GetPB()->SetStatusFilter({4, 9});
                d.SetKeyROP_Bewegung(andere.fID);
                for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fOP_Bewegung_ID == andere.fID; d.GetPB()->Next())
                    if (d.fGKKOrigZVZD_ID != 0 && !InternerAdmin)
                        throw EValidationViolation(QStringLiteral(
                            "Automatisch erstellte Buchungen für GKK Zahlungen können weder gelöscht noch korrigiert werden!\r\nVerwenden Sie dazu den \"HFU\"-Button im Zahlungsvorschlag."));
            }
            // The first dunning letter of the item: correcting the booking may change it.
            if (gemahnt.insert(op).second) {
                TBaseZahlungsZeileDetail d;
                d.GetPB()->SetStatusFilter({4, 9});
                d.SetKeyROP_Header(op);
                for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fOP_Header_ID == op; d.GetPB()->Next()) {
                    auto lauf = zahllauf(d);
                    if (!lauf || lauf->LZahlungsverkehrModus_Nr() != zvMahnung)
                        continue;
                    zeilen << QStringLiteral("Zu ") + opText + QStringLiteral(" existiert eine ") + lauf->IdText()
                            + QStringLiteral(".\r\nACHTUNG: Durch eine Korrektur dieser Buchung, ändert sich u.U. die Mahnung!");
                    break;
                }
            }
        }
    }
    text = zeilen.join(QStringLiteral("\r\n"));
    return !zeilen.isEmpty();
}

void TfmBuchenD::CheckKopfInVerwendung(int32_t headerID)
{
    if (!dbMandant)
        return;
    TTaetigkeitHelper sperre(false, taBuchen, nullptr, headerID);
    // Any user's lock counts; a user-independent one does not.
    sperre.fBenutzerUnabhaengig = false;
    TTaetigkeitRecPtr rec = sperre.GetLockedRec();
    if (!rec || sperre.fCrash || sperre.fEigenerLock || rec->LProcessUID() == GlbProcessUID)
        return;
    QString name;
    if (rec->LBenutzer_ID() != 0) {
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(rec->LBenutzer_ID());
        s.GetPB()->Curr();
        if (s.GetPB()->status() == 0)
            name = s.LAnmeldename().trimmed();
    }
    throw EBenutzerTaetigkeitException(QStringLiteral("Datensatz wird bearbeitet durch:\r\n")
                                       + (name.isEmpty() ? QStringLiteral("??") : name) + QStringLiteral("\r\n")
                                       + rec->LAny_Text());
}

void TfmBuchenD::CheckBuchungInVerwendung(int32_t zeileID)
{
    try {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyID(zeileID);
        z.GetPB()->Curr();
        if (z.GetPB()->status() == 0) {
            CheckKopfInVerwendung(z.fJouHead_ID);
            return;
        }
        // The row still names its header: gone with it, or only the line taken away meanwhile.
        int32_t kopfID = 0;
        if (QTreeWidgetItem* item = lvJournal->currentItem(); item && item->data(0, kBuchenDRolleZeile).toInt() == zeileID)
            kopfID = item->data(0, kBuchenDRolleKopf).toInt();
        if (kopfID != 0 && buchenDKKopf(kopfID))
            throw EValidationViolation(QStringLiteral("Die Buchung wird gerade korrigiert!"));
        throw EValidationViolation(QStringLiteral("Die Buchung wurde gelöscht!"));
    } catch (...) {
        UpdateListView(false, 0);
        throw;
    }
}

// ---------------------------------------------------------------- correcting

void TfmBuchenD::lvJournalDblClick()
{
    const int32_t zeileID = AusgewaehlteZeileID();
    const int32_t kopfDerZeile = lvJournal->currentItem() ? lvJournal->currentItem()->data(0, kBuchenDRolleKopf).toInt() : 0;
    const bool gleicherBeleg = !IstKorrektur() && !NoSplit() && zeileID != 0 && fZeile && zeileID != fZeile->fID
        && fHeader && fHeader->fID != 0 && kopfDerZeile == fHeader->fID;
    auto zurueck = [this] { SetActiveControl(fPrevControl && CanFocus(fPrevControl) ? fPrevControl.data() : static_cast<QWidget*>(edBelegdatum)); };
    if (!gleicherBeleg && (IstKorrektur() || !NoSplit())) {
        QxrLib::FehlerMeldung(QStringLiteral("Laufende Korrektur/Splitt erst abschließen, (oder abbrechen)!"));
        zurueck();
        return;
    }
    if (!gleicherBeleg && fChangeLevel == clChanged) {
        QxrLib::FehlerMeldung(QStringLiteral("Bitte begonnene Buchung zuerst speichern oder abbrechen!"));
        zurueck();
        return;
    }
    {
        QString msg;
        bool ok = true, mustClose = false;
        DarfIchBuchen(true, msg, ok, mustClose);
        if (!ok)
            throw Exception(msg);
    }
    if (zeileID == 0)
        return;
    CheckBuchungInVerwendung(zeileID);
    auto zeile = AusgewaehlteZeile();
    auto kopf = zeile ? buchenDKKopf(zeile->fJouHead_ID) : nullptr;
    if (!zeile || !kopf)
        throw EValidationViolation(QStringLiteral("Die Buchung wurde gelöscht!"));
    auto zeilen = buchenDKZeilenDesKopfs(kopf->fID);
    TJournalZeile& erste = zeilen.empty() ? *zeile : *zeilen.front();
    if (erste.LIstAutomOPUmbuchung())
        throw EValidationViolation(
            QStringLiteral("Automatische Buchung für nachträglichen OP-Ausgleich kann nur gelöscht aber nicht korrigiert werden."));
    buchenDKSperrenPruefen(*kopf);
    // The counter's document type and number come back after the correction.
    if (miBelegZaehler->isChecked()) {
        FBelegzaehlerBelegartVorKorr = edBelegart->text().trimmed();
        FBelegzaehlerBelegnummerVorKorr = edBelegnummer->text().trimmed();
    } else {
        FBelegzaehlerBelegartVorKorr.clear();
    }
    if (mifixierteKstKtrZuruecksetzen->isChecked())
        for (QLineEdit* e : {edKstXChg, edKtrXChg, edProfitXChg, edZusatzfeld1, edZusatzfeld2})
            e->clear();
    kopf->PruefeBelegdatumssperre();

    const bool hauptZeile = erste.fID == zeile->fID;
    const bool nurEineZeile = !(hauptZeile && erste.FastSollKontoRec() && erste.FastHabenKontoRec());
    const std::vector<int32_t> anlagen = AnlagegutZuordnungWarnung(false, nurEineZeile, kopf->fID, zeile->fID);
    if (!fHeader || fHeader->fID != kopf->fID)
        SetStapelbuchen(false, false);
    if (nurEineZeile) {
        if (zeile->finSplitt_Nummer != erste.finSplitt_Nummer)
            throw EValidationViolation(QStringLiteral("Automatisch erstellte Zeilen können nicht korrgiert werden!"));
        SplitZeileKorrigieren(*kopf, *zeile, zeilen, gleicherBeleg, hauptZeile, anlagen);
        return;
    }

    // The question, with payment links and the discounts or overpayments to check afterwards.
    QString links;
    QString frage = QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\n");
    if (ZahlungsverknuepfungenPruefen(*kopf, 0, links))
        frage += links + QStringLiteral("\r\n\r\nTrotzdem korrigieren?");
    else
        frage += QStringLiteral("Buchung korrigieren?");
    if (const QString folge = SkontoUeberzahlungFolgeText(*kopf, erste); !folge.isEmpty())
        frage += QStringLiteral("\r\n\r\n") + folge;
    if (!QxrLib::FrageJaNein(frage))
        return;

    // The booking's down payment, side by side (each read of a side reloads the line's movements).
    std::pair<bool, TSteuerUndEAArt> anzahlung {false, TSteuerUndEAArt(0)};
    buchenDKAnzahlung(erste.FastSollKontoRec(), anzahlung);
    buchenDKAnzahlung(erste.FastHabenKontoRec(), anzahlung);
    // The values go back into the fields before the lines are removed: the entry works on them.
    const std::unique_ptr<TBaseKontoBewegung> soll(erste.FastSollKontoRec() ? JournalBewegungKopie(*erste.FastSollKontoRec()) : nullptr);
    const std::unique_ptr<TBaseKontoBewegung> haben(erste.FastHabenKontoRec() ? JournalBewegungKopie(*erste.FastHabenKontoRec()) : nullptr);
    const TbetragRec brutto = buchenDKBetrag(erste.LBrutto_Betrag());
    const TbetragRec netto = buchenDKBetrag(erste.LNetto_Betrag());
    const Currency abzug = PruefSummeAnteilKopf(*kopf);
    const TBetrageingabe gespeicherteEingabeart = erste.LEingabeart_Nr() == eaNetto ? eaNetto : eaBrutto;
    const QString warengruppe = buchenDKWarengruppe(soll.get(), haben.get());
    std::unique_ptr<TRatenMgrRec> sollRaten = buchenDKRatenplan(erste.FastSollKontoRec());
    std::unique_ptr<TRatenMgrRec> habenRaten = buchenDKRatenplan(erste.FastHabenKontoRec());
    std::unique_ptr<TOPHeader> sollZB = buchenDKZahlBed(erste.FastSollKontoRec());
    std::unique_ptr<TOPHeader> habenZB = buchenDKZahlBed(erste.FastHabenKontoRec());
    const int32_t kopfID = kopf->fID;
    KorrekturBeginnen();
    try {
        BuchenDTransaktion([&] {
            AnlagegueterLoesen(anlagen);
            // The line's split goes with its movements; the new ones start from it.
            koreSafe.Load(erste);
            for (const auto& z : zeilen)
                BuchenDOPDerZeileEntfernen(z->fID);
            TJournalHeader h;
            h.GetPB()->SetStatusFilter({4});
            h.SetKeyID(kopfID);
            h.GetPB()->Curr();
            h.ZeilenLoeschen();
        });
    } catch (...) {
        KorrekturAbbrechen();
        throw;
    }
    fPruefSumme = fPruefSumme - abzug;
    edPruefSumme->setText(BuchenDBetragText(fPruefSumme));
    fHeader = buchenDKKopf(kopfID);
    if (!fHeader)
        fHeader = std::make_unique<TJournalHeader>();
    fHeaderInsertAtSave = fHeader->fID == 0;
    if (!fHeaderInsertAtSave)
        fHeader->DoStart();
    dsDataSourceBeforeRefresh();
    BelegLaden(*fHeader, erste, warengruppe);
    {
        auto ktonr = [](const TBaseKontoBewegung* m) { return m ? BuchenDKtonr(m->fKonto_ID) : QString(); };
        fSetzt = true;
        edSoll->setText(ktonr(soll.get()));
        edHaben->setText(ktonr(haben.get()));
        fSetzt = false;
        edKontoExit(edSoll);
        edKontoExit(edHaben);
        // The items' own plans come back with their sides, not the master data's.
        if (sollRaten)
            fSollRaten = std::move(sollRaten);
        if (habenRaten)
            fHabenRaten = std::move(habenRaten);
        KorrekturZahlBedSetzen(std::move(sollZB), std::move(habenZB));
        KorrekturAnzahlungSetzen(anzahlung.first, anzahlung.second);
        fSetzt = true;
        edMwstP->setText(BuchenDBetragText(Currency(erste.fMwst_Prozent)));
        fSetzt = false;
        // The line's rate is the one it was booked with, unless its account fixes one.
        if (!UstSatzFix)
            UstSatz = Currency(erste.fMwst_Prozent);
        KorrekturBetraegeSetzen(gespeicherteEingabeart, netto, brutto);
    }
    KorrekturGeladen();
    UpdateListView(true, 0);
    fChangeLevel = clEmpty;
    SetChangeLevel(clChanged);
    SetActiveControl(edBelegdatum);
}

void TfmBuchenD::SplitZeileKorrigieren(TJournalHeader& kopf, TJournalZeile& zeile,
                                       const std::vector<std::unique_ptr<TJournalZeile>>& zeilen, bool gleicherBeleg,
                                       bool hauptZeile, const std::vector<int32_t>& anlagen)
{
    QString links;
    QString frage = gleicherBeleg ? QStringLiteral("Split-Zeile des aktuellen Split wird vor der Korrektur (inkl. OP und Korezeilen) gelöscht!")
                                  : QStringLiteral("Split-Zeile wird vor der Korrektur (inkl. OP und Korezeilen) gelöscht, Split wird wiedereröffnet!");
    if (ZahlungsverknuepfungenPruefen(kopf, zeile.fID, links))
        frage += QStringLiteral("\r\n") + links + QStringLiteral("\r\n\r\nTrotzdem korrigieren?");
    else
        frage += QStringLiteral("\r\nZeile korrigieren?");
    if (const QString folge = SkontoUeberzahlungFolgeText(kopf, zeile); !folge.isEmpty())
        frage += QStringLiteral("\r\n\r\n") + folge;
    if (!QxrLib::FrageJaNein(frage))
        return;
    // The line's side: its credit movement unless that is missing or a general-ledger one.
    TBaseKontoBewegung* s = zeile.FastSollKontoRec();
    TBaseKontoBewegung* h = zeile.FastHabenKontoRec();
    // Read before the line's amounts are asked for: that reloads its movements.
    const QString warengruppe = buchenDKWarengruppe(s, h);
    std::pair<bool, TSteuerUndEAArt> anzahlung {false, TSteuerUndEAArt(0)};
    buchenDKAnzahlung(s, anzahlung);
    buchenDKAnzahlung(h, anzahlung);
    TBaseKontoBewegung* arbeit = h && !(s && BuchenDIstSachkonto(h->fKonto_ID)) ? h : (s ? s : h);
    if (!arbeit)
        throw EValidationViolation(QStringLiteral("Die Buchung wurde gelöscht!"));
    const std::unique_ptr<TBaseKontoBewegung> kopie(JournalBewegungKopie(*arbeit));
    // The item's own plan comes back with the line's side, not the master data's.
    std::unique_ptr<TRatenMgrRec> raten = buchenDKRatenplan(arbeit);
    std::unique_ptr<TOPHeader> sollZB = buchenDKZahlBed(s);
    std::unique_ptr<TOPHeader> habenZB = buchenDKZahlBed(h);
    const bool arbeitSoll = bool(kopie->fSollbuchung);
    const TbetragRec brutto = buchenDKBetrag(zeile.LBrutto_Betrag());
    const TbetragRec netto = buchenDKBetrag(zeile.LNetto_Betrag());
    const Currency prozent = Currency(zeile.fMwst_Prozent);
    const TBetrageingabe gespeicherteEingabeart = zeile.LEingabeart_Nr() == eaNetto ? eaNetto : eaBrutto;
    const QString text = zeile.LBuchungstext();
    const int32_t kopfID = kopf.fID, zeileID = zeile.fID;
    std::unique_ptr<TKontoBewegung> haupt = kopf.CreateHauptKtoBew();
    const QString hauptKtonr = haupt ? BuchenDKtonr(haupt->fKonto_ID) : QString();
    // Only the main line was counted in the check sum.
    const Currency abzug = hauptZeile ? PruefSummeAnteilKopf(kopf) : Currency();
    KorrekturBeginnen();
    try {
        BuchenDTransaktion([&] {
            AnlagegueterLoesen(anlagen);
            koreSafe.Load(zeile);
            // The automatic lines that belong to the line go with its movements; the line stays.
            bool danach = false;
            for (const auto& z : zeilen) {
                if (z->fID == zeileID) {
                    danach = true;
                    continue;
                }
                if (danach && z->finSplitt_Nummer > zeile.finSplitt_Nummer) {
                    BuchenDOPDerZeileEntfernen(z->fID);
                    BuchenDZeileEntfernen(z->fID, true);
                } else if (danach) {
                    break;
                }
            }
            BuchenDOPDerZeileEntfernen(zeileID);
            BuchenDZeileEntfernen(zeileID, false);
        });
    } catch (...) {
        KorrekturAbbrechen();
        throw;
    }
    if (hauptZeile) {
        fPruefSumme = fPruefSumme - abzug;
        edPruefSumme->setText(BuchenDBetragText(fPruefSumme));
        fSplitPruefZeile = 0;
    }
    fHeader = buchenDKKopf(kopfID);
    if (!fHeader)
        throw EValidationViolation(QStringLiteral("Die Buchung wurde gelöscht!"));
    fHeaderInsertAtSave = false;
    fHeader->DoStart();
    // A split being entered is left: the line reopens it on its own terms.
    if (!NoSplit()) {
        FSplitEroeffnet = false;
        SplitWeh = 0;
        SplitUmschalten(nullptr, nullptr);
    }
    // The voucher's fields come back as stored. A counter line is typed again against the main
    // side; the main line on its own side against the counter side, as when it was first typed.
    dsDataSourceBeforeRefresh();
    BelegLaden(*fHeader, zeile, warengruppe);
    QLineEdit* eingabe = arbeitSoll ? edSoll : edHaben;
    QLineEdit* gegenFeld = arbeitSoll ? edHaben : edSoll;
    if (hauptZeile) {
        SplitUmschalten(gegenFeld, gegenFeld);
        FSplitEroeffnet = true;
    } else {
        SplitUmschalten(eingabe, eingabe);
        fSetzt = true;
        gegenFeld->setText(hauptKtonr);
        fSetzt = false;
    }
    SplitZeileVorbereiten(false);
    edSimpleKonto->setFocusPolicy(hauptZeile ? Qt::ClickFocus : Qt::StrongFocus);
    if (!hauptZeile)
        FeldFarbe(edSimpleKonto, false);
    // The dialog's line is the stored one: saving books its new movements into it.
    fZeile = std::make_unique<TJournalZeile>();
    fZeile->GetPB()->SetStatusFilter({4, 9});
    fZeile->SetKeyID(zeileID);
    fZeile->GetPB()->Curr();
    fZeileInsertAtSave = false;
    isSplitRest = true;
    SetCaption(QStringLiteral("Buchungserfassung Splitt-Korrektur"));
    fSetzt = true;
    eingabe->setText(BuchenDKtonr(kopie->fKonto_ID));
    edText->setText(text);
    fSetzt = false;
    EnterText.clear();
    edKontoExit(eingabe);
    if (raten)
        (arbeitSoll ? fSollRaten : fHabenRaten) = std::move(raten);
    KorrekturZahlBedSetzen(std::move(sollZB), std::move(habenZB));
    KorrekturAnzahlungSetzen(anzahlung.first, anzahlung.second);
    fSetzt = true;
    edMwstP->setText(BuchenDBetragText(prozent).replace(QStringLiteral(",00"), QString()));
    fSetzt = false;
    if (!UstSatzFix)
        UstSatz = prozent;
    KorrekturBetraegeSetzen(gespeicherteEingabeart, netto, brutto);
    isSplitRest = false;
    KorrekturGeladen();
    UpdateListView(true, zeileID);
    fChangeLevel = clEmpty;
    SetChangeLevel(clChanged);
    SetActiveControl(eingabe);
}

std::vector<int32_t> TfmBuchenD::AnlagegutZuordnungWarnung(bool loeschen, bool nurEineZeile, int32_t kopfID, int32_t zeileID)
{
    // The movements of the line: an asset linked to one of them goes with a one-line correction.
    std::set<int32_t> zeilenBewegungen;
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(zeileID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeileID; m.GetPB()->Next())
            zeilenBewegungen.insert(int32_t(m.fID));
    }
    std::vector<int32_t> ids;
    QStringList namen;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyRJournalHeader(kopfID);
    for (a.GetPB()->Get(9); kopfID != 0 && a.GetPB()->status() == 0 && a.fJouHead_ID == kopfID; a.GetPB()->Next()) {
        if (nurEineZeile && a.fKontoBew_ID != 0 && !zeilenBewegungen.count(int32_t(a.fKontoBew_ID)))
            continue;
        ids.push_back(int32_t(a.fID));
        namen << a.LSachkonto_Ktonr().trimmed() + QLatin1Char(' ') + QString::number(a.fCode) + QLatin1Char(' ') + a.LBezeichnung().trimmed();
    }
    if (ids.empty())
        return ids;
    const QString text = QStringLiteral("Achtung! Dieser Buchung ist das Anlagegut ") + namen.join(QStringLiteral(" und "))
        + QStringLiteral(" zugeordnet!\r\n")
        + (loeschen ? QStringLiteral("Diese Zuordnung wird aufgehoben,") : QStringLiteral("Durch die Korrektur der Buchung wird diese Zuordnung aufgehoben,"))
        + QStringLiteral("\r\ndie Buchung muss in der Anlagenbuchhaltung neu zugewiesen werden.");
    if (!loeschen)
        QxrLib::InfoMeldung(text);
    else if (!QxrLib::FrageJaNein(text + QStringLiteral("\r\nTrotzdem löschen?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
    return ids;
}

void TfmBuchenD::AnlagegueterLoesen(const std::vector<int32_t>& anlagen)
{
    for (int32_t id : anlagen) {
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(id);
        a.GetPB()->Curr();
        if (a.GetPB()->status() != 0)
            continue;
        a.fKontoBew_ID = 0;
        a.fJouHead_ID = 0;
        a.GetPB()->Update();
    }
}

void TfmBuchenD::ArchivStatusZuruecksetzen()
{
    // The document counts as not booked again; a failure is told and logged, the booking goes on.
    try {
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), {int32_t(fHeader->fID), 1, QString(), true});
    } catch (const Exception& e) {
        LogException(&e);
        VtlMessageBox(QStringLiteral("Die Buchung ") + fHeader->LExterneUID().trimmed()
                          + QStringLiteral(" konnte in der Dokumentverwaltung nicht zurückgesetzt werden!\r\n") + e.Message()
                          + QStringLiteral("\r\nDie Buchung wird trotzdem gelöscht!"),
                      QStringLiteral("Hinweis"), MB_OK | MB_ICONINFORMATION);
    }
    OrigExtBelegnummer.clear();
    fArchivZugeordnet = false;
}

void TfmBuchenD::KorrekturBetraegeSetzen(TBetrageingabe art, const TbetragRec& netto, const TbetragRec& brutto)
{
    // The amount the line was typed by comes back and the others derive from it: a tax-only
    // line's VAT (its gross), a net line's net amount, else the gross. Derived from its stored
    // gross, a net line with a counter VAT detail would come back with a smaller net amount.
    TBetragEingabeComp* be = isNurSteuer ? beMwst : art == eaNetto ? beNetto : beBrutto;
    SetEingabeart(be == beNetto ? eaNetto : eaBrutto);
    // The stored amount with its currency parts: a tax-only line's VAT input is in the home
    // currency, and its primary amount alone would be read as that.
    const TbetragRec& betrag = be == beNetto ? netto : brutto;
    if (betrag.InternFWaehrung())
        BetragSetzen(be, betrag);
    else
        BetragSetzen(be, betrag.LBetragPrimaer());
    beChangeBetrag(be, nullptr, 0);
    SetEingabeart(art);
}

void TfmBuchenD::KorrekturGeladen()
{
    // The group shows the voucher's own income/expense kind; in a reopened split it cannot change.
    EinAusArtAktualisieren(true);
    KontenReihenfolge();
    // The voucher's document counts as not booked again, also when only one of its lines is taken back.
    if (glbBelegArchivAktiv && !fHeader->LExterneUID().trimmed().isEmpty())
        ArchivStatusZuruecksetzen();
    // A corrected line offers its partly taxable split unchecked.
    TwStbBoxAnpassen(true);
    cbTwStb->setChecked(false);
    // The amounts show as typed in the line's entry kind, the others as derived.
    beHighLight(fEingabeArt == eaNetto ? beNetto : beBrutto, 0);
    OrigBelegdatum = fHeader->LBelegdatum();
    OrigBelegnummer = fHeader->LBelegnummer();
    OrigExtBelegnummer.clear();
    OrigExtBelegnummerKorr = fHeader->LExterneUID().trimmed();
}

void TfmBuchenD::KorrekturBeginnen()
{
    // The rows' looks are decided anew; open items that lose their movements are collected.
    JournalCachesLeeren();
    FLocalKorr = true;
    // A down payment kept from the line before does not pass to the corrected booking, nor do the
    // payment terms kept for the next line: the booking brings its own.
    AnzahlungsRechnungBuchen = false;
    fSollOP.reset();
    fHabenOP.reset();
    if (!NotDeletedOP)
        NotDeletedOP = std::make_unique<QList<int32_t>>();
}

void TfmBuchenD::KorrekturZahlBedSetzen(std::unique_ptr<TOPHeader> soll, std::unique_ptr<TOPHeader> haben)
{
    // The corrected booking keeps the terms its items were booked with, as long as its side keeps
    // the account; the master data are not asked again.
    if (soll)
        fSollOP = std::move(soll);
    if (haben)
        fHabenOP = std::move(haben);
}

void TfmBuchenD::KorrekturAnzahlungSetzen(bool anzahlung, TSteuerUndEAArt steuerUndEA)
{
    // The corrected booking stays the down payment it was, with its tax-and-income/expense kind.
    AnzahlungsRechnungBuchen = anzahlung;
    SteuerUndEA = anzahlung ? steuerUndEA : TSteuerUndEAArt(0);
    for (TOPHeader* op : {fSollOP.get(), fHabenOP.get()})
        if (op) {
            op->fIstAkontoRechnung = anzahlung;
            op->SSteuerUndEA_Nr(SteuerUndEA);
        }
}

void TfmBuchenD::KorrekturAbbrechen()
{
    NotDeletedOP.reset();
    FLocalKorr = false;
    InitForm(false);
    UpdateListView(false, 0);
}

void TfmBuchenD::BelegLaden(TJournalHeader& header, TJournalZeile& zeile, const QString& warengruppe)
{
    fSetzt = true;
    const auto fertig = qScopeGuard([this] { fSetzt = false; });
    ZeileNeu();
    fSoll = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    fSoll->Init();
    fHaben = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    fHaben->Init();
    edBelegdatum->setText(FormatDateTime(QStringLiteral("dd.mm.yyyy"), header.LBelegdatum()));
    lastDatum = edBelegdatum->displayText();
    TBaseBelegart art;
    art.GetPB()->SetStatusFilter({4, 9});
    art.SetKeyID(header.fBelegart_ID);
    art.GetPB()->Curr();
    edBelegart->setText(art.GetPB()->status() == 0 ? QString::number(int(art.fCode)) : QString());
    edBelegartExit();
    edBelegnummer->setText(header.LBelegnummer().trimmed());
    edOPEingabe->setText(edBelegnummer->text());
    edExtBelegnummer->setText(header.LExterneUID().trimmed());
    edText->setText(zeile.LBuchungstext());
    edWarengruppe->setText(warengruppe);
}

void TfmBuchenD::dsDataSourceBeforeRefresh()
{
    if (!IstKorrektur())
        return;
    nbDeleteNeu->setText(QStringLiteral("&Löschen"));
    SetCaption(QStringLiteral("Buchungserfassung - KORREKTUR"));
    // Fixed fields are released: the corrected voucher brings its own values.
    if (miBelegZaehler->isChecked())
        miBelegZaehler->trigger();
    FixierteFelderLeeren();
}

// ---------------------------------------------------------------- deleting

void TfmBuchenD::Buchungloeschen(int32_t zeileID)
{
    if (zeileID == 0)
        return;
    CheckBuchungInVerwendung(zeileID);
    TJournalZeile zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    zeile.SetKeyID(zeileID);
    zeile.GetPB()->Curr();
    auto kopf = buchenDKKopf(zeile.fJouHead_ID);
    if (zeile.GetPB()->status() != 0 || !kopf)
        throw EValidationViolation(QStringLiteral("Die Buchung wurde gelöscht!"));
    kopf->PruefeBelegdatumssperre();

    QString frage;
    QString links;
    if (ZahlungsverknuepfungenPruefen(*kopf, 0, links)) {
        frage = links + QStringLiteral("\r\n\r\nBuchung trotzdem löschen?");
    } else {
        buchenDKSperrenPruefen(*kopf);
        auto zeilen = buchenDKZeilenDesKopfs(kopf->fID);
        TJournalZeile& erste = zeilen.empty() ? zeile : *zeilen.front();
        if (zeilen.size() <= 1) {
            frage = QStringLiteral("Wollen Sie diese Buchung löschen?\r\n\r\n") + buchenDKBelegartName(kopf->fBelegart_ID)
                + QLatin1Char(' ') + kopf->LBelegnummer().trimmed() + QStringLiteral(":    ") + erste.LSollKonto()
                + QStringLiteral(" / ") + erste.LHabenKonto() + QStringLiteral("      ") + erste.LBrutto().trimmed()
                + QStringLiteral("\r\n") + erste.LBuchungstext();
        } else {
            const QString mwst = erste.LMwst().trimmed();
            frage = QStringLiteral("Wollen Sie die gesamte Buchung löschen?\r\n\r\n") + kopf->IdText() + QStringLiteral("\r\n")
                + (mwst != QStringLiteral("-") ? erste.LNetto().trimmed() + QLatin1Char(' ') + mwst + QLatin1Char(' ') : QString())
                + erste.LBrutto().trimmed() + QLatin1Char(' ') + erste.LBewWaehrung();
        }
    }
    const std::vector<int32_t> anlagen = AnlagegutZuordnungWarnung(true, false, kopf->fID, zeile.fID);
    if (VtlMessageBox(frage, QStringLiteral("Buchungserfassung - Warnung!"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;

    if (!NotDeletedOP)
        NotDeletedOP = std::make_unique<QList<int32_t>>();
    SaldenPruefungEingeschaltet = true;
    const auto aus = qScopeGuard([] { SaldenPruefungEingeschaltet = false; });
    const int32_t kopfID = kopf->fID;
    JournalCachesLeeren();
    Currency abzug;
    try {
        BuchenDTransaktion([&] {
            TJournalHeader h;
            h.GetPB()->SetStatusFilter({4});
            h.SetKeyID(kopfID);
            h.GetPB()->Curr();
            if (h.GetPB()->status() != 0)
                throw EValidationViolation(QStringLiteral("Die Buchung wurde gelöscht!"));
            AnlagegueterLoesen(anlagen);
            abzug = PruefSummeAnteilKopf(h);
            for (const auto& z : buchenDKZeilenDesKopfs(kopfID))
                BuchenDOPDerZeileEntfernen(z->fID);
            h.GetPB()->Remove();
        });
    } catch (...) {
        SaldenPruefungEingeschaltet = false;
        UpdateListView(false, 0);
        OffenePostenOhneBewegungEntfernen();
        throw;
    }
    SaldenPruefungEingeschaltet = false;
    fPruefSumme = fPruefSumme - abzug;
    edPruefSumme->setText(BuchenDBetragText(fPruefSumme));
    UpdateListView(false, 0);
    OffenePostenOhneBewegungEntfernen();
    if (fHeader && !fHeaderInsertAtSave && fHeader->fID == kopfID) {
        // The voucher the dialog holds is gone: nothing of it is left to cancel.
        GeloeschtenBelegVerlassen();
    } else if (IstKorrektur() && !lvJournal->hasFocus()) {
        DoCancel();
        SetActiveControl(edBelegdatum);
    }
    if (!lvJournal->currentItem() && CanFocus(edBelegdatum))
        SetActiveControl(edBelegdatum);
}

void TfmBuchenD::nbDeleteClick()
{
    const bool inListe = lvJournal->hasFocus();
    if (!inListe) {
        // Leaving the field runs its exit handling before the command.
        QWidget* vorher = ActiveControl();
        SetActiveControl(CanFocus(nbOk) ? static_cast<QWidget*>(nbOk) : nbCancel);
        if (vorher && CanFocus(vorher))
            SetActiveControl(vorher);
    }
    if (IstKorrektur()) {
        if (inListe)
            miDeleteZeileClick();
        else if (fZeileInsertAtSave)
            miAbbrechen->trigger();
        else
            BelegZeileLoeschen(int32_t(fZeile->fID));
    } else if (inListe) {
        lvJournalDblClick();
        return;
    } else {
        // The list is offered to choose the booking to correct, shown first when it was hidden.
        JournalAnspringen();
        return;
    }
    SetActiveControl(edBelegdatum);
}

QString TfmBuchenD::SkontoUeberzahlungFolgeText(TJournalHeader& kopf, TJournalZeile& zeile)
{
    auto art = StammLiesID<TBaseBelegart>(kopf.fBelegart_ID);
    if (art && art->LOP_Bearbeitung_Nr() == opAusgleich)
        return QString();
    // The personal side of the line: its open item names the discounts and overpayments booked on it.
    TBaseKontoBewegung* s = zeile.FastSollKontoRec();
    TBaseKontoBewegung* h = zeile.FastHabenKontoRec();
    TBaseKontoBewegung* person = s && !BuchenDIstSachkonto(s->fKonto_ID) ? s : (h && !BuchenDIstSachkonto(h->fKonto_ID) ? h : nullptr);
    if (!person || person->fID == 0)
        return QString();
    TBaseOPBewegung eigene;
    eigene.GetPB()->SetStatusFilter({4, 9});
    eigene.SetKeyRKonto_Bewegung(person->fID);
    eigene.GetPB()->Get(9);
    if (eigene.GetPB()->status() != 0 || eigene.fKontoBew_ID != person->fID)
        return QString();
    const int32_t opID = eigene.fOPHeader_ID;
    QStringList folgen;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyROP_Header(opID);
    for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fOPHeader_ID == opID; ob.GetPB()->Next()) {
        if (ob.LBuchvorgang_Nr() != bvSkonto && ob.LBuchvorgang_Nr() != bvUeberzahlung)
            continue;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyID(ob.fKontoBew_ID);
        m.GetPB()->Curr();
        if (m.GetPB()->status() != 0 || m.fJouHead_ID == kopf.fID)
            continue;
        TJournalHeader jh;
        jh.GetPB()->SetStatusFilter({4, 9});
        jh.SetKeyID(m.fJouHead_ID);
        jh.GetPB()->Curr();
        if (jh.GetPB()->status() != 0)
            continue;
        auto jhArt = StammLiesID<TBaseBelegart>(jh.fBelegart_ID);
        folgen << (jhArt ? jhArt->LBezeichnung().trimmed() : QString()) + QStringLiteral(" ") + jh.LBelegnummer().trimmed()
                      + QStringLiteral(" ") + jh.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    if (folgen.isEmpty())
        return QString();
    return QStringLiteral("Achtung! Kontrollieren Sie nach der Korrektur folgende Skonto- bzw. Überzahlungs-Buchungen: \r\n")
           + folgen.join(QStringLiteral(", "));
}

void TfmBuchenD::miDeleteZeileClick()
{
    const int32_t id = AusgewaehlteZeileID();
    if (!IstKorrektur() && !FSplitEroeffnet) {
        QString msg;
        bool ok = false, schliessen = false;
        DarfIchBuchen(false, msg, ok, schliessen);
        if (!ok)
            throw Exception(msg);
        const std::unique_ptr<TSammelBroadcastRecv> warnungen = WarnungenSammeln();
        Buchungloeschen(id);
        WarnungenZeigen(warnungen.get());
        return;
    }
    BelegZeileLoeschen(id);
}

void TfmBuchenD::miDeleteClick()
{
    // Only a correction holds a stored booking in the dialog.
    if (!IstKorrektur())
        return;
    if (fZeileInsertAtSave || !fZeile || fZeile->fID == 0) {
        // A whole voucher taken back has no stored line left: it goes with the correction.
        miAbbrechen->trigger();
        return;
    }
    const std::unique_ptr<TSammelBroadcastRecv> warnungen = WarnungenSammeln();
    Buchungloeschen(int32_t(fZeile->fID));
    WarnungenZeigen(warnungen.get());
}

void TfmBuchenD::GeloeschtenBelegVerlassen()
{
    const bool warKorrektur = IstKorrektur();
    try {
        fHeader->DoEnd(false);
    } catch (const Exception&) {
    }
    UstWahlVergessen();
    KopfNeu();
    FLocalKorr = false;
    FSplitEroeffnet = false;
    SplitWeh = 0;
    if (!NoSplit())
        miSplitBuchungClick(nullptr);
    SetStapelbuchen(false, false);
    nbResetClick(false);
    if (warKorrektur)
        BelegzaehlerNachKorrektur();
    SetChangeLevel(clEmpty);
}

void TfmBuchenD::BelegZeileLoeschen(int32_t id)
{
    TBaseJournalZeile erste;
    erste.GetPB()->SetStatusFilter({4, 9});
    erste.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, 0, 0);
    erste.GetPB()->Get(9);
    const bool mitErster = erste.GetPB()->status() == 0 && erste.fJouHead_ID == fHeader->fID;
    if (!FSplitEroeffnet || id == 0 || (mitErster && erste.fID == id)) {
        QxrLib::FehlerMeldung(QStringLiteral("Korrektur bzw. Splitt muß zuerst beendet werden!"));
        return;
    }
    TJournalZeile zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    zeile.SetKeyID(id);
    zeile.GetPB()->Curr();
    if (zeile.GetPB()->status() != 0 || zeile.fJouHead_ID != fHeader->fID)
        throw EValidationViolation(QStringLiteral("Die Buchung wurde gelöscht!"));
    if (!mitErster || zeile.finSplitt_Nummer != erste.finSplitt_Nummer)
        throw EValidationViolation(QStringLiteral("Automatisch erstellte Zeilen können nicht gelöscht werden!"));
    const bool eigeneZeile = fZeile && fZeile->fID == id;
    // The list comes back on the line the dialog holds, not at its end; when that line goes, on
    // the line that followed it.
    const int32_t dialogZeile = fZeile && !eigeneZeile ? int32_t(fZeile->fID) : 0;
    const TListenSchluessel eigenerSchluessel {zeile.LJournalart_Nr(), int32_t(zeile.fJouHead_ID), int32_t(zeile.fhauptZeileSort),
                                               int32_t(zeile.fID)};
    BuchenDTransaktion([&] {
        // The lines that belong to it (automatic ones with a higher split number) go with it.
        std::vector<int32_t> weg;
        TBaseJournalZeile f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyJouHeadIDinSplittNummerID(fHeader->fID, zeile.finSplitt_Nummer + 1, 0);
        for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fJouHead_ID == fHeader->fID; f.GetPB()->Next())
            if (f.fhauptZeileSort == zeile.fhauptZeileSort && f.fID != id)
                weg.push_back(int32_t(f.fID));
        for (int32_t w : weg)
            BuchenDZeileEntfernen(w, true);
        BuchenDZeileEntfernen(id, true);
    });
    fHeader->GetPB()->Curr();
    if (dialogZeile != 0)
        UpdateListView(true, dialogZeile);
    else if (eigeneZeile)
        UpdateListView(eigenerSchluessel);
    else
        UpdateListView(false, 0);
    if (!eigeneZeile && (IstKorrektur() || fHeader->LSaldoBetrag() != Currency()))
        return;
    if (glbBelegArchivAktiv && !glbVOZeraMgr().Aktiv()) {
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"),
                                           {int32_t(fHeader->fID), 3, OrigExtBelegnummer, false, false, OverrideBelegarchBelMultiUse});
        OrigExtBelegnummer = fHeader->LExterneUID().trimmed();
        OrigExtBelegnummerKorr = OrigExtBelegnummer;
    }
    BuchungAusfuehren(true);
}

void TfmBuchenD::JournalAnspringen()
{
    if (!cbJournal->isChecked())
        cbJournal->click();
    if (lvJournal->topLevelItemCount() > 0 && !lvJournal->currentItem())
        lvJournal->setCurrentItem(lvJournal->topLevelItem(0));
    SetActiveControl(lvJournal);
}

void TfmBuchenD::miKoreBearbeitenClick()
{
    const int32_t id = AusgewaehlteZeileID();
    TJournalZeile zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    zeile.SetKeyID(id);
    zeile.GetPB()->Curr();
    if (id == 0 || zeile.GetPB()->status() != 0)
        return;
    auto mitKore = [](TBaseKontoBewegung* m) {
        if (!m || m->fID == 0)
            return false;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoBewIDID(m->fID, 0);
        k.GetPB()->Get(9);
        return k.GetPB()->status() == 0 && k.fKontoBew_ID == m->fID;
    };
    TBaseKontoBewegung* soll = zeile.FastSollKontoRec();
    TBaseKontoBewegung* haben = zeile.FastHabenKontoRec();
    const bool s = mitKore(soll), h = mitKore(haben);
    TBaseKontoBewegung* wahl = s && h
        ? (QxrLib::FrageJaNein(QStringLiteral("Kostenrechnung für Soll-Bewegung mit Konto ") + BuchenDKtonr(soll->fKonto_ID)
                               + QStringLiteral(" bearbeiten (JA) oder Haben-Bewegung mit Konto ") + BuchenDKtonr(haben->fKonto_ID)
                               + QStringLiteral(" (NEIN)?"))
               ? soll
               : haben)
        : s ? soll : haben;
    KoreBewegungBearbeiten(wahl ? int32_t(wahl->fID) : 0);
    UpdateListView(false, 0);
}

void TfmBuchenD::JournalBefehleAnpassen()
{
    QWidget* aktiv = QApplication::focusWidget();
    const bool liste = aktiv == lvJournal;
    const bool kontoFeld = aktiv && (aktiv == edSoll || aktiv == edHaben || aktiv == edSimpleKonto);
    const bool text = aktiv && aktiv == edText;
    miDeleteZeile->setVisible(liste);
    miDeleteZeile->setEnabled(liste);
    miZurueckZurBuchung->setVisible(liste);
    if (miColumnEdit) {
        miColumnEdit->setVisible(liste);
        miColumnEdit->setEnabled(liste);
    }
    miBuchungenAnsehen->setVisible(!liste && IstKorrektur());
    miKorr->setVisible(!liste && !IstKorrektur());
    miLoescheBuchung->setVisible(!liste);
    miLoescheBuchung->setEnabled(IstKorrektur());
    miKoreBearbeiten->setVisible(liste);
    miKoreBearbeiten->setEnabled(liste);
    miKorrigiereZeile->setVisible(liste);
    for (QAction* a : {miinJournalsucheanzeigen, miBuchungsdatenndern})
        if (a) {
            a->setVisible(liste);
            a->setEnabled(liste);
        }
    if (miEuroBetrag)
        miEuroBetrag->setText(EuroBetragText());
    // The entry's own commands stay out of the list's menu (and their short cuts with them).
    for (QAction* a : {miKontoEinstellungen, miBelegNummer, miFeldFixieren, miFremdW, miBelegZaehler, miEuroBetrag})
        if (a)
            a->setVisible(!liste);
    // The lists of an account's bookings (Page Up and Shift+Ctrl+Page Up) belong to the account fields.
    for (QAction* a : {miListeBuchungen, miListeGegenBuchungen, miListeOPNummern, miPersAnlegenQuick})
        if (a)
            a->setVisible(kontoFeld);
    for (QAction* a : {miListeBuchungen, miListeGegenBuchungen})
        if (a)
            a->setEnabled(kontoFeld || !liste);
    for (QAction* a : {miListeBuchungenSoll, miListeBuchungenHaben, miListeGegenBuchungenSoll, miListeGegenBuchungenHaben})
        if (a) {
            a->setVisible(text);
            a->setEnabled(text);
        }
    if (miSplitBuchung)
        miSplitBuchung->setEnabled(kontoFeld);
    if (miSplitRestbetrag)
        miSplitRestbetrag->setEnabled(!NoSplit());
    if (text)
        fPrevControl = edText;
}
