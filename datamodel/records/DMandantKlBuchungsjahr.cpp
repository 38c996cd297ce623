/*
 * Finds fiscal years by date, guards them when they change and moves opening balances from one
 * year into the next. The date search, the overlap check and the carry-forward use an index that
 * runs newest first, so Next goes back in time and Prev forward. The search is unambiguous because
 * BeforeChange refuses overlapping years. The tax getters take no data from the year object; they
 * fetch the house tax office's row through BuchungsjahrAktBJDaten. The relation getters need the
 * slots that SetupRelations hands out, so it has to run first. The class table at the end
 * publishes the getters as named properties.
 */
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"
#include "platform/WaitIndicator.h"

TBuchungsjahr* AktBuchungsJahr = nullptr;

std::function<void()> BuchungsjahrCheckNeueSammelkonten;
std::function<void(const QString&, const QStringList&)> BuchungsjahrAddAfterTransaction;
// Holds EBUpdate from program start, so the refusal in RecalcEBOneYear applies only after
// something has emptied this variable.
std::function<void(TBaseSaldoJahr&, bool, bool)> BuchungsjahrEBUpdate = EBUpdate;

namespace {

// The per-year row of the company's house tax office for the current year, or none.
std::unique_ptr<TBaseHausfinanzamtBJ> BuchungsjahrSteuerdaten()
{
    // No company record, no house tax office (ID 0) and no installed reader give the same answer
    // as a missing row, so callers need a single null test.
    if (!firmenStamm || firmenStamm->fHausfinanzamt_ID == 0 || !BuchungsjahrAktBJDaten)
        return nullptr;
    // A new row is filled on each call and nothing is kept, so a changed tax row shows at the next
    // call, and ten tax properties cost ten calls of the reader.
    auto r = std::make_unique<TBaseHausfinanzamtBJ>();
    if (!BuchungsjahrAktBJDaten(firmenStamm->fHausfinanzamt_ID, *r))
        return nullptr;
    return r;
}

// Takes one value out of the tax row through field, or gives none when there is no row. The row is
// freed when this returns, so T must be a value of its own, such as a number or a QString, and
// never a pointer into the row. With the default for none a missing row yields 0, false or an
// empty text, depending on T.
template <class T, class F>
T BuchungsjahrSteuerwert(F field, T none = T())
{
    auto r = BuchungsjahrSteuerdaten();
    return r ? T(field(*r)) : none;
}

// Shared by all year objects and -1 until SetupRelations has run, so LEinkommensart must not be
// called before that.
int BuchungsjahrEinkommensartSlot = -1;

// Lower-case mm is the month for FormatDateTime; a QDateTime format would read it as minutes.
const QString BuchungsjahrDatumsformat = QStringLiteral("dd.mm.yyyy");

} // namespace

// The tax getters reach their row through this one variable, so installing another function
// changes all of them at once.
std::function<bool(int32_t, TBaseHausfinanzamtBJ&)> BuchungsjahrAktBJDaten = HausfinanzamtAktBJDaten;

// ---------------------------------------------------------------- finding years

std::unique_ptr<TBuchungsjahr> TBuchungsjahr::CreateByDate(TDateTime Datum)
{
    // With years ending 31.12.2022, 31.12.2023 and 31.12.2024, the date 15.06.2023 leaves the last
    // two as candidates, and the search lands on 31.12.2023. That single row is enough to decide,
    // because years do not overlap.
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({9});
    // The index runs newest first: less-or-equal finds the earliest end not before the date.
    bj->SetKeyBuchungsjahr(Datum);
    bj->GetPB()->Get(11);
    // The search looks at end dates alone. If the date falls into a gap between two years, the row
    // found is the later year, which starts after the date; the test of the start turns that into
    // none.
    if (bj->GetPB()->status() == 0 && bj->LVon_Datum() <= Datum && Datum <= bj->LBis_Datum())
        return bj;
    return nullptr;
}

// The year index runs newest first, so its last row is the oldest year and one read suffices.
TDateTime TBuchungsjahr::AeltestesBuchungsjahr(bool Start)
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->SetKeyNo(1);
    bj.GetPB()->Last();
    if (bj.GetPB()->status() != 0)
        return TDateTime(NullDateTime);
    return Start ? bj.LVon_Datum() : bj.LBis_Datum();
}

// Static so that it also accepts a null year; the member overload and the published property both
// end here. A calendar year gives "01.01.2024 - 31.12.2024".
QString TBuchungsjahr::LBuchungsjahrVonBis(TBuchungsjahr* bj)
{
    if (!bj)
        return QString();
    return FormatDateTime(BuchungsjahrDatumsformat, bj->LVon_Datum()) + QStringLiteral(" - ")
        + FormatDateTime(BuchungsjahrDatumsformat, bj->LBis_Datum());
}

// Each change stamp is stored as two fields, one for the date and one for the time. The getters
// join them and the setters write both halves, so code that sets one field directly leaves a mixed
// stamp.
TDateTime TBuchungsjahr::LAenderungBew() const { return SSDateTimeToDateTime(fAenderungBewD, fAenderungBewZ); }
void TBuchungsjahr::SAenderungBew(TDateTime value) { DateTimeToSSDateTime(value, fAenderungBewD, fAenderungBewZ); }
TDateTime TBuchungsjahr::LAenderungAfA() const { return SSDateTimeToDateTime(fAenderungAfAD, fAenderungAfAZ); }
void TBuchungsjahr::SAenderungAfA(TDateTime value) { DateTimeToSSDateTime(value, fAenderungAfAD, fAenderungAfAZ); }

// ---------------------------------------------------------------- checks and hooks

// Finding the year of a date relies on every date lying in at most one year.
void TBuchungsjahr::BeforeChange()
{
    // Both checks below throw, which stops the change. They use the dates as they stand after the
    // base hook.
    TBaseBuchungsjahr::BeforeChange();
    const TDateTime von = LVon_Datum();
    const TDateTime bis = LBis_Datum();
    // Equal dates pass, so a year of a single day is allowed.
    if (von > bis)
        throw EValidationViolation(QStringLiteral("Das Buchungsjahr %1 beginnt nach seinem Ende!").arg(LBuchungsjahrVonBis()));
    // The years ending on or after this one's start, earliest end first.
    TBuchungsjahr andere;
    // A separate record does the searching, so the edited fields of this year stay untouched.
    andere.GetPB()->SetStatusFilter({4, 9});
    andere.SetKeyBuchungsjahr(von);
    // Prev moves to later end dates here. For a new year 01.01.2024 to 31.12.2024, a year ending
    // 31.12.2023 is not visited at all, while one from 01.07.2023 to 30.06.2024 is met first and
    // refused, since it starts before the new year ends.
    for (andere.GetPB()->Get(11); andere.GetPB()->status() == 0; andere.GetPB()->Prev()) {
        // When a stored year is edited, its own old row can turn up in this walk and would
        // otherwise count as an overlap with itself.
        if (andere.fID == fID)
            continue;
        if (andere.LVon_Datum() <= bis)
            throw EValidationViolation(QStringLiteral("Das Buchungsjahr %1 überschneidet sich mit dem Buchungsjahr %2!")
                                           .arg(LBuchungsjahrVonBis(), andere.LBuchungsjahrVonBis()));
        // The first other year decides. Stored years do not overlap, so those with later ends also
        // start later and cannot reach back into this one.
        break;
    }
}

void TBuchungsjahr::AfterInsert(int16_t status)
{
    TBaseBuchungsjahr::AfterInsert(status);
    // A failed insert has no follow-up work, and with fatBJEditor set the caller queues it, so
    // running on would queue the tasks twice.
    if (status != 0 || fatBJEditor)
        return;
    // Runs before anything is queued: if the check raises, none of the tasks below has been added.
    if (BuchungsjahrCheckNeueSammelkonten)
        BuchungsjahrCheckNeueSammelkonten();
    if (!BuchungsjahrAddAfterTransaction)
        return;
    // The tasks run after the commit, when this object may be gone, so they get the year's id as
    // text and not a pointer.
    const QString id = QString::number(fID);
    BuchungsjahrAddAfterTransaction(QStringLiteral("PersonenSammelEBInit"), {id});
    BuchungsjahrAddAfterTransaction(QStringLiteral("BJRECALCEB"), {id});
    BuchungsjahrAddAfterTransaction(QStringLiteral("AbgrenzungNachbuchen"), {id});
    // This task takes the year as its second argument, unlike the three above; swapping the two
    // would hand the id over in the wrong place.
    BuchungsjahrAddAfterTransaction(QStringLiteral("AfaAnlegen"), {QString(), id});
}

// The statistics characteristics go with the year, but only with a year that may go: a refused
// removal must not have taken them already.
bool TBuchungsjahr::BeforeRemove()
{
    // The two tables named here are the ones whose rows are deleted below. The test comes before
    // the transaction, so a refusal leaves nothing to undo.
    RecPruefeEntfernbar(this, {TBaseLSEMerkmal::StaticClass()->GetTable(), TBaseLSEMerkmalDyn::StaticClass()->GetTable()});
    // Both deletions and the base hook share one transaction, so an exception in any of them
    // cannot leave just one of the two tables emptied.
    BeginTransaction();
    try {
        RecRemoveAll(LLSEMerkmal());
        RecRemoveAll(LLSEMerkmalDyn());
        const bool weiter = TMandantBase::BeforeRemove();
        EndTransaction();
        return weiter;
    } catch (...) {
        // Undo first, then pass the exception on unchanged, so the caller still learns why the
        // year could not be removed.
        AbortTransaction();
        throw;
    }
}

// Looks up the year before BJ_ID and hands each of its year balances to BuchungsjahrEBUpdate. For
// the id of 2024 it is thus the balances of 2023 that are read. Called outside a transaction, a
// failure rolls back the current balance alone; those already carried forward stay, and the
// exception ends the run.
void TBuchungsjahr::RecalcEBOneYear(int32_t BJ_ID)
{
    WaitIndicator().Start();
    WaitIndicator().Init(-1, -1, QStringLiteral("EB-Vortrag..."));
    TBaseBuchungsjahr jahr;
    jahr.SetKeyID(BJ_ID);
    // This read by id serves to learn the end date, which is the key for the next read.
    jahr.GetPB()->Curr();
    // Next follows the index of the last read. Without this second read by date it would go to the
    // neighbour by id, which need not be the neighbour in time.
    jahr.SetKeyBuchungsjahr(jahr.LBis_Datum());
    jahr.GetPB()->Curr();
    // Set just for the step below: having no older neighbour is normal for the oldest year, and
    // the method then returns without carrying anything.
    jahr.GetPB()->SetStatusFilter({9});
    // The index runs newest first, so the next row is the year before.
    jahr.GetPB()->Next();
    if (jahr.GetPB()->status() != 0)
        return;
    const int32_t vorjahr = jahr.fID;
    TBaseSaldoJahr saldo;
    saldo.GetPB()->SetStatusFilter({9});
    // Zeros in the remaining key parts place the start ahead of the year's balances, whatever
    // their own values are.
    saldo.SetKeyNach_Jahr(vorjahr, 0, 0);
    int64_t anzahl = 0;
    // The index goes on into other years, so the year is compared on each round. The test for an
    // installed function sits inside the loop, which means a year without balances passes even
    // when there is none.
    for (saldo.GetPB()->Get(9); saldo.GetPB()->status() == 0 && saldo.fBuchungsjahr_ID == vorjahr; saldo.GetPB()->Next()) {
        // Without the carry-forward the run would only pretend to have done its work.
        if (!BuchungsjahrEBUpdate)
            throw Exception(QStringLiteral("Der EB-Vortrag ist in diesem Programm nicht verfügbar."));
        WaitIndicator().Info(++anzahl, QStringLiteral("..."));
        BeginTransaction();
        try {
            BuchungsjahrEBUpdate(saldo, true, false);
        } catch (...) {
            AbortTransaction();
            throw;
        }
        EndTransaction();
    }
}

// ---------------------------------------------------------------- tax-office values

int32_t TBuchungsjahr::LEinkommensart_Nr()
{
    return BuchungsjahrSteuerwert<int32_t>([](TBaseHausfinanzamtBJ& r) { return int32_t(r.LEinkommensart_Nr()); });
}

// Fetches just the id from the tax row and resolves it in a slot of this object, because the row
// itself is gone by then. The fallback is -1, the value SAfaModus also stores for no choice, and
// not the usual 0.
TDDEnum* TBuchungsjahr::LEinkommensart()
{
    const int32_t stored = BuchungsjahrSteuerwert<int32_t>([](TBaseHausfinanzamtBJ& r) { return r.fEinkommensart_ID; }, -1);
    return RecEnumRel(this, BuchungsjahrEinkommensartSlot, stored);
}

QString TBuchungsjahr::LBranchenkennzahl()
{
    return BuchungsjahrSteuerwert<QString>([](TBaseHausfinanzamtBJ& r) { return r.LBranchenkennzahl(); });
}

// Name is used twice, for the getter L##Name and for the field f##Name of the tax row, so both
// must carry the same name. Type also picks the answer without a row: 0 for Currency, false for
// bool.
#define BUCHUNGSJAHR_STEUERWERT(Type, Name)                                                             \
    Type TBuchungsjahr::L##Name()                                                                       \
    {                                                                                                   \
        return BuchungsjahrSteuerwert<Type>([](TBaseHausfinanzamtBJ& r) { return Type(r.f##Name); }); \
    }
BUCHUNGSJAHR_STEUERWERT(bool, Mischbetrieb)
BUCHUNGSJAHR_STEUERWERT(bool, WechselGewErmittlung)
BUCHUNGSJAHR_STEUERWERT(bool, BetriebVeraeussert)
BUCHUNGSJAHR_STEUERWERT(bool, Gebaeudebeguenstig)
BUCHUNGSJAHR_STEUERWERT(bool, EntlastungDoppelBest)
BUCHUNGSJAHR_STEUERWERT(bool, Umgruendung)
BUCHUNGSJAHR_STEUERWERT(bool, Fortfuehrungsoption)
BUCHUNGSJAHR_STEUERWERT(bool, Aufschuboption)
BUCHUNGSJAHR_STEUERWERT(bool, Kammerumlagepflicht)
BUCHUNGSJAHR_STEUERWERT(Currency, Uebergangsgewinn)
BUCHUNGSJAHR_STEUERWERT(Currency, Veraesserungsgewinn)
BUCHUNGSJAHR_STEUERWERT(Currency, Auslandsgewinn)
BUCHUNGSJAHR_STEUERWERT(Currency, Vorauszahlung)
BUCHUNGSJAHR_STEUERWERT(Currency, KammerumlageSumme)
#undef BUCHUNGSJAHR_STEUERWERT

// ---------------------------------------------------------------- relations

namespace {
// The extra slots of the range relations (the layout has one slot per relation).
int rBJEAOPBewegungen_Datum = -1;
// This slot and the next two serve the same record class under different indexes. Each needs its
// own, or one relation would replace the row another is still using.
int rBJEAOPBewegungen_Wareneingangsbuch = -1;
int rBJEAOPBewegungen_Wareneingangsbuch_Warengruppe = -1;
int rBJEAOPBewegungen_Wareneingangsbuch_Nummer = -1;
// Separate from rBuchungsjahrAfaBuchungen, which serves the same class through a key setter
// instead of a named index.
int rBJAfaBuchungen_Buchungsjahr = -1;
int rBJJournale_Bearbeitungs_Journal = -1;
int rBJJournale_Journalart_Belegart_ID_ID = -1;
int rBJJournale_Journalart_Belegart_ID_Belegnummer_Alt_ID = -1;
int rBJJournale_Exportdatum_Exportzeit_ID = -1;
int rBJLSEMerkmal_Merkmal = -1;
int rBJLSEMerkmalDyn_Merkmal = -1;
int rBJLSEMerkmalDyn_Sachkonto_ID_ID = -1;
// Belongs to the index Nach_Jahr, whose key RecalcEBOneYear also uses to read a year's balances.
int rBJSalden_Jahre_Nach_Jahr = -1;
int rBJSaldoCacheUmbuchung_Monat = -1;
int rBJSaldoCacheUmbuchung_Konto = -1;
} // namespace

// The base class registers the layout's own relations first; the slots used only here are added
// after them.
void TBuchungsjahr::SetupRelations()
{
    TBaseBuchungsjahr::SetupRelations();
    BuchungsjahrEinkommensartSlot = AddRelation();
    // Each variable receives its own number. A new range relation needs a variable and an entry in
    // this list; left out, its slot stays -1 and its getter would work with an invalid slot.
    for (int* slot : {&rBJEAOPBewegungen_Datum, &rBJEAOPBewegungen_Wareneingangsbuch,
                      &rBJEAOPBewegungen_Wareneingangsbuch_Warengruppe, &rBJEAOPBewegungen_Wareneingangsbuch_Nummer,
                      &rBJAfaBuchungen_Buchungsjahr, &rBJJournale_Bearbeitungs_Journal, &rBJJournale_Journalart_Belegart_ID_ID,
                      &rBJJournale_Journalart_Belegart_ID_Belegnummer_Alt_ID, &rBJJournale_Exportdatum_Exportzeit_ID,
                      &rBJLSEMerkmal_Merkmal, &rBJLSEMerkmalDyn_Merkmal, &rBJLSEMerkmalDyn_Sachkonto_ID_ID,
                      &rBJSalden_Jahre_Nach_Jahr, &rBJSaldoCacheUmbuchung_Monat, &rBJSaldoCacheUmbuchung_Konto})
        *slot = AddRelation();
}

TDDEnum* TBuchungsjahr::LAfaModus() { return RecEnumRel(this, rBuchungsjahrAfaModus, fAfaModus_ID); }
// No mode is stored as -1, not 0.
void TBuchungsjahr::SAfaModus(TDDEnum* value) { fAfaModus_ID = value ? value->d.Id : -1; }

// Builds a getter for the rows of Class that point to this year. SetKey names the key that holds
// the year's id, and Slot must be the one the layout reserves for that relation.
#define BUCHUNGSJAHR_TO_MANY(Rel, Slot, Class, SetKey)                                 \
    Class* TBuchungsjahr::L##Rel() { return RecToMany<Class>(this, Slot, fID, &Class::SetKey); }
// Anlagegueter is the exception in this list: it is tied through SetKeyRUmbuchungsjahr, the others
// through SetKeyRBuchungsjahr.
BUCHUNGSJAHR_TO_MANY(MBenutzer, rBuchungsjahrMBenutzer, TBaseMBenutzer, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(Anlagegueter, rBuchungsjahrAnlagegueter, TBaseAnlagegut, SetKeyRUmbuchungsjahr)
BUCHUNGSJAHR_TO_MANY(Anlagegut_Bewegungen, rBuchungsjahrAnlagegut_Bewegungen, TBaseAnlagegutBeweg, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(EAOPHeader, rBuchungsjahrEAOPHeader, TBaseEAOPHeader, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(EAOPBewegungen, rBuchungsjahrEAOPBewegungen, TBaseEAOPBewegung, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(AfaBuchungen, rBuchungsjahrAfaBuchungen, TBaseAfaBuchung, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(HausfinanzamterBJ, rBuchungsjahrHausfinanzamterBJ, TBaseHausfinanzamtBJ, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(Journale, rBuchungsjahrJournale, TBaseJournalHeader, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(LSEMerkmal, rBuchungsjahrLSEMerkmal, TBaseLSEMerkmal, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(LSEMerkmalDyn, rBuchungsjahrLSEMerkmalDyn, TBaseLSEMerkmalDyn, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(Salden_Jahre, rBuchungsjahrSalden_Jahre, TBaseSaldoJahr, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(SaldoCache_Buchungsjahr, rBuchungsjahrSaldoCache_Buchungsjahr, TBaseSaldoCache, SetKeyRBuchungsjahr)
BUCHUNGSJAHR_TO_MANY(SaldoCacheUmbuchung_Buchungsjahr, rBuchungsjahrSaldoCacheUmbuchung_Buchungsjahr,
                     TBaseSaldoCacheUmbuchung, SetKeyRBuchungsjahr)
#undef BUCHUNGSJAHR_TO_MANY

#define BUCHUNGSJAHR_RANGE(Rel, Slot, Class, Index) \
    Class* TBuchungsjahr::L##Rel() { return RecRange<Class>(this, Slot, fID, QStringLiteral(Index)); }
BUCHUNGSJAHR_RANGE(EAOPBewegungen_Datum, rBJEAOPBewegungen_Datum, TBaseEAOPBewegung, "Datum")
BUCHUNGSJAHR_RANGE(EAOPBewegungen_Wareneingangsbuch, rBJEAOPBewegungen_Wareneingangsbuch, TBaseEAOPBewegung, "Wareneingangsbuch")
BUCHUNGSJAHR_RANGE(EAOPBewegungen_Wareneingangsbuch_Warengruppe, rBJEAOPBewegungen_Wareneingangsbuch_Warengruppe,
                   TBaseEAOPBewegung, "Wareneingangsbuch_Warengruppe")
BUCHUNGSJAHR_RANGE(EAOPBewegungen_Wareneingangsbuch_Nummer, rBJEAOPBewegungen_Wareneingangsbuch_Nummer, TBaseEAOPBewegung,
                   "Wareneingangsbuch_Nummer")
BUCHUNGSJAHR_RANGE(AfaBuchungen_Buchungsjahr, rBJAfaBuchungen_Buchungsjahr, TBaseAfaBuchung, "Buchungsjahr")
BUCHUNGSJAHR_RANGE(Journale_Bearbeitungs_Journal, rBJJournale_Bearbeitungs_Journal, TBaseJournalHeader, "Bearbeitungs_Journal")
BUCHUNGSJAHR_RANGE(Journale_Journalart_Belegart_ID_ID, rBJJournale_Journalart_Belegart_ID_ID, TBaseJournalHeader,
                   "BuchungsjahrIDJournalartBelegartIDID")
BUCHUNGSJAHR_RANGE(Journale_Journalart_Belegart_ID_Belegnummer_Alt_ID, rBJJournale_Journalart_Belegart_ID_Belegnummer_Alt_ID,
                   TBaseJournalHeader, "BuchungsjahrIDJournalartBelegartIDBelegnummerAltID")
BUCHUNGSJAHR_RANGE(Journale_Exportdatum_Exportzeit_ID, rBJJournale_Exportdatum_Exportzeit_ID, TBaseJournalHeader,
                   "BuchungsjahrIDExportdatumExportzeitID")
BUCHUNGSJAHR_RANGE(LSEMerkmal_Merkmal, rBJLSEMerkmal_Merkmal, TBaseLSEMerkmal, "Merkmal")
BUCHUNGSJAHR_RANGE(LSEMerkmalDyn_Merkmal, rBJLSEMerkmalDyn_Merkmal, TBaseLSEMerkmalDyn, "Merkmal")
BUCHUNGSJAHR_RANGE(LSEMerkmalDyn_Sachkonto_ID_ID, rBJLSEMerkmalDyn_Sachkonto_ID_ID, TBaseLSEMerkmalDyn,
                   "BuchungsjahrIDSachkontoIDID")
BUCHUNGSJAHR_RANGE(Salden_Jahre_Nach_Jahr, rBJSalden_Jahre_Nach_Jahr, TBaseSaldoJahr, "Nach_Jahr")
BUCHUNGSJAHR_RANGE(SaldoCacheUmbuchung_Buchungsjahr_Monat, rBJSaldoCacheUmbuchung_Monat, TBaseSaldoCacheUmbuchung, "Monat")
BUCHUNGSJAHR_RANGE(SaldoCacheUmbuchung_Buchungsjahr_Konto, rBJSaldoCacheUmbuchung_Konto, TBaseSaldoCacheUmbuchung, "Konto")
#undef BUCHUNGSJAHR_RANGE

// ---------------------------------------------------------------- pseudo-properties

#define BJ_OBJ(Name, Class) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(TBuchungsjahr, L##Name), nullptr)
#define BJ_VAL(Name, Kind, Get) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(Kind), Get(TBuchungsjahr, L##Name), nullptr)

QK_DEFINE_CLASS_EX(TBuchungsjahr, "DMandantKl", [](auto& m) {
    // Of the object properties here, this is the one with a setter; BJ_OBJ passes nullptr and
    // makes the rest read-only.
    m.AddProp(QStringLiteral("AfaModus"), TDDEnum::StaticClass()->ClassInfo(), QK_GETOBJ(TBuchungsjahr, LAfaModus),
              QK_SETOBJ(TBuchungsjahr, TDDEnum, SAfaModus));
    // BJ_OBJ makes the property name and the getter from the same word, so renaming a getter here
    // also renames the property for code that looks it up by name.
    BJ_OBJ(MBenutzer, TBaseMBenutzer);
    BJ_OBJ(Anlagegueter, TBaseAnlagegut);
    BJ_OBJ(Anlagegut_Bewegungen, TBaseAnlagegutBeweg);
    BJ_OBJ(EAOPHeader, TBaseEAOPHeader);
    BJ_OBJ(EAOPBewegungen, TBaseEAOPBewegung);
    BJ_OBJ(EAOPBewegungen_Datum, TBaseEAOPBewegung);
    BJ_OBJ(EAOPBewegungen_Wareneingangsbuch, TBaseEAOPBewegung);
    BJ_OBJ(EAOPBewegungen_Wareneingangsbuch_Warengruppe, TBaseEAOPBewegung);
    BJ_OBJ(EAOPBewegungen_Wareneingangsbuch_Nummer, TBaseEAOPBewegung);
    BJ_OBJ(AfaBuchungen, TBaseAfaBuchung);
    BJ_OBJ(AfaBuchungen_Buchungsjahr, TBaseAfaBuchung);
    BJ_OBJ(HausfinanzamterBJ, TBaseHausfinanzamtBJ);
    BJ_OBJ(Journale, TBaseJournalHeader);
    BJ_OBJ(Journale_Bearbeitungs_Journal, TBaseJournalHeader);
    BJ_OBJ(Journale_Journalart_Belegart_ID_ID, TBaseJournalHeader);
    BJ_OBJ(Journale_Journalart_Belegart_ID_Belegnummer_Alt_ID, TBaseJournalHeader);
    BJ_OBJ(Journale_Exportdatum_Exportzeit_ID, TBaseJournalHeader);
    BJ_OBJ(LSEMerkmal, TBaseLSEMerkmal);
    BJ_OBJ(LSEMerkmal_Merkmal, TBaseLSEMerkmal);
    BJ_OBJ(LSEMerkmalDyn, TBaseLSEMerkmalDyn);
    BJ_OBJ(LSEMerkmalDyn_Merkmal, TBaseLSEMerkmalDyn);
    BJ_OBJ(LSEMerkmalDyn_Sachkonto_ID_ID, TBaseLSEMerkmalDyn);
    BJ_OBJ(Salden_Jahre, TBaseSaldoJahr);
    BJ_OBJ(Salden_Jahre_Nach_Jahr, TBaseSaldoJahr);
    BJ_OBJ(SaldoCache_Buchungsjahr, TBaseSaldoCache);
    BJ_OBJ(SaldoCacheUmbuchung_Buchungsjahr, TBaseSaldoCacheUmbuchung);
    BJ_OBJ(SaldoCacheUmbuchung_Buchungsjahr_Monat, TBaseSaldoCacheUmbuchung);
    BJ_OBJ(SaldoCacheUmbuchung_Buchungsjahr_Konto, TBaseSaldoCacheUmbuchung);
    // Written out by hand to call the static overload explicitly, since the name stands for two
    // functions.
    m.AddProp(QStringLiteral("BuchungsjahrVonBis"), GetTypeInfoPP(tikString),
              [](void* i, const TPropInfo&, TPropData& o) { o.Str = TBuchungsjahr::LBuchungsjahrVonBis(qk_rtti::cast<TBuchungsjahr>(i)); },
              nullptr);
    m.AddProp(QStringLiteral("AenderungAfA"), GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TBuchungsjahr, LAenderungAfA),
              QK_SETFLOAT(TBuchungsjahr, SAenderungAfA));
    m.AddProp(QStringLiteral("AenderungBew"), GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TBuchungsjahr, LAenderungBew),
              QK_SETFLOAT(TBuchungsjahr, SAenderungBew));
    // These values belong to the current fiscal year, so a list of several years shows the same
    // figures in each row.
    BJ_VAL(Einkommensart_Nr, tikInteger, QK_GETORD);
    BJ_VAL(Branchenkennzahl, tikString, QK_GETSTR);
    BJ_VAL(Mischbetrieb, tikBoolean, QK_GETORD);
    BJ_VAL(WechselGewErmittlung, tikBoolean, QK_GETORD);
    BJ_VAL(BetriebVeraeussert, tikBoolean, QK_GETORD);
    BJ_VAL(Gebaeudebeguenstig, tikBoolean, QK_GETORD);
    BJ_VAL(EntlastungDoppelBest, tikBoolean, QK_GETORD);
    BJ_VAL(Umgruendung, tikBoolean, QK_GETORD);
    BJ_VAL(Fortfuehrungsoption, tikBoolean, QK_GETORD);
    BJ_VAL(Aufschuboption, tikBoolean, QK_GETORD);
    BJ_VAL(Kammerumlagepflicht, tikBoolean, QK_GETORD);
    // The kind, the accessor macro and the getter's return type have to agree; amounts go through
    // QK_GETCURR, not through the ordinal accessor used for the flags above.
    BJ_VAL(Uebergangsgewinn, tikCurrency, QK_GETCURR);
    BJ_VAL(Veraesserungsgewinn, tikCurrency, QK_GETCURR);
    BJ_VAL(Auslandsgewinn, tikCurrency, QK_GETCURR);
    BJ_VAL(Vorauszahlung, tikCurrency, QK_GETCURR);
    BJ_VAL(KammerumlageSumme, tikCurrency, QK_GETCURR);
    BJ_OBJ(Einkommensart, TDDEnum);
    // Writable, so that code working with property names can also switch off the follow-up work;
    // it must do so before the insert, because AfterInsert reads the flag.
    m.AddProp(QStringLiteral("atBJEditor"), GetTypeInfoPP(tikBoolean), QK_GETORD(TBuchungsjahr, LatBJEditor),
              QK_SETORD(TBuchungsjahr, SatBJEditor));
})
#undef BJ_OBJ
#undef BJ_VAL
