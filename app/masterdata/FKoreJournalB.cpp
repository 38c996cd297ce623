/*
 * Lists the cost movements of the current fiscal year and carries out change, new, copy and delete
 * on them. A command takes the selected movement, checks it and then hands its id to the entry
 * form registered in Detail() or works on the records itself in a transaction. The static methods
 * read their records afresh by id, so they also work without an open list. The date lock looks at
 * the whole voucher, while copying and deleting take only the movements that share the selected
 * one's fKontoBew_ID. Refusals are raised as exceptions before anything is written.
 */
#include "app/masterdata/FKoreJournalB.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/StammLesen.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCListView.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>
#include <set>

namespace {

QString kjCode(const QString& s) { return s.trimmed(); }

// The cost movements of a voucher.
std::vector<int32_t> kjVomBeleg(int32_t jouHeadID)
{
    // The walk stops at the first record of another voucher or at a non-zero status. Ids are
    // gathered instead of acted on, because Loeschen and Model remove or insert records of this
    // same table while going through the list.
    std::vector<int32_t> ids;
    TBaseKoreBewegung k;
    k.SetKeyRJournal_Header(jouHeadID);
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fJouHead_ID == jouHeadID; k.GetPB()->Next())
        ids.push_back(k.fID);
    return ids;
}

// The document-date lock of the year a date lies in; invalid when none.
QDate kjSperre(const QDate& d)
{
    // The first year that encloses the date decides, its first and last day included. The caller
    // treats an invalid result as no lock, whether no year holds the date or the year found has no
    // valid lock date.
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (BJRegeln::Datum(bj.LVon_Datum()) <= d && d <= BJRegeln::Datum(bj.LBis_Datum()))
            return BJRegeln::Datum(bj.LBelegdatum_Sperre());
    return QDate();
}

bool kjRechte()
{
    const auto* b = systemInfo ? systemInfo->Benutzer() : nullptr;
    return b && (b->fFibu || b->fKore);
}

} // namespace

std::function<void(int32_t)>& TfmKoreJournalB::Detail()
{
    // Created at the first call and handed out by reference, so that the entry form can be
    // assigned from outside. It has to be tested before use, since calling an empty std::function
    // throws. The argument is the movement's id, or 0 for a new entry.
    static std::function<void(int32_t)> detail;
    return detail;
}

TfmKoreJournalB::TfmKoreJournalB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmKoreJournalB"));
    setWindowTitle(QStringLiteral(" Kostenrechnungsbuchungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBaseKoreBewegung::StaticClass());
    // The order of the AddColumn calls gives the index that Spaltentext switches on: these nine
    // are 0 to 8, the amount is 9, the kind 10 and the text 11. A column put in between shifts the
    // cases behind it.
    const char* const spalten[] = {"Belegdatum", "Periode", "Belegnummer", "Uml. von", "Wälz. von", "Profitcenter", "Kst", "Ktr", "Koart"};
    for (const char* s : spalten)
        lvData->AddColumn(QString::fromUtf8(s), 80, taLeftJustify, QStringLiteral("Belegdatum"), dsDataSource);
    lvData->AddColumn(BetragSpalte(), 110, taRightJustify, QStringLiteral("Belegdatum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 60, taLeftJustify, QStringLiteral("Belegdatum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Text"), 200, taLeftJustify, QStringLiteral("Belegdatum"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, &TfmKoreJournalB::lvDataGetText);
    lvData->Loaded();
    // Only the current fiscal year is listed.
    fiStandard->onFilter = [](TObject*, TObject* instance, bool& displayIf) {
        auto* k = dynamic_cast<TBaseKoreBewegung*>(dynamic_cast<TRecord*>(instance));
        // The posting date decides, not the document date: in a year from 01.01. to 31.12.2024, a
        // document of 30.12.2023 posted on 02.01.2024 is listed. Both end days count. A record
        // without a valid date is hidden, unless no current year is set and everything passes.
        const QDate d = k ? BJRegeln::Datum(k->LDatum()) : QDate();
        displayIf = !AktBuchungsJahr
                    || (d.isValid() && BJRegeln::Datum(AktBuchungsJahr->LVon_Datum()) <= d && d <= BJRegeln::Datum(AktBuchungsJahr->LBis_Datum()));
    };
    auto* banner = new QLabel(QStringLiteral("Alle Erträge sind positiv, alle Aufwände sind negativ!"), this);
    banner->setObjectName(QStringLiteral("lbBanner"));
    if (auto* l = qobject_cast<QBoxLayout*>(layout()))
        l->insertWidget(0, banner);
    resize(900, 420);
}

TfmKoreJournalB::~TfmKoreJournalB() = default;

QString TfmKoreJournalB::BetragSpalte()
{
    // The same setting chooses between fBetrag_Euro and fBetrag in column 9 of Spaltentext, so
    // caption and amounts must be changed together. The caption is fixed when the list is built.
    // Without a currency the brackets stay empty.
    const bool euro = MandantDivEinstellung && MandantDivEinstellung->LCHFmitEURKore();
    const TWaehrungDaten* w = mandantInland ? (euro ? mandantInland->Waehrung_Sekundaer() : mandantInland->Waehrung_Primaer()) : nullptr;
    return QStringLiteral("Betrag  (") + (w ? w->Bezeichnung : QString()) + u')';
}

QString TfmKoreJournalB::Spaltentext(TBaseKoreBewegung& b, int spalte)
{
    const QDate beleg = BJRegeln::Datum(b.LBelegdatum()), datum = BJRegeln::Datum(b.LDatum());
    switch (spalte) {
    case 0: return beleg.isValid() ? beleg.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    // The period appears only when it differs from the document's month: a document of 15.01.2024
    // posted on 31.12.2023 gives 12.2023, posted on 31.01.2024 it gives nothing. Without a valid
    // document date the posting month is shown.
    case 1:
        return beleg.isValid() && datum.isValid() && beleg.year() == datum.year() && beleg.month() == datum.month()
                   ? QString()
                   : (datum.isValid() ? datum.toString(QStringLiteral("MM.yyyy")) : QString());
    case 2: return b.LBelegnummer().trimmed();
    // The source of an allocated amount: codes 10, 200 and 4000 give "P: 10 200/4000". A source
    // that is not found leaves its place empty, while the separators stay.
    case 3: {
        if (b.LBuchungsart_Nr() != kbUmlegen)
            return QString();
        const auto* p = b.LUmlageVonProfitcenter();
        const auto* kst = b.LUmlageVonKostenstelle();
        const auto* ka = b.LUmlageVonKostenart();
        return QStringLiteral("P: ") + (p ? kjCode(p->LCode()) : QString()) + u' ' + (kst ? kjCode(kst->LCode()) : QString()) + u'/'
               + (ka ? kjCode(ka->LCode()) : QString());
    }
    case 4: {
        if (b.LBuchungsart_Nr() != kbWaelzen)
            return QString();
        const auto* p = b.LWaelzenVonProfitcenter();
        const auto* ka = b.LWaelzenVonKostenart();
        // Unlike the allocation column, the cost centre here is the movement's own; only profit
        // centre and cost type come from the source.
        return QStringLiteral("P: ") + (p ? kjCode(p->LCode()) : QString()) + u' ' + kjCode(b.LKst_Code()) + u'/' + (ka ? kjCode(ka->LCode()) : QString());
    }
    case 5: return kjCode(b.LProfitC_Code());
    case 6: return kjCode(b.LKst_Code());
    case 7: return kjCode(b.LKtr_Code());
    case 8: return kjCode(b.LKoart_Code());
    case 9: {
        const bool euro = MandantDivEinstellung && MandantDivEinstellung->LCHFmitEURKore();
        return BetragString(euro ? Currency(b.fBetrag_Euro) : Currency(b.fBetrag)) + (b.LKoartTyp_Nr() == kaFix ? QStringLiteral(" F") : QStringLiteral(" V"));
    }
    case 10: {
        switch (b.LBuchungsart_Nr()) {
        case kbBuchhaltung: return QStringLiteral("Fibu");
        case kbHaendisch: return QStringLiteral("kalk.");
        case kbWaelzen: return QStringLiteral("Wälzen");
        case kbUmlegen: return QStringLiteral("Umlegen");
        }
        return QString();
    }
    case 11: {
        // The text of the journal line the movement was booked with.
        const auto m = StammLiesID<TBaseKontoBewegung>(b.fKontoBew_ID);
        // Two links are followed, and a break in either leaves the cell empty. Both records are
        // read each time the text is asked for.
        const auto z = m ? StammLiesID<TJournalZeile>(m->fJouZeile_ID) : nullptr;
        return z ? z->LBuchungstext().trimmed() : QString();
    }
    default: return QString();
    }
}

void TfmKoreJournalB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    // A void pointer cannot be given to dynamic_cast, so it is first turned into a TRecord. A
    // record of another class leaves the text as it was.
    if (auto* b = dynamic_cast<TBaseKoreBewegung*>(static_cast<TRecord*>(instance)))
        text = Spaltentext(*b, col);
}

bool TfmKoreJournalB::DatumssperrePruefen(int32_t koreBewegungID, bool mitFehler)
{
    const auto b = StammLiesID<TBaseKoreBewegung>(koreBewegungID);
    if (!b)
        return true;
    // One locked movement locks its whole voucher, so the check goes beyond the siblings that
    // Loeschen would remove. A movement without a voucher is checked alone.
    const std::vector<int32_t> alle = b->fJouHead_ID != 0 ? kjVomBeleg(b->fJouHead_ID) : std::vector<int32_t> {koreBewegungID};
    for (int32_t id : alle) {
        const auto k = StammLiesID<TBaseKoreBewegung>(id);
        if (!k)
            continue;
        // Each date is measured against the lock of its own year, as the two may lie in different
        // years. The lock day itself is still closed: with a lock of 31.03.2024 that day is
        // refused and 01.04.2024 passes.
        for (const QDate d : {BJRegeln::Datum(k->LDatum()), BJRegeln::Datum(k->LBelegdatum())}) {
            if (!d.isValid())
                continue;
            const QDate sperre = kjSperre(d);
            if (sperre.isValid() && d <= sperre) {
                if (!mitFehler)
                    return false;
                throw Exception(QStringLiteral("Die Buchung kann nicht korrigiert, kopiert oder gelöscht werden!\r\nDas Datum einer Kore-Bewegung (%1) ist vor der Belegdatumssperre (%2)!")
                                    .arg(d.toString(QStringLiteral("dd.MM.yyyy")), sperre.toString(QStringLiteral("dd.MM.yyyy"))));
            }
        }
    }
    return true;
}

void TfmKoreJournalB::AendernPruefen(int32_t koreBewegungID)
{
    // Decided by the booking kind and by a set fKoreFormel_ID. Other kinds pass, kbBuchhaltung
    // included, and so does an id without a record.
    const auto b = StammLiesID<TBaseKoreBewegung>(koreBewegungID);
    if (b && (b->LBuchungsart_Nr() == kbWaelzen || b->LBuchungsart_Nr() == kbUmlegen || b->fKoreFormel_ID != 0))
        throw Exception(QStringLiteral("Es können nur händisch gebuchte Kore-Bewegungen geändert werden!"));
}

void TfmKoreJournalB::Loeschen(int32_t koreBewegungID)
{
    const auto b = StammLiesID<TBaseKoreBewegung>(koreBewegungID);
    if (!b)
        return;
    // Kind and lock are checked here as well as in LoeschenFragen, because this method can be
    // called without the question.
    if (b->LBuchungsart_Nr() != kbHaendisch)
        throw Exception(QStringLiteral("Es können nur kalkulatorische Kore-Bewegungen gelöscht werden!"));
    DatumssperrePruefen(koreBewegungID, true);
    RunInTransaction([&] {
        // If a voucher holds movements 11 and 12 with fKontoBew_ID 5 and movement 13 with 6,
        // deleting 11 removes 11 and 12 and leaves 13. Without a voucher only the movement itself
        // goes.
        std::vector<int32_t> weg {koreBewegungID};
        if (b->fJouHead_ID != 0) {
            weg.clear();
            for (int32_t id : kjVomBeleg(b->fJouHead_ID))
                if (const auto k = StammLiesID<TBaseKoreBewegung>(id); k && k->fKontoBew_ID == b->fKontoBew_ID)
                    weg.push_back(id);
        }
        // Removed through the movement's own class, so the month balances give the amounts back.
        for (int32_t id : weg)
            if (auto k = StammLiesID<TKoreBewegung>(id))
                k->GetPB()->Remove();
        // The voucher is searched again after the removals, so a movement left over, such as 13 in
        // the example above, keeps its header. A header of another journal kind stays even when it
        // is empty.
        if (auto h = StammLiesID<TBaseJournalHeader>(b->fJouHead_ID); h && h->LJournalart_Nr() == jaKore && kjVomBeleg(h->fID).empty())
            h->GetPB()->Remove();
    });
}

int32_t TfmKoreJournalB::SelectedID()
{
    auto* r = dynamic_cast<TBaseKoreBewegung*>(lvData->GetSelectedRec());
    return r ? r->fID : 0;
}

void TfmKoreJournalB::rechtPruefen()
{
    if (!kjRechte())
        throw Exception(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Fibu\" oder \"Kore\" ausgewählt sein!"));
}

void TfmKoreJournalB::Change()
{
    const int32_t id = SelectedID();
    if (id == 0)
        return;
    // The checks come before the form opens, so a refused movement is not offered for editing.
    AendernPruefen(id);
    rechtPruefen();
    DatumssperrePruefen(id, true);
    if (!Detail())
        throw Exception(QStringLiteral("Die Kore-Erfassung ist noch nicht verfügbar."));
    Detail()(id);
    RefreshData();
}

void TfmKoreJournalB::New()
{
    rechtPruefen();
    if (!Detail())
        throw Exception(QStringLiteral("Die Kore-Erfassung ist noch nicht verfügbar."));
    Detail()(0);
    RefreshData();
}

void TfmKoreJournalB::Model()
{
    rechtPruefen();
    const int32_t id = SelectedID();
    if (id == 0)
        return;
    DatumssperrePruefen(id, true);
    const auto vorbild = StammLiesID<TBaseKoreBewegung>(id);
    // A copy of the voucher with every cost movement of the model's account movement, calculatory.
    RunInTransaction([&] {
        int32_t kopf = 0;
        if (auto h = StammLiesID<TBaseJournalHeader>(vorbild->fJouHead_ID)) {
            TBaseJournalHeader neu;
            // Assign also brings over the model's id; 0 makes the copy a record of its own. The
            // header is inserted first because its new id is needed for the movements below. If
            // the model has no header, kopf stays 0 and the copies have no voucher either.
            neu.Assign(h.get());
            neu.fID = 0;
            // The model's payment purpose stays the model's own.
            neu.fVerwendungszweck_ID = 0;
            // This is the kind whose emptied header Loeschen removes, so the copied voucher goes
            // with its last movement.
            neu.SJournalart_Nr(jaKore);
            neu.GetPB()->Insert();
            kopf = neu.fID;
        }
        const std::vector<int32_t> quellen = vorbild->fJouHead_ID ? kjVomBeleg(vorbild->fJouHead_ID) : std::vector<int32_t> {id};
        for (int32_t q : quellen) {
            const auto k = StammLiesID<TBaseKoreBewegung>(q);
            if (!k || k->fKontoBew_ID != vorbild->fKontoBew_ID)
                continue;
            TBaseKoreBewegung neu;
            neu.Assign(k.get());
            neu.fID = 0;
            neu.fJouHead_ID = kopf;
            // The copies belong to no account movement. As they all carry 0 within the new
            // voucher, Loeschen later takes them as siblings and removes them together; the kind
            // set next is the one it accepts.
            neu.fKontoBew_ID = 0;
            neu.SBuchungsart_Nr(kbHaendisch);
            neu.GetPB()->Insert();
        }
    });
    RefreshData();
}

void TfmKoreJournalB::DoDelete()
{
    const int32_t id = SelectedID();
    if (id != 0 && LoeschenFragen(id))
        RefreshData();
}

bool TfmKoreJournalB::LoeschenFragen(int32_t koreBewegungID)
{
    const auto b = StammLiesID<TBaseKoreBewegung>(koreBewegungID);
    if (!b)
        return false;
    if (b->LBuchungsart_Nr() != kbHaendisch)
        throw Exception(QStringLiteral("Es können nur kalkulatorische Kore-Bewegungen gelöscht werden!"));
    DatumssperrePruefen(koreBewegungID, true);
    // Asked only after the checks, so that nobody confirms a deletion that is then refused.
    if (UiServices().MessageDlg(QStringLiteral("Kore-Bewegungen der Belegnummer %1 wirklich löschen?").arg(b->LBelegnummer().trimmed()),
                                mtConfirmation, mbYesNo, 0)
        != mrYes)
        return false;
    Loeschen(koreBewegungID);
    return true;
}

void TfmKoreJournalB::FormAdjustButtons(QObject* sender)
{
    // The base class goes first, as it could otherwise enable again what is switched off below.
    TFormCustomBrowse::FormAdjustButtons(sender);
    // A cash-basis client keeps no calculatory cost bookings.
    if (firmenStamm && firmenStamm->fEinAus_Modus) {
        for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
            b->setEnabled(false);
        for (QAction* a : {miNeu, miVorbild, miLoeschen})
            a->setEnabled(false);
    }
}

void KoreBewegungBearbeiten(int32_t kontoBewegungID)
{
    std::vector<int32_t> ids;
    TBaseKoreBewegung k;
    k.SetKeyKontoBewIDID(kontoBewegungID, 0);
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kontoBewegungID; k.GetPB()->Next())
        ids.push_back(k.fID);
    // 0 is refused even when movements match it: Model writes this value into copies that belong
    // to no account movement.
    if (kontoBewegungID == 0 || ids.empty())
        throw Exception(QStringLiteral("Diese Kontobewegung besitzt keine Kostenrechnungsbewegungen!"));
    // The check widens this one id to its whole voucher. The entry form also receives only the
    // first movement.
    TfmKoreJournalB::DatumssperrePruefen(ids.front(), true);
    if (!TfmKoreJournalB::Detail())
        throw Exception(QStringLiteral("Die Kore-Erfassung ist noch nicht verfügbar."));
    TfmKoreJournalB::Detail()(ids.front());
}
