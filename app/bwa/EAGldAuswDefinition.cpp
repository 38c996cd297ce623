/*
 * Holds the definition of an evaluation, or of a reusable set of columns, as working copies in
 * memory that can be edited freely and stored together. Load or New fills the record, the columns
 * and the rows; Save writes them back in one transaction. Deleting only marks an entry, and
 * callers address entries by an index that counts the unmarked ones. The order of the vectors is
 * the order of the definition, from which Save numbers the positions. An ID of 0 marks an entry as
 * not yet stored, which is how copies and templates become new records.
 */
#include "app/bwa/EAGldAuswDefinition.h"

#include "app/evaluation/EAGldAuswResult.h"

#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/Rtl.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUuid>

#include <algorithm>

// ---------------------------------------------------------------- columns

TEAGldAuswDefSpalte::TEAGldAuswDefSpalte() : Rec(std::make_unique<TEAGldAuswSpalte>())
{
    Rec->Init();
}

// Takes over the whole record together with the selection codes. A caller that wants a new column
// sets the ID to 0 afterwards, as Add and Kopieren do.
void TEAGldAuswDefSpalte::Assign(TEAGldAuswDefSpalte& quelle)
{
    quelle.Rec->AssignTo(Rec.get());
    Auswahl = quelle.Auswahl;
}

// Copies only the fields of the shared base row. The formula text and the selection codes lie
// outside it; TEAGldAuswDefinition::AlsSpalteEx adds them.
void TEAGldAuswDefSpalte::AlsSpalteEx(TEAGldAuswSpalteEx& ex) const
{
    static_cast<TBaseEAGldAuswSpalteRow&>(ex.Rec) = static_cast<const TBaseEAGldAuswSpalteRow&>(*Rec);
}

// Brings back the time fields alone, so that SetMeToSimple cannot change anything else in the
// column.
void TEAGldAuswDefSpalte::ZeitAus(const TEAGldAuswSpalteEx& ex)
{
    TEAGldAuswSpalte& r = *Rec;
    r.fRelMonat_Von = ex.Rec.fRelMonat_Von;
    r.fRelMonat_Bis = ex.Rec.fRelMonat_Bis;
    r.fRelJahr = ex.Rec.fRelJahr;
    r.fQuartalsweise = ex.Rec.fQuartalsweise;
    r.fEinzelnDrucken = ex.Rec.fEinzelnDrucken;
    r.fEinzelnMitSumme = ex.Rec.fEinzelnMitSumme;
    r.fZeitModus_Von_ID = ex.Rec.fZeitModus_Von_ID;
    r.fZeitModus_Bis_ID = ex.Rec.fZeitModus_Bis_ID;
    r.fZeitAusserhalbJahr = ex.Rec.fZeitAusserhalbJahr;
    r.fVorjahrRelJahresanf = ex.Rec.fVorjahrRelJahresanf;
}

// The rules for simple periods live in TEAGldAuswSpalteEx, so the column makes a round trip
// through a temporary one: copy out, set the period, take the time fields back.
void TEAGldAuswDefSpalte::SetMeToSimple(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    TEAGldAuswSpalteEx ex;
    AlsSpalteEx(ex);
    ex.SetMeToSimple(range, expand, option);
    ZeitAus(ex);
}

// Asks a temporary copy, hence const: nothing flows back into the record.
void TEAGldAuswDefSpalte::GetMeIsSimple(TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand, int& option) const
{
    TEAGldAuswSpalteEx ex;
    AlsSpalteEx(ex);
    ex.GetMeIsSimple(range, expand, option);
}

// Gives a new column its starting values: shown in print, on screen and in the export but not in
// the diagram, with the simple period of a year.
void TEAGldAuswDefSpalte::InitNeueSpalte()
{
    TEAGldAuswSpalte& r = *Rec;
    r.fDatumDrucken = r.fFuerDruck = r.fFuerBildschirm = r.fFuerExport = true;
    r.fFuerDiagramm = false;
    SetMeToSimple(szrJahr, szeNicht, 1);
    r.SDatenArt(QStringLiteral("S"));
    r.fEB_Soll = r.fEB_Haben = r.fSoll = r.fHaben = true;
    // Cost accounting and profit centre both come from the row, so
    // FillHasFixKoreSachkontoProfitcenter counts such a column as not fixed.
    r.SExtKoreAusZeile_Nr(eskAusZeile);
    r.fExtPrfAusZeile = true;
    r.SFormel(QStringLiteral("Wert"));
}

// ---------------------------------------------------------------- the definition

TEAGldAuswDefinition::TEAGldAuswDefinition() : fRec(std::make_unique<TEAGldAuswertung>())
{
    fRec->Init();
}

int32_t TEAGldAuswDefinition::ID() const { return fRec->fID; }

// Replaces the whole content, so pointers to earlier columns and rows become invalid. When the
// record is not found the definition is left empty with a freshly initialised record, and the
// answer is false.
bool TEAGldAuswDefinition::Load(int32_t id)
{
    fSpalten.clear();
    fZeilen.clear();
    fRec = std::make_unique<TEAGldAuswertung>();
    fRec->GetPB()->SetStatusFilter({4});
    fRec->SetKeyID(id);
    fRec->GetPB()->Curr();
    // The ID is compared besides the status, so a different record does not pass as the one asked
    // for.
    if (fRec->GetPB()->status() != 0 || int32_t(fRec->fID) != id) {
        fRec->Init();
        return false;
    }
    {
        TEAGldAuswertung lauf;
        fRec->AssignTo(&lauf);
        for (TEAGldAuswSpalte* s = lauf.LEAGldAuswSpalten_PosIndex_ID(); s && s->GetPB()->status() == 0; s->GetPB()->Next()) {
            // The walk goes on through the linked order and ends at the first column that belongs
            // to another evaluation.
            if (int32_t(s->fEAGldAuswertung_ID) != id)
                break;
            auto neu = std::make_unique<TEAGldAuswDefSpalte>();
            s->AssignTo(neu->Rec.get());
            fSpalten.push_back(std::move(neu));
        }
        for (TEAGldAuswZeile* z = lauf.LEAGldAuswZeilen_PosIndex_ID(); z && z->GetPB()->status() == 0; z->GetPB()->Next()) {
            if (int32_t(z->fEAGldAuswertung_ID) != id)
                break;
            auto zeile = std::make_unique<TEAGldAuswDefZeile>();
            zeile->Rec = std::make_unique<TEAGldAuswZeile>();
            z->AssignTo(zeile->Rec.get());
            fZeilen.push_back(std::move(zeile));
        }
    }
    // The data columns of the rows follow in a pass of their own, once the walk over the rows is
    // finished. A row without one keeps Daten null until ZeilenDaten creates it.
    for (auto& z : fZeilen) {
        TEAGldAuswZeile lauf;
        z->Rec->AssignTo(&lauf);
        if (TEAGldAuswSpalte* d = lauf.LEAGldAuswSpalte(); d && d->GetPB()->status() == 0 && int32_t(d->fEAGldAuswZeile_ID) == int32_t(z->Rec->fID)) {
            z->Daten = std::make_unique<TEAGldAuswDefSpalte>();
            d->AssignTo(z->Daten->Rec.get());
        }
    }
    return true;
}

// Starts an inactive definition under a new GUID. With a structure that can be read it also gets a
// first row pointing to it; otherwise it stays without structure and rows. Nothing is stored
// before Save.
void TEAGldAuswDefinition::New(bool spaltendefinition, int32_t gliederungID)
{
    fSpalten.clear();
    fZeilen.clear();
    fRec = std::make_unique<TEAGldAuswertung>();
    fRec->Init();
    fRec->fSpaltendefinition = spaltendefinition;
    fRec->fAktiv = false;
    fRec->SGUID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    if (gliederungID != 0) {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4});
        g.SetKeyID(gliederungID);
        g.GetPB()->Curr();
        if (g.GetPB()->status() == 0) {
            fRec->fEAGliederung_ID = gliederungID;
            fRec->fEAGliederung_Code = g.fPosIndex;
            auto zeile = std::make_unique<TEAGldAuswDefZeile>();
            zeile->Rec = std::make_unique<TEAGldAuswZeile>();
            zeile->Rec->Init();
            zeile->Rec->fPosIndex = 1;
            zeile->Rec->fEAGliederung_ID = gliederungID;
            fZeilen.push_back(std::move(zeile));
        }
    }
    // Has to come last: GetNextCode compares the column definition flag and the structure code,
    // both set above.
    fRec->fCode = GetNextCode();
}

// Turns the loaded definition into the model for a new one. With all IDs at 0 Save inserts
// everything anew, and the new GUID and the cleared base fields cut the tie to the original.
void TEAGldAuswDefinition::PrepareModel()
{
    fRec->fID = 0;
    fRec->SGUID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    fRec->SBase_GUID(QString());
    fRec->fBase_Version = 0;
    fRec->SBase_Info(QString());
    for (auto& s : fSpalten)
        s->Rec->fID = 0;
    for (auto& z : fZeilen) {
        z->Rec->fID = 0;
        if (z->Daten)
            z->Daten->Rec->fID = 0;
    }
    // Asked after the ID was cleared: GetNextCode skips the definition's own ID, so only now does
    // the code of the stored original count as taken.
    fRec->fCode = GetNextCode();
}

// If evaluations of the structure hold 1, 2 and 5 and a column definition with the same structure
// code holds 6, an evaluation gets 7: the highest of its kind is 5, and 6 is taken. With no other
// records the answer is 1.
int32_t TEAGldAuswDefinition::GetNextCode()
{
    // One past the highest code of the same kind (evaluations of the structure, or column
    // definitions), stepping over codes another record of the structure code holds.
    int32_t hoechster = 0;
    QSet<int32_t> belegt;
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        // The definition's own stored record must not push its code upwards.
        if (int32_t(a.fID) == int32_t(fRec->fID))
            continue;
        const bool gleicheGld = a.fEAGliederung_Code == fRec->fEAGliederung_Code;
        if (gleicheGld)
            belegt.insert(a.fCode);
        // Column definitions are numbered across all structures, evaluations only within their
        // own.
        if (bool(a.fSpaltendefinition) == bool(fRec->fSpaltendefinition) && (fRec->fSpaltendefinition || gleicheGld))
            hoechster = std::max(hoechster, int32_t(a.fCode));
    }
    int32_t code = hoechster + 1;
    while (belegt.contains(code))
        ++code;
    return code;
}

namespace {

// Reads a record by its ID and answers true only if exactly that one was found; callers use the
// content only then.
template <class R>
bool lesen(R& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 && int32_t(r.fID) == id;
}

// A column with the ID 0 was never stored, so there is nothing to remove. Otherwise the record is
// read afresh and that one is deleted.
void entfernen(TEAGldAuswSpalte& s)
{
    TEAGldAuswSpalte db;
    if (s.fID != 0 && lesen(db, s.fID))
        db.GetPB()->Remove();
}

// Inserts or updates the column from its working copy; the copy takes the stored ID.
void schreiben(TEAGldAuswSpalte& s)
{
    TEAGldAuswSpalte db;
    if (s.fID != 0 && lesen(db, s.fID)) {
        // These links must be picked up before AssignTo overwrites them with the values of the
        // working copy.
        const int32_t formel = db.fFormelDaten_ID, u1 = db.fUeberschr1Daten_ID, u2 = db.fUeberschr2Daten_ID,
                      u3 = db.fUeberschr3Daten_ID, u4 = db.fUeberschr4Daten_ID, cst = db.fEACstFormatierung_ID;
        s.AssignTo(&db);
        // The text records stay those of the stored column.
        db.fFormelDaten_ID = formel;
        db.fUeberschr1Daten_ID = u1;
        db.fUeberschr2Daten_ID = u2;
        db.fUeberschr3Daten_ID = u3;
        db.fUeberschr4Daten_ID = u4;
        db.fEACstFormatierung_ID = cst;
        db.GetPB()->Update();
    } else {
        db.Init();
        s.AssignTo(&db);
        // AssignTo brought the ID of the working copy along; the insert needs 0 here to create a
        // record of its own.
        db.fID = 0;
        db.GetPB()->Insert();
    }
    // With the stored ID and links back in the working copy, the next Save updates this record
    // instead of inserting a second one.
    s.fID = db.fID;
    s.fFormelDaten_ID = db.fFormelDaten_ID;
    s.fUeberschr1Daten_ID = db.fUeberschr1Daten_ID;
    s.fUeberschr2Daten_ID = db.fUeberschr2Daten_ID;
    s.fUeberschr3Daten_ID = db.fUeberschr3Daten_ID;
    s.fUeberschr4Daten_ID = db.fUeberschr4Daten_ID;
    s.fEACstFormatierung_ID = db.fEACstFormatierung_ID;
}

} // namespace

// Checks the code, then writes the head record, the columns and the rows, since each later step
// needs the ID of the one before. Any exception rolls the transaction back and is passed on.
void TEAGldAuswDefinition::Save()
{
    {
        // A code taken by another definition of the structure would break the unique index.
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        // An evaluation with code 3 collides with every other definition of the same structure
        // code holding 3, whatever its kind. Two column definitions collide even across
        // structures. The check precedes the transaction, so a refusal has written nothing.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (int32_t(a.fID) != int32_t(fRec->fID) && a.fCode == fRec->fCode
                && (a.fEAGliederung_Code == fRec->fEAGliederung_Code
                    || (bool(a.fSpaltendefinition) && bool(fRec->fSpaltendefinition))))
                throw Exception(QStringLiteral("Code %1 existiert bereits.").arg(fRec->fCode));
    }
    BeginTransaction();
    try {
        TEAGldAuswertung db;
        if (fRec->fID != 0 && lesen(db, fRec->fID)) {
            // As with the columns, the links to the stored texts are kept aside while the working
            // copy is assigned over the record.
            const int32_t t[6] = {db.fUeberschr1Daten_ID, db.fUeberschr2Daten_ID, db.fUeberschr3Daten_ID,
                                  db.fGesamtsummeDaten_ID, db.fKoreInfoDaten_ID, db.fProfitSummeDaten_ID};
            fRec->AssignTo(&db);
            db.fUeberschr1Daten_ID = t[0];
            db.fUeberschr2Daten_ID = t[1];
            db.fUeberschr3Daten_ID = t[2];
            db.fGesamtsummeDaten_ID = t[3];
            db.fKoreInfoDaten_ID = t[4];
            db.fProfitSummeDaten_ID = t[5];
            db.GetPB()->Update();
        } else {
            db.Init();
            fRec->AssignTo(&db);
            db.fID = 0;
            db.GetPB()->Insert();
        }
        // For a new definition the ID exists only after the insert, and the columns and rows below
        // need it as their owner.
        const int32_t id = db.fID;
        int pos = 0;
        for (auto& s : fSpalten) {
            // Marked columns do not advance the position: of A, B and C with B marked, A is stored
            // at 1 and C at 2.
            if (s->Geloescht) {
                entfernen(*s->Rec);
                continue;
            }
            s->Rec->fEAGldAuswertung_ID = id;
            // A column belongs either to the evaluation or to a row. Here the row link is 0; for
            // the data column of a row it is the evaluation link.
            s->Rec->fEAGldAuswZeile_ID = 0;
            s->Rec->fPosIndex = ++pos;
            schreiben(*s->Rec);
        }
        pos = 0;
        for (auto& z : fZeilen) {
            if (z->Geloescht) {
                // The data column goes along with its row; otherwise it would stay behind,
                // pointing to a row that no longer exists.
                if (z->Daten)
                    entfernen(*z->Daten->Rec);
                TEAGldAuswZeile zdb;
                if (z->Rec->fID != 0 && lesen(zdb, z->Rec->fID))
                    zdb.GetPB()->Remove();
                continue;
            }
            TEAGldAuswZeile zdb;
            // Remembers whether the row is stored already, as this decides between update and
            // insert and which ID survives the assignment.
            const bool vorhanden = z->Rec->fID != 0 && lesen(zdb, z->Rec->fID);
            if (!vorhanden)
                zdb.Init();
            const int32_t zid = zdb.fID;
            z->Rec->AssignTo(&zdb);
            // The assignment has replaced the ID, so the stored one is put back for an update and
            // 0 for an insert.
            zdb.fID = vorhanden ? zid : 0;
            zdb.fEAGldAuswertung_ID = id;
            zdb.fPosIndex = ++pos;
            if (vorhanden)
                zdb.GetPB()->Update();
            else
                zdb.GetPB()->Insert();
            z->Rec->fID = zdb.fID;
            z->Rec->fEAGldAuswertung_ID = id;
            z->Rec->fPosIndex = pos;
            if (z->Daten) {
                z->Daten->Rec->fEAGldAuswertung_ID = 0;
                // The row must have been written by now, since its data column refers to the
                // stored ID.
                z->Daten->Rec->fEAGldAuswZeile_ID = zdb.fID;
                schreiben(*z->Daten->Rec);
            }
        }
        EndTransaction();
        // Set only after the commit, so an aborted first save leaves the ID at 0 and the
        // definition still counts as new.
        fRec->fID = id;
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // The removed entries are gone now.
    std::erase_if(fSpalten, [](const auto& s) { return s->Geloescht; });
    // The marks last until the commit has succeeded, so after a failed save a second attempt
    // repeats the removals. Pointers to the marked entries end here.
    std::erase_if(fZeilen, [](const auto& z) { return z->Geloescht; });
}

int TEAGldAuswDefinition::CountAlive() const
{
    return int(std::count_if(fSpalten.begin(), fSpalten.end(), [](const auto& s) { return !s->Geloescht; }));
}

// With A, B and C and B marked as deleted, index 1 gives C, because the index is counted down only
// on live columns. A negative index or one past the end gives null. The definition keeps
// ownership.
TEAGldAuswDefSpalte* TEAGldAuswDefinition::GetItemAlive(int index) const
{
    for (const auto& s : fSpalten)
        if (!s->Geloescht && index-- == 0)
            return s.get();
    return nullptr;
}

// The reverse of GetItemAlive; a deleted or unknown column gives -1.
int TEAGldAuswDefinition::IndexOfAlive(const TEAGldAuswDefSpalte* s) const
{
    int i = 0;
    for (const auto& e : fSpalten) {
        if (e.get() == s)
            return e->Geloescht ? -1 : i;
        if (!e->Geloescht)
            ++i;
    }
    return -1;
}

// The column ends up at the live index "to". Moving 0 to 2 in A B C D gives B C A D, with A placed
// behind C; moving 2 to 0 gives C A B D, with C placed before A. An invalid index changes nothing.
void TEAGldAuswDefinition::MoveAlive(int from, int to)
{
    TEAGldAuswDefSpalte* s = GetItemAlive(from);
    TEAGldAuswDefSpalte* ziel = GetItemAlive(to);
    if (!s || !ziel || from == to)
        return;
    auto it = std::find_if(fSpalten.begin(), fSpalten.end(), [s](const auto& e) { return e.get() == s; });
    // The pointer is taken out first, as erasing the entry while it still owns the column would
    // destroy it.
    std::unique_ptr<TEAGldAuswDefSpalte> p = std::move(*it);
    fSpalten.erase(it);
    // Erasing invalidates iterators into the vector, so the target is searched again by its
    // address, which has not changed.
    auto zielIt = std::find_if(fSpalten.begin(), fSpalten.end(), [ziel](const auto& e) { return e.get() == ziel; });
    fSpalten.insert(to > from ? zielIt + 1 : zielIt, std::move(p));
}

// Appends a copy of the template; the ID 0 makes Save insert it as a new record. The pointer
// returned belongs to the definition.
TEAGldAuswDefSpalte* TEAGldAuswDefinition::Add(TEAGldAuswDefSpalte& vorlage)
{
    auto s = std::make_unique<TEAGldAuswDefSpalte>();
    s->Assign(vorlage);
    s->Rec->fID = 0;
    fSpalten.push_back(std::move(s));
    return fSpalten.back().get();
}

// The column stays in the list because Save still needs its ID to remove the stored record.
void TEAGldAuswDefinition::DeleteAlive(int index)
{
    if (TEAGldAuswDefSpalte* s = GetItemAlive(index))
        s->Geloescht = true;
}

// Compares without regard to case and ignores deleted columns, whose names are free again. The
// column being edited is passed as the exception, so that it does not collide with itself.
bool TEAGldAuswDefinition::MatchcodeVergeben(const QString& matchcode, const TEAGldAuswDefSpalte* ausser) const
{
    const QString m = matchcode.toUpper();
    return std::any_of(fSpalten.begin(), fSpalten.end(), [&](const auto& s) {
        return !s->Geloescht && s.get() != ausser && s->Rec->LMatchcode().toUpper() == m;
    });
}

// Starting from "UMS" it tries "UMS_2" when that name is taken; from then on the name ends in a
// digit and IncStr counts it up until one is free. The test for empty protects the access to the
// last character.
QString EAGldKopieMatchcode(const TEAGldAuswDefinition& def, const QString& matchcode)
{
    QString m = matchcode;
    while (def.MatchcodeVergeben(m, nullptr)) {
        if (!m.isEmpty() && m.back().isDigit())
            m = IncStr(m, 1);
        else
            m += QStringLiteral("_2");
    }
    return m;
}

// Selecting 0 and 1 in A B C gives A, B, copy of A, copy of B, C, and the answer is 2 and 3.
// Indexes without a live column are passed over.
std::vector<int> TEAGldAuswDefinition::Kopieren(const std::vector<int>& auswahl)
{
    std::vector<TEAGldAuswDefSpalte*> quellen;
    int letzte = -1;
    for (int i : auswahl)
        if (TEAGldAuswDefSpalte* s = GetItemAlive(i)) {
            quellen.push_back(s);
            letzte = std::max(letzte, i);
        }
    if (quellen.empty())
        return {};
    // The copies go right behind the last selected column, in selection order.
    TEAGldAuswDefSpalte* nach = GetItemAlive(letzte);
    auto it = std::find_if(fSpalten.begin(), fSpalten.end(), [nach](const auto& e) { return e.get() == nach; }) + 1;
    QHash<QString, QString> namen;
    std::vector<TEAGldAuswDefSpalte*> kopien;
    for (TEAGldAuswDefSpalte* q : quellen) {
        auto k = std::make_unique<TEAGldAuswDefSpalte>();
        k->Assign(*q);
        k->Rec->fID = 0;
        const QString alt = q->Rec->LMatchcode();
        // Each copy is inserted before the next name is sought, so two copies from one call cannot
        // get the same matchcode.
        const QString neu = EAGldKopieMatchcode(*this, alt);
        k->Rec->SMatchcode(neu);
        // Collects old and new names as the copies are made, so that formulas in the copies refer
        // to the copied columns. The key is in upper case, since matchcodes are compared without
        // case.
        if (!alt.isEmpty())
            namen.insert(alt.toUpper(), neu);
        // Whole names only: copying UMS leaves UMSATZ alone.
        k->Rec->SFormel(EAGldFormelUebersetzen(k->Rec->LFormel(), namen));
        kopien.push_back(k.get());
        // Inserting may move the vector's storage, so only the returned iterator is still valid;
        // one further on keeps the copies in order. The raw pointers in kopien still hold, as only
        // the owning pointers move.
        it = fSpalten.insert(it, std::move(k)) + 1;
    }
    std::vector<int> indexe;
    for (TEAGldAuswDefSpalte* k : kopien)
        indexe.push_back(IndexOfAlive(k));
    return indexe;
}

// Appends the columns of another stored definition as new ones. They are copies, so the temporary
// definition may go at the end. If it cannot be loaded, nothing changes.
void TEAGldAuswDefinition::SpaltenAusExtGldAuswertungKopieren(int32_t auswertungID)
{
    TEAGldAuswDefinition andere;
    if (!andere.Load(auswertungID))
        return;
    for (int i = 0; i < andere.CountAlive(); ++i)
        Add(*andere.GetItemAlive(i));
}

// Fills only what is still unset, the print form at 0 and the empty texts, so entries already made
// are never replaced.
void TEAGldAuswDefinition::VorschlaegeAusSpaltenAusGldAuswertungKopieren(int32_t auswertungID)
{
    TEAGldAuswertung a;
    if (!lesen(a, auswertungID))
        return;
    if (fRec->fDruck_Formular_ID == 0)
        fRec->fDruck_Formular_ID = a.fDruck_Formular_ID;
    const auto uebernehmen = [](const QString& eigen, const QString& vorschlag, auto setzen) {
        if (eigen.isEmpty())
            setzen(vorschlag);
    };
    uebernehmen(fRec->LUeberschrift1(), a.LUeberschrift1(), [this](const QString& t) { fRec->SUeberschrift1(t); });
    uebernehmen(fRec->LUeberschrift2(), a.LUeberschrift2(), [this](const QString& t) { fRec->SUeberschrift2(t); });
    uebernehmen(fRec->LUeberschrift3(), a.LUeberschrift3(), [this](const QString& t) { fRec->SUeberschrift3(t); });
    uebernehmen(fRec->LGesamtsummeText(), a.LGesamtsummeText(), [this](const QString& t) { fRec->SGesamtsummeText(t); });
    uebernehmen(fRec->LKoreInfoText(), a.LKoreInfoText(), [this](const QString& t) { fRec->SKoreInfoText(t); });
    uebernehmen(fRec->LProfitSummeText(), a.LProfitSummeText(), [this](const QString& t) { fRec->SProfitSummeText(t); });
}

// Tells whether the columns fix cost accounting and profit centre themselves; a single column that
// takes the value from the row is enough to clear the flag. Without columns both stay true.
void TEAGldAuswDefinition::FillHasFixKoreSachkontoProfitcenter(bool& koreFix, bool& profitFix, bool istAuswertung)
{
    if (istAuswertung && fRec->fSpaltenAusGldAusw_ID != 0) {
        TEAGldAuswDefinition andere;
        if (andere.Load(fRec->fSpaltenAusGldAusw_ID)) {
            // Passing false ends the search after one step, even if the other definition names a
            // further one. If it cannot be loaded, the definition's own columns decide.
            andere.FillHasFixKoreSachkontoProfitcenter(koreFix, profitFix, false);
            return;
        }
    }
    koreFix = profitFix = true;
    for (int i = 0; i < CountAlive(); ++i) {
        const TEAGldAuswSpalte& r = *GetItemAlive(i)->Rec;
        // The description column is left out, so its settings do not clear a flag.
        if (r.LSpezialspalte_Nr() == essBezeichnung)
            continue;
        if (r.LExtKoreAusZeile_Nr() == eskAusZeile)
            koreFix = false;
        if (r.fExtPrfAusZeile)
            profitFix = false;
    }
}

// Looks at the structure of the first live row and goes through all structures below that root
// until one is found whose extension works with cost types. Without a row or a structure the
// answer is false.
bool TEAGldAuswDefinition::GetKoartFilterErlaubt() const
{
    const TEAGldAuswDefZeile* z = GetZeileAlive(0);
    if (!z || z->Rec->fEAGliederung_ID == 0)
        return false;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        if (int32_t(g.fRoot_ID) == int32_t(z->Rec->fEAGliederung_ID)) {
            const auto art = TEAGliederungExtArt(qklayout::LEnum(g.fExtDatenArt_ID, EIDTEAGliederungExtArt));
            if (art == eaaKoart || art == eaaKoartGld)
                return true;
        }
    return false;
}

// Completes the plain copy of the base row with the formula and the eight selection codes, so that
// the target column can be used on its own.
void TEAGldAuswDefinition::AlsSpalteEx(TEAGldAuswDefSpalte& quelle, TEAGldAuswSpalteEx& ziel)
{
    quelle.AlsSpalteEx(ziel);
    ziel.Formel = quelle.Rec->LFormel();
    const auto& a = quelle.Auswahl;
    ziel.Auswahl_KstVonCode = a[eacKstVon];
    ziel.Auswahl_KstBisCode = a[eacKstBis];
    ziel.Auswahl_KtrVonCode = a[eacKtrVon];
    ziel.Auswahl_KtrBisCode = a[eacKtrBis];
    ziel.Auswahl_PrfVonCode = a[eacPrfVon];
    ziel.Auswahl_PrfBisCode = a[eacPrfBis];
    ziel.Auswahl_KoartVonCode = a[eacKoartVon];
    ziel.Auswahl_KoartBisCode = a[eacKoartBis];
}

void TEAGldAuswDefinition::AusSpalteEx(const TEAGldAuswSpalteEx& quelle, TEAGldAuswDefSpalte& ziel)
{
    static_cast<TBaseEAGldAuswSpalteRow&>(*ziel.Rec) = static_cast<const TBaseEAGldAuswSpalteRow&>(quelle.Rec);
    ziel.Rec->SFormel(quelle.Formel);
    // The list fills Auswahl by position, so its order has to match the eac constants with which
    // AlsSpalteEx reads it.
    ziel.Auswahl = {quelle.Auswahl_KstVonCode, quelle.Auswahl_KstBisCode, quelle.Auswahl_KtrVonCode, quelle.Auswahl_KtrBisCode,
                    quelle.Auswahl_PrfVonCode, quelle.Auswahl_PrfBisCode, quelle.Auswahl_KoartVonCode, quelle.Auswahl_KoartBisCode};
}

int TEAGldAuswDefinition::CountZeilenAlive() const
{
    return int(std::count_if(fZeilen.begin(), fZeilen.end(), [](const auto& z) { return !z->Geloescht; }));
}

// Counts like GetItemAlive: deleted rows take no index, and an index outside the range gives null.
TEAGldAuswDefZeile* TEAGldAuswDefinition::GetZeileAlive(int index) const
{
    for (const auto& z : fZeilen)
        if (!z->Geloescht && index-- == 0)
            return z.get();
    return nullptr;
}

// Creates the data column on first access, with the simple period of a year and a fixed
// description. Merely asking for it therefore has an effect: from then on Save stores a column for
// this row.
TEAGldAuswDefSpalte& TEAGldAuswDefinition::ZeilenDaten(TEAGldAuswDefZeile& zeile)
{
    if (!zeile.Daten) {
        zeile.Daten = std::make_unique<TEAGldAuswDefSpalte>();
        zeile.Daten->SetMeToSimple(szrJahr, szeNicht, 1);
        zeile.Daten->Rec->SBezeichnung(QStringLiteral("Datenauswahl für Zeile"));
    }
    return *zeile.Daten;
}
