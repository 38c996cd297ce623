/*
 * Lists the movements of one open item and offers three commands on the selected one: splitting it
 * off into a new item, undoing its assignment and showing it in the journal search.
 * SetFuerOPHeader copies the item, and AdjustKeyFilter turns its id into the key range the browse
 * runs on. Each command first rereads the selected record through selektierteBewegung, so checks
 * and changes start from the stored state. The static methods check and write without touching the
 * form and refuse by raising an exception; the click handlers add the dialog and then refresh or
 * close the list.
 */
#include "app/booking/openitems/FOPBewegungB.h"

#include "app/booking/openitems/FOPHeaderD.h"

#include "base/controls/MkCtrlsEdits.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

// The open-item detail in change mode on the item, edited and checked but not saved.
std::function<bool(TOPHeader&, const TbetragRec&)> OPBewegungNeuerOPDetail = [](TOPHeader& hdr, const TbetragRec& betrag) {
    std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
    d->nichtSpeichern = true;
    // NeuerOPAnlegen looks for an existing item itself before it inserts, so the dialog need not.
    d->noDuppCheck = true;
    d->OhneAkonto = true;
    // The dialog loads its record from hdr through this pointer, so hdr has to stay alive until
    // ShowData returns.
    d->OPHeaderAlt = &hdr;
    d->SetBetrag(betrag);
    d->edBetrag->setEnabled(false);
    if (d->ShowData(dmChange) != mrOk)
        return false;
    // Only OK copies the edits back; after a cancel hdr still holds what the caller passed in.
    hdr.Assign(d->OP_Header());
    return true;
};
// Empty until something is assigned to it, which is why miJournalsucheClick tests it before the
// call.
std::function<void(int32_t)> OPBewegungJournalsuche;

namespace {

// The browse offers the date key only.
constexpr int kOPBewegungBKey = 2;

// The order must match the AddColumn calls in the constructor, because lvDataGetText picks the
// cell text by comparing the column number with these values.
enum OPBewegungBSpalte { obsBelegart, obsBelegnummer, obsBelegdatum, obsBuchvorgang, obsZahlungsstatus, obsBetrag,
                         obsWaehrung, obsUmbuchung };

QString opBewegungBBuchvorgangText(TBuchvorgang bv)
{
    // Indexed by the enumeration value itself, so the texts have to stay in the order of
    // TBuchvorgang. A value outside the range gives an empty text instead of a read past the
    // array.
    static const char* const texte[] = {"OP", "Zahlung", "Skonto", "Kursdifferenz", "Überzahlung", "Sonderzahlung"};
    return bv >= bvOhneZahlung && bv <= bvSonderZahlung ? QString::fromUtf8(texte[bv]) : QString();
}

QString opBewegungBZahlungsstatusText(TZahlungstatus zs)
{
    // Same rule as above: one text per status in enumeration order. Two neighbouring states share
    // the text "Gedruckt", so the list does not tell them apart.
    static const char* const texte[] = {"Vorschlag", "Zurücksetzen möglich", "Erledigt", "Gedruckt", "Gedruckt",
                                        "Gebucht", "in Bearbeitung", "Inaktiv"};
    return zs >= zsVorschlag && zs <= zsInaktiv ? QString::fromUtf8(texte[zs]) : QString();
}

// Whether a movement takes part in a rebooking: it refers to another one, or another to it.
bool opBewegungBUmbuchung(TOPBewegung& mov)
{
    // The movement's own reference is tested first; the search for a movement pointing back at it
    // runs only when that is 0.
    return mov.fUmbuchungs_OPBew_ID != 0 || mov.LUmgebucht_OP_Bewegung() != nullptr;
}

// Recomputes the paid state of the item id and stores it when it changed; false when it is gone.
bool opBewegungBBezahltAktualisieren(int32_t id)
{
    TOPHeader oph;
    if (!OPLiesID(oph, id))
        return false;
    // UpdateBezahlt reports whether the state changed, and only then is the record written.
    if (oph.UpdateBezahlt(true, false))
        oph.GetPB()->Update();
    return true;
}

// The number of lines of a journal header.
int opBewegungBZeilen(int32_t jouHeadID)
{
    int n = 0;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyRJournal_Header(jouHeadID);
    // The key only sets the starting point. The comparison of the header id ends the count at the
    // first line of another header, the status at the end of the data.
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == jouHeadID; z.GetPB()->Next())
        ++n;
    return n;
}

} // namespace

TfmOPBewegungB::TfmOPBewegungB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmOPBewegungB"));
    setWindowTitle(QStringLiteral("OP-Bewegungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TOPBewegung::StaticClass());
    lvData->AddColumn(QStringLiteral("Belegart"), 70, taLeftJustify, QStringLiteral("Belegart_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Belegnummer"), 100, taLeftJustify, QStringLiteral("Belegnummer"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Belegdatum"), 75, taLeftJustify, QStringLiteral("Belegdatum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Buchvorgang"), 90, taLeftJustify, QStringLiteral("Buchvorgang"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Zahlungsstatus"), 90, taLeftJustify, QStringLiteral("Zahlungsstatus"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Betrag"), 90, taRightJustify, QStringLiteral("Betrag"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Währung"), 50, taLeftJustify, QStringLiteral("Waehrung_1_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Umbuchung"), 70, taLeftJustify, QStringLiteral("Umbuchungs_OPBew_ID"), dsDataSource);
    // Several columns are bound to ids or numbers; lvDataGetText replaces these with readable
    // texts. The document number has no case there and keeps the text of its field.
    lvData->onGetText = TGetTextEvent(this, &TfmOPBewegungB::lvDataGetText);
    lvData->Loaded();

    // No detail form: the record commands stay off, and hidden so their mnemonics leave
    // Alt+N to the new-item command.
    for (QPushButton* b : {nbAendern, nbNeu, nbVorbild, nbLoeschen, nbDrucken}) {
        b->setEnabled(false);
        b->hide();
    }
    for (QAction* a : {miAendern, miNeu, miVorbild, miLoeschen, miDrucken}) {
        a->setEnabled(false);
        a->setVisible(false);
    }

    N20 = pmCommand->addSeparator();
    auto item = [&](const char* name, const QString& caption, const QKeySequence& key, void (TfmOPBewegungB::*fn)()) {
        QAction* a = pmCommand->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action is added to the form as well as to the menu, so that its shortcut works while
        // the focus is on the form or a child of it and the menu is closed.
        addAction(a);
        // fn and this are captured by value because the connection outlives this constructor call,
        // while the lambda around it does not.
        ConnectGuarded(a, &QAction::triggered, [this, fn] { (this->*fn)(); });
        return a;
    };
    miNeuerOP = item("miNeuerOP", QStringLiteral("Neuen OP anlegen..."), QKeySequence(Qt::ALT | Qt::Key_N),
                     &TfmOPBewegungB::miNeuerOPClick);
    miZuweisungUndo = item("miZuweisungUndo", QStringLiteral("Zusammenführung rückgängig machen"),
                           QKeySequence(Qt::ALT | Qt::Key_Delete), &TfmOPBewegungB::miZuweisungUndoClick);
    miJournalsuche = item("miJournalsuche", QStringLiteral("in Journalsuche anzeigen..."),
                          QKeySequence(Qt::CTRL | Qt::Key_J), &TfmOPBewegungB::miJournalsucheClick);
    resize(700, 320);
}

TfmOPBewegungB::~TfmOPBewegungB()
{
    // The position blocks of the list and the data source still point at the filter.
    dsDataSource->SetFilter(nullptr);
}

void TfmOPBewegungB::SetFuerOPHeader(TOPHeader* value)
{
    if (!value) {
        fFuerOPHeader.reset();
        return;
    }
    fFuerOPHeader = std::make_unique<TOPHeader>();
    fFuerOPHeader->Assign(value);
    // Has to follow the copy, since the range is built from the id in fFuerOPHeader.
    AdjustKeyFilter();
}

// Builds a range that covers the movements of exactly one item: both ends carry the item id in the
// first segment, the other three segments get their lowest value at the start and their highest at
// the end. For item 57 that is (57, min, min, min) to (57, max, max, max). Without an item the id
// is 0.
void TfmOPBewegungB::AdjustKeyFilter()
{
    const int32_t id = fFuerOPHeader ? int32_t(fFuerOPHeader->fID) : 0;
    TTable* t = TOPBewegung::StaticClass()->GetTable();
    TKeyFilter* range = fiStandard->GetKeyFilter();
    for (auto [kb, max] : {std::pair{&range->startKey, false}, std::pair{&range->endKey, true}}) {
        ClearKeyBuffer(*kb);
        AddLongintKeySegment(*kb, id);
        for (int16_t seg = 1; seg < 4; ++seg)
            TRecordClassInfo::MinOrMaxKeySegment(t, kOPBewegungBKey, seg, *kb, max);
    }
    SetKeyNo(kOPBewegungBKey);
}

void TfmOPBewegungB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    // The base fills in the name first; skip and isDefault are then overwritten, so a key other
    // than the date key is skipped whatever the base decided.
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = keyNo != kOPBewegungBKey;
    isDefault = keyNo == kOPBewegungBKey;
}

void TfmOPBewegungB::InitKey(int, TKeyBuffer& key, bool& found)
{
    // The browse starts at the lower end of the item's range rather than at a key of its own.
    key = fiStandard->GetKeyFilter()->startKey;
    found = true;
}

void TfmOPBewegungB::FormShow()
{
    TFormCustomBrowse::FormShow();
    lvData->setFocus();
}

void TfmOPBewegungB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    const bool sel = ValidSelection();
    // The pointers are null until the constructor has created the actions, hence the test in the
    // loop.
    for (QAction* a : {miNeuerOP, miZuweisungUndo, miJournalsuche})
        if (a)
            a->setEnabled(sel);
}

void TfmOPBewegungB::lvDataGetText(QObject*, void* instance, int col, QString& text)
{
    // The list hands the record over as a bare pointer, so it is first taken as a TRecord and then
    // tested for its class. With another record the text stays as it came in.
    auto* mov = dynamic_cast<TOPBewegung*>(static_cast<TRecord*>(instance));
    if (!mov)
        return;
    switch (col) {
    case obsBelegart: {
        // The record holds only the id, so the name is read for each cell asked for; an id that
        // cannot be read shows as empty.
        TBaseBelegart ba;
        text = OPLiesID(ba, mov->fBelegart_ID) ? ba.LBezeichnung() : QString();
        break;
    }
    case obsBelegdatum:
        text = mov->LBelegdatum().Value() == 0.0 ? QString() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), mov->LBelegdatum());
        break;
    case obsBuchvorgang:
        text = opBewegungBBuchvorgangText(mov->LBuchvorgang_Nr());
        break;
    case obsZahlungsstatus:
        text = opBewegungBZahlungsstatusText(mov->LZahlungsstatus_Nr());
        break;
    case obsBetrag:
        text = BetragString(mov->LBetrag_Primaer());
        break;
    case obsWaehrung: {
        TBaseWaehrung w;
        text = OPLiesID(w, mov->fWaehrung_1_ID) ? w.LBezeichnung() : QString();
        break;
    }
    case obsUmbuchung:
        // The arrow gives the direction of the reference. If movement 12 refers to movement 7, row
        // 12 shows "->" and row 7 shows "<-".
        text = mov->fUmbuchungs_OPBew_ID != 0 ? QStringLiteral("->")
             : mov->LUmgebucht_OP_Bewegung() ? QStringLiteral("<-")
                                             : QString();
        break;
    default:
        break;
    }
}

std::unique_ptr<TOPBewegung> TfmOPBewegungB::selektierteBewegung()
{
    auto* sel = dynamic_cast<TOPBewegung*>(lvData->GetSelectedRec());
    if (!sel || !ValidSelection())
        return nullptr;
    auto mov = std::make_unique<TOPBewegung>();
    // The list's record may be out of date. A movement deleted in the meantime gives null here,
    // and the commands then do nothing.
    if (!OPLiesID(*mov, sel->fID))
        return nullptr;
    return mov;
}

void TfmOPBewegungB::NeuerOPPruefen(TOPBewegung& mov)
{
    // The cheap tests on the movement itself come before the loop over the whole item.
    if (mov.LZahlungsstatus_Nr() != zsGebucht)
        throw EValidationViolation(QStringLiteral("Es kann nur für gebuchte OP-Bewegungen ein neuer OP angelegt werden!"));
    if (opBewegungBUmbuchung(mov))
        throw EValidationViolation(QStringLiteral("Für Umbuchungs OP-Bewegugen kann kein neuer OP angelegt werden!"));
    // Counts the booked movements outside any rebooking, mov itself included. An item with a
    // booked invoice and a booked payment gives 2 and may be split; one free movement beside a
    // rebooked one gives 1 and is refused, as the old item would keep no free movement.
    int frei = 0;
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(mov.fOPHeader_ID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == mov.fOPHeader_ID; b.GetPB()->Next())
        if (b.LZahlungsstatus_Nr() == zsGebucht && !opBewegungBUmbuchung(b))
            ++frei;
    if (frei <= 1)
        throw EValidationViolation(
            QStringLiteral("Für die einzige (gebuchte) OP-Bewegung kann kein neuer OP angelegt werden!"));
}

void TfmOPBewegungB::NeuerOPAnlegen(int32_t movID, const TOPHeader& alt, TOPHeader& neu)
{
    // Changing one of the two is enough; only when date and number are both unchanged is the new
    // item refused here.
    if (neu.LOP_Datum() == alt.LOP_Datum() && neu.LOP_Nummer() == alt.LOP_Nummer())
        throw EValidationViolation(QStringLiteral("OP-Datum oder OP-Nummer muss geändert werden!"));
    TOPHeader vorhanden;
    vorhanden.GetPB()->SetStatusFilter({4});
    vorhanden.SetKeyKontoIDProjektnummerOPNummerOPDatum(neu.fKonto_ID, neu.LProjektnummer(), neu.LOP_Nummer(), neu.LOP_Datum());
    vorhanden.GetPB()->Curr();
    // Status 0 means the lookup by account, project number, item number and date found a record,
    // so the combination is taken.
    if (vorhanden.GetPB()->status() == 0)
        throw EValidationViolation(QStringLiteral("OP mit diesem OP-Datum und OP-Nummer existiert bereits!"));
    const int32_t altID = alt.fID;
    RunInTransaction([&] {
        // neu started as a copy of the old item and still carries its id and paid state. Both are
        // cleared before the insert, and the id is then read back from neu to link the movement.
        neu.fID = 0;
        neu.fBezahlt = false;
        neu.GetPB()->Insert();
        TOPBewegung mov;
        // The movement is read again inside the transaction, because it may have gone since the
        // dialog was opened.
        if (!OPLiesID(mov, movID))
            throw Exception(QStringLiteral("Die OP-Bewegung existiert nicht mehr!"));
        mov.fOPHeader_ID = neu.fID;
        mov.GetPB()->Update();
        // Both states are recomputed only after the movement has been stored under its new item;
        // earlier, it would still count for the old one.
        opBewegungBBezahltAktualisieren(neu.fID);
        opBewegungBBezahltAktualisieren(altID);
    });
}

// Takes one of two routes. A movement of document kind "OPZ" with an account movement is undone by
// removing its whole journal header; otherwise the pair of rebooking movements is removed.
bool TfmOPBewegungB::ZuweisungUndo(TOPBewegung& mov, bool updateBezahlt)
{
    TBaseBelegart ba;
    if (mov.fBelegart_ID != 0 && mov.fKontoBew_ID != 0 && OPLiesID(ba, mov.fBelegart_ID)
        && ba.LBezeichnung() == QStringLiteral("OPZ")) {
        TBaseKontoBewegung kb;
        TJournalHeader jh;
        // With the account movement or its journal header gone there is nothing left to remove,
        // which counts as done.
        if (!OPLiesID(kb, mov.fKontoBew_ID) || !OPLiesID(jh, kb.fJouHead_ID))
            return true;
        const int zeilen = opBewegungBZeilen(jh.fID);
        if (zeilen == 0)
            return true;
        // Only a processed header with more than one line is refused. A processed header with a
        // single line, or an unprocessed one with three, goes on to removal.
        if (jh.fVerarbeitet && zeilen > 1)
            throw Exception(QStringLiteral("Die Buchung ist bereits verarbeitet: die Zuweisung kann nicht rückgängig "
                                           "gemacht werden!\r\nSie kann in der Journalsuche storniert werden."));
        RunInTransaction([&] {
            // The processed mark is cleared and stored first, so that the header being removed no
            // longer counts as processed.
            jh.fVerarbeitet = false;
            jh.GetPB()->Update();
            jh.GetPB()->Remove();
        });
        return true;
    }

    // The rebooking movement refers to the one it rebooked: that one goes second.
    std::unique_ptr<TOPBewegung> umbuchung, ziel;
    // Either partner may be the selected one. If movement 12 refers to 7, selecting 12 takes this
    // branch and selecting 7 the next; both end with umbuchung = 12 and ziel = 7.
    if (mov.fUmbuchungs_OPBew_ID != 0) {
        umbuchung = std::make_unique<TOPBewegung>();
        OPLiesID(*umbuchung, mov.fID);
        ziel = std::make_unique<TOPBewegung>();
        if (!OPLiesID(*ziel, mov.fUmbuchungs_OPBew_ID))
            ziel.reset();
    } else if (TBaseOPBewegung* u = mov.LUmgebucht_OP_Bewegung()) {
        umbuchung = std::make_unique<TOPBewegung>();
        if (!OPLiesID(*umbuchung, u->fID))
            umbuchung.reset();
        ziel = std::make_unique<TOPBewegung>();
        OPLiesID(*ziel, mov.fID);
    }
    if (!umbuchung || !ziel)
        throw Exception(QStringLiteral("Das ist keine umgebuchte OP-Bewegung!"));

    // The item ids are taken before the movements are removed. The first is the item of the
    // selected movement, the second that of its partner, whichever way the reference points.
    const int32_t erstesOP = mov.fOPHeader_ID;
    const int32_t zweitesOP = mov.fID == umbuchung->fID ? int32_t(ziel->fOPHeader_ID) : int32_t(umbuchung->fOPHeader_ID);
    bool ergebnis = true;
    RunInTransaction([&] {
        umbuchung->GetPB()->Remove();
        ziel->GetPB()->Remove();
        if (updateBezahlt) {
            // Only the first item decides the result, because it is the one the caller is showing.
            ergebnis = opBewegungBBezahltAktualisieren(erstesOP);
            opBewegungBBezahltAktualisieren(zweitesOP);
        } else {
            TOPHeader oph;
            // Without the update the result still tells whether the first item exists.
            ergebnis = OPLiesID(oph, erstesOP);
        }
    });
    return ergebnis;
}

void TfmOPBewegungB::miNeuerOPClick()
{
    auto mov = selektierteBewegung();
    if (!mov)
        return;
    NeuerOPPruefen(*mov);
    TOPHeader alt;
    if (!OPLiesID(alt, mov->fOPHeader_ID))
        return;
    TOPHeader neu;
    // alt stays unedited so that NeuerOPAnlegen can compare the edited date and number with it.
    neu.Assign(&alt);
    std::unique_ptr<TbetragRec> betrag(new TbetragRec(*mov->LBetragRec()));
    if (!OPBewegungNeuerOPDetail || !OPBewegungNeuerOPDetail(neu, *betrag))
        return;
    NeuerOPAnlegen(mov->fID, alt, neu);
    RefreshData();
}

void TfmOPBewegungB::miZuweisungUndoClick()
{
    auto mov = selektierteBewegung();
    if (!mov)
        return;
    if (!ZuweisungUndo(*mov, true)) {
        // False means that the listed item no longer exists, so the form closes instead of
        // refreshing a list without an owner.
        Close();
        return;
    }
    RefreshData();
}

void TfmOPBewegungB::miJournalsucheClick()
{
    auto mov = selektierteBewegung();
    if (!mov)
        return;
    if (OPBewegungJournalsuche)
        OPBewegungJournalsuche(mov->fOPHeader_ID);
    // Bookings may have been changed from the journal search, so the list is read again.
    RefreshData();
}
