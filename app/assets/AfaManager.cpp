/*
 * Keeps a fixed asset and everything below it in memory and moves that tree between database and
 * objects: depreciation categories, their fiscal years, disposals, subsidies, hidden reserves and
 * cost rows. SetAnlagegut loads top down through loadAnlagegut, loadSubData and LadeBewegungen,
 * and pulls in the transfer chain of predecessors and successors as well as the additional
 * investments. DataMode and isSaved tell what is stored, new or to be removed; WriteToDB walks the
 * same tree in one transaction and then takes the written state as the basis for the next
 * comparison. Opening values and recomputation hang on the order of the years in a category. The
 * functions at the end run over the stored assets one after another as background tasks.
 */
#include "app/assets/AfaManager.h"
#include "app/assets/AfaIntern.h"
#include "app/assets/AfaBuchen.h"

#include "app/services/HBBase.h"

#include "datamodel/core/DMandantBaseRec.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <limits>

using namespace afaintern;

namespace {
// A count and not a flag, so that releases can nest: with two objects alive, ending the inner one
// leaves 1 and the closing date stays hidden until the outer one ends too.
int abschlussFreigaben = 0;
} // namespace

// While an object of this type lives, AfaAbschlussDatum reports no closing date, and the checks
// built on it let changes to closed years through. The destructor takes the release back, also
// when an exception leaves the scope.
TAfaAbschlussFreigabe::TAfaAbschlussFreigabe() { ++abschlussFreigaben; }
TAfaAbschlussFreigabe::~TAfaAbschlussFreigabe() { --abschlussFreigaben; }

// An empty date stands for "no closing date". The callers here test for it before they compare,
// because the comparison itself would treat the empty value like a real date.
TDateTime AfaAbschlussDatum()
{
    if (abschlussFreigaben > 0 || !MandantDivEinstellung)
        return TDateTime();
    return MandantDivEinstellung->LAFA_AbschlussDatum();
}

// The static inside the function is built on the first call, so a hook can be set from another
// unit's start-up code without depending on the order of static initialisation. A hook that is not
// set means that step of the locking is left out: sperren, entsperren and loadAnlagegut test
// theirs before calling it.
TAfaSperrHooks& AfaSperrHooks()
{
    static TAfaSperrHooks h;
    return h;
}

// ---------------------------------------------------------------- attribute values

namespace {

// The attribute values rec holds in memory, or none when they were never touched.
TMerkmale* beruehrteMerkmale(TRecord& rec)
{
    // Null also covers a record that is not a TMandantBase and a program run without
    // mandantMerkmale, so callers need a single test.
    auto* b = dynamic_cast<TMandantBase*>(&rec);
    return b && mandantMerkmale && b->LMerkmalAnzahl() > 0 ? b->LMerkmale() : nullptr;
}

// Uses mandantMerkmale without testing it: call this only after beruehrteMerkmale has returned
// something for the record, as the two callers below do.
std::vector<const IMerkmalBeschreibung*> merkmalBeschreibungen(TRecord& rec)
{
    return mandantMerkmale->Beschreibungen(mandantMerkmale->MBTabellenname(&rec));
}

} // namespace

// Copies value by value under the ID of the attribute's description. When the source was never
// touched, the target keeps what it has; it is not emptied. A record copied onto itself returns at
// once.
void AfaMerkmaleMitnehmen(TRecord& ziel, TRecord& quelle)
{
    TMerkmale* q = beruehrteMerkmale(quelle);
    auto* z = dynamic_cast<TMandantBase*>(&ziel);
    if (!q || !z || &ziel == &quelle)
        return;
    for (const IMerkmalBeschreibung* b : merkmalBeschreibungen(quelle))
        z->LMerkmale()->SMerkmalwert(b->ID(), q->LMerkmalwert(b->ID()));
}

// The comparison is one-sided: rec decides. If its values were never touched, the two count as
// equal whatever vergleich holds, because then nothing can have been changed on rec. The first
// differing value ends the loop.
bool AfaMerkmaleGleich(TRecord& rec, TRecord& vergleich)
{
    TMerkmale* r = beruehrteMerkmale(rec);
    auto* v = dynamic_cast<TMandantBase*>(&vergleich);
    if (!r || !v)
        return true;
    for (const IMerkmalBeschreibung* b : merkmalBeschreibungen(rec))
        if (r->LMerkmalwert(b->ID()) != v->LMerkmale()->LMerkmalwert(b->ID()))
            return false;
    return true;
}

void AfaMerkmaleSpeichern(TRecord& rec)
{
    if (TMerkmale* r = beruehrteMerkmale(rec))
        r->Save();
}

// ---------------------------------------------------------------- sub-records

template <class R>
void TAfaSatzMgr<R>::setzeRecord(const R* value)
{
    kopiereIn(fRecord, value);
}

// The order of the tests matters: a row marked for removal is reported as removed even when its
// data equals the loaded state. The record and its attribute values must both match for
// alUnchanged; otherwise DataMode separates a new row from a changed one.
template <class R>
TAfterLoadState TAfaSatzMgr<R>::AfterLoadState()
{
    if (DataMode == dmRemove)
        return alRemoved;
    if (DataMode == dmNothing)
        return alUninteresting;
    // A row that was never loaded is compared with an empty record, so a new row nobody has filled
    // in yet still counts as unchanged.
    if (!fAfterLoad)
        fAfterLoad = kopie<R>(nullptr);
    if (fRecord && fAfterLoad->Equals(fRecord.get()) && AfaMerkmaleGleich(*fRecord, *fAfterLoad))
        return alUnchanged;
    return DataMode == dmInsert ? alNewAndChanged : alChanged;
}

// stSaveIsSaved and stRestoreIsSaved belong together: WriteToDB changes DataMode while it writes,
// and after a rollback the old mode has to come back or a row that was never stored would be
// updated instead of inserted. stAfterLoad makes the current record the basis for AfterLoadState.
template <class R>
void TAfaSatzMgr<R>::DoStateAction(TAfaStateStep step)
{
    switch (step) {
    case stSaveIsSaved: fOldDataMode = DataMode; break;
    case stRestoreIsSaved: DataMode = fOldDataMode; break;
    case stAfterLoad: kopiereIn(fAfterLoad, fRecord.get()); break;
    case stMakeModel:
        // A copy used as a model has no stored rows of its own, so stored rows turn into rows to
        // insert. Rows marked for removal keep their mode.
        if (DataMode == dmUpdate)
            DataMode = dmInsert;
        if (fRecord) {
            fRecord->ClearAutoIncs();
            elternLoesen(*fRecord);
        }
        break;
    case stReleaseRecords:
        if (fRecord) {
            fRecord->ClearRelations();
            fRecord->FreePrivatePB();
        }
        break;
    }
}

template <class R>
void TAfaSatzMgr<R>::Delete()
{
    // A row waiting for its insert has nothing in the database to delete, and a row without an ID
    // cannot be named there. The manager itself stays in its list; the caller erases it.
    if (fRecord && fRecord->fID != 0 && (DataMode == dmUpdate || DataMode == dmRemove))
        entferne<R>(fRecord->fID);
}

// Collects the messages through fehler and returns false at the end instead of stopping with an
// exception, so the user sees the problems of several rows at once. Rows in mode dmNothing are not
// judged.
template <class R>
bool TAfaUnterMgr<R>::AfaValidate()
{
    R* r = this->fRecord.get();
    if (!r || this->DataMode == dmNothing)
        return true;
    bool ok = true;
    const QString x = r->IdText();
    const TDateTime abschluss = AfaAbschlussDatum();
    // Without a loaded state there is nothing to compare with, and the row counts as changed.
    const bool geaendert = !this->fAfterLoad || !this->fAfterLoad->Equals(r);
    if constexpr (std::is_same_v<R, TStilleRuecklage>) {
        // Hidden reserves have no date: a closed register locks them.
        if (fOwner->Locked()) {
            if (this->DataMode == dmInsert)
                fehler(x + QStringLiteral(" kann aufgrund des Bilanzabschlusses nicht angelegt werden!")), ok = false;
            else if (this->DataMode == dmUpdate && geaendert)
                fehler(x + QStringLiteral(" kann aufgrund des Bilanzabschlusses nicht geändert werden!")), ok = false;
            else if (this->DataMode == dmRemove)
                fehler(x + QStringLiteral(" kann aufgrund des Bilanzabschlusses nicht gelöscht werden!")), ok = false;
        }
        return ok;
    } else {
        // A subsidy counts from the start of its fiscal year, not from its own day. With a closing
        // date of 30.06.2022 and calendar years, a subsidy of 15.09.2022 is judged as 01.01.2022
        // and is therefore locked, while a disposal of the same day is still open.
        const bool subvention = std::is_same_v<R, TSubvention>;
        TAfaManager* a = fOwner->Owner();
        auto datum = [&](TDateTime d) { return subvention ? a->SubventDatum(d) : d; };
        const TDateTime neu = datum(r->LDatum());
        const TDateTime alt = this->fAfterLoad ? datum(this->fAfterLoad->LDatum()) : neu;
        // The closing day itself belongs to the closed time. With a closing date of 31.12.2022 a
        // new row of 31.12.2022 is refused and one of 01.01.2023 accepted. Moving a row from
        // 10.02.2023 back to 20.12.2022 is refused by its old and new date together; a row that
        // already lies in 2022 may not be changed at all, not even by moving it forward into the
        // open year.
        if (abschluss != TDateTime()) {
            if (this->DataMode == dmInsert && neu <= abschluss) {
                fehler(x + QStringLiteral(" kann nicht vor dem Bilanzabschlussdatum angelegt werden!"));
                ok = false;
            } else if (this->DataMode == dmRemove && alt <= abschluss) {
                fehler(x + QStringLiteral(" ist vor dem Bilanzabschlussdatum und darf nicht gelöscht werden!"));
                ok = false;
            } else if (this->DataMode == dmUpdate) {
                if (alt > abschluss && neu <= abschluss) {
                    fehler(x + QStringLiteral(" darf nicht vor das Bilanzabschlussdatum verschoben werden!"));
                    ok = false;
                } else if (alt <= abschluss && geaendert) {
                    fehler(x + QStringLiteral(" ist vor dem Bilanzabschlussdatum darf nicht geändert werden!"));
                    ok = false;
                }
            }
        }
        if constexpr (std::is_same_v<R, TTeilwertAbgang>) {
            // The tests from here on need ok to be still true, so a row already refused for the
            // closing date does not get a second message. A disposal on the acquisition day itself
            // is accepted.
            if (ok && this->Live() && a->Anlagegut()->LAnschaffungsdatum() > r->LDatum()) {
                fehler(x + QStringLiteral(" kann nicht vor dem Anschaffungsdatum sein!"));
                ok = false;
            }
            // A disposal against the sign of the asset's value would add to it instead.
            const Currency betrag(r->fBetrag_2), wert(fOwner->AnlagegutKategorie()->fAnschaffungswert_2);
            // For an asset worth 1000 a disposal of -200 is refused, for one worth -1000 a
            // disposal of 200. An amount of zero has no sign and passes.
            if (ok && this->Live() && betrag != Currency() && (betrag < Currency()) != (wert < Currency())) {
                fehler(x + (wert < Currency() ? QStringLiteral(" darf keinen positiven Betrag haben!")
                                              : QStringLiteral(" darf keinen negativen Betrag haben!")));
                ok = false;
            }
            // A partial disposal that takes the whole value should have been entered as a total one.
            if (Currency(r->fBetrag_2) != Currency() && !r->fTotalabgang && fOwner->AnlagewertAm(r->LDatum()).second == Currency())
                warnung(QStringLiteral("Achtung! Durch den Teilwertabgang ") + QString::number(r->fCode) + QStringLiteral(" zum ")
                        + r->LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" wird der Anlagewert von ")
                        + a->Anlagegut()->IdText() + QStringLiteral(": 0,00!"));
        }
        return ok;
    }
}

// Throws at the first clash. ausser is the manager being edited, so that a row may keep its own
// code; a row marked for removal does not count, which frees its code for a new one.
template <class R>
void TAfaUnterMgr<R>::CheckNewCode(TAfaAnlagegutKategMgr& k, const TAfaUnterMgr* ausser, int32_t code)
{
    // The message comes in as a function, so the text is put together only when a clash is found.
    // The same loop serves the three lists, whose managers differ in type.
    auto pruefe = [&](auto& liste, auto text) {
        for (auto& o : liste)
            if (o.get() != ausser && o->Live() && o->Record()->fCode == code)
                throw EValidationViolation(text());
    };
    const QString c = QString::number(code);
    if constexpr (std::is_same_v<R, TTeilwertAbgang>)
        pruefe(k.TeilwertabgangListe(), [&] { return QStringLiteral("Teilwertabgang mit Code ") + c + QStringLiteral(" bereits vorhanden!"); });
    else if constexpr (std::is_same_v<R, TSubvention>)
        pruefe(k.SubventionListe(), [&] {
            return QStringLiteral("Subvention mit Code ") + c + QStringLiteral(" bereits vorhanden! (")
                 + (k.AFA_Kategorie() ? k.AFA_Kategorie()->LBezeichnung().trimmed() : QString()) + QStringLiteral(")");
        });
    else
        pruefe(k.StilleRueckListe(), [&] { return QStringLiteral("Stille-Rücklage mit Code ") + c + QStringLiteral(" bereits vorhanden!"); });
}

// Keeps the rule that a total disposal is the last one in its category. It compares against the
// other live disposals of the same category and throws at the first conflict.
template <class R>
void TAfaUnterMgr<R>::CheckOthers() const
    requires std::is_same_v<R, TTeilwertAbgang>
{
    // clang 14 compiles a constrained member in the explicit instantiations of the other kinds too.
    if constexpr (std::is_same_v<R, TTeilwertAbgang>) {
        const TTeilwertAbgang& r = *this->Record();
        for (auto& o : fOwner->TeilwertabgangListe()) {
            if (o.get() == this || !o->Live())
                continue;
            const TTeilwertAbgang& a = *o->Record();
            // With a total disposal on 30.06.2023, another total one is refused whatever its date;
            // a partial one is refused on 30.06.2023 or later and accepted up to 29.06.2023.
            if (a.fTotalabgang && (r.fTotalabgang || !(r.LDatum() < a.LDatum())))
                throw EValidationViolation(QStringLiteral("Es ist bereits ein Totalabgang vorhanden!"));
            // The opposite direction: a new total disposal on 30.06.2023 is refused when a partial
            // one exists on 01.07.2023. A partial one on the same day does not stand in its way.
            if (r.fTotalabgang && a.LDatum() > r.LDatum())
                throw EValidationViolation(QStringLiteral("Es gibt bereits einen Teilwertabgang nach dem ")
                                           + r.LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("!"));
        }
    }
}

template <class R>
void TAfaUnterMgr<R>::WriteToDB()
{
    // Rows marked for removal are not handled here: the category's WriteToDB deletes them and
    // takes them out of the list.
    if (!this->fRecord || !this->Live())
        return;
    TAnlagegutKateg* k = fOwner->AnlagegutKategorie();
    // The link is set at write time and not when the row is created, because a new category gets
    // its ID only from its own insert, which comes just before in
    // TAfaAnlagegutKategMgr::WriteToDB.
    this->fRecord->fAnlagegut_Kateg_ID = k->fID;
    // Disposals and subsidies also carry the category and the asset's number directly; a hidden
    // reserve gets the link to its category record alone.
    if constexpr (!std::is_same_v<R, TStilleRuecklage>) {
        this->fRecord->fAFA_Kategorie_ID = k->fAFA_Kategorie_ID;
        // An additional investment carries a provisional number while its chain is written.
        TAfaManager* a = fOwner->Owner();
        // OrigAnlagegut_UID is non-zero only while IntWriteToDB holds a provisional number in the
        // asset. Taking the original here keeps the provisional one out of the stored disposals
        // and subsidies.
        this->fRecord->fAnlagegut_UID = a->OrigAnlagegut_UID != 0 ? a->OrigAnlagegut_UID : a->Anlagegut()->fAnlagegut_UID;
    }
    if (this->DataMode == dmInsert) {
        einfuegen(*this->fRecord);
        // From now on the row exists, so a second write updates it instead of inserting it again.
        // If the transaction around it fails, stRestoreIsSaved brings dmInsert back.
        this->DataMode = dmUpdate;
    } else {
        aktualisiere(*this->fRecord);
    }
}

template <class R>
QString TAfaUnterMgr<R>::KnotenText() const
{
    R* r = this->fRecord.get();
    const QString name = r ? r->LBezeichnung().trimmed() : QString();
    if constexpr (std::is_same_v<R, TTeilwertAbgang>)
        return QStringLiteral("AB: ") + name + QStringLiteral(" (")
               + (r ? r->LDatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString()) + u')';
    else if constexpr (std::is_same_v<R, TSubvention>)
        return QStringLiteral("SUB: ") + name;
    else
        return QStringLiteral("ST: ") + name;
}

// The template bodies stand in this source file, so other units can link only against the kinds
// listed here. A new kind of row needs its own line. Cost rows get TAfaSatzMgr alone, since they
// hang on the asset and not on a category.
template class TAfaSatzMgr<TTeilwertAbgang>;
template class TAfaSatzMgr<TSubvention>;
template class TAfaSatzMgr<TStilleRuecklage>;
template class TAfaSatzMgr<TAnlagegutKst>;
template class TAfaUnterMgr<TTeilwertAbgang>;
template class TAfaUnterMgr<TSubvention>;
template class TAfaUnterMgr<TStilleRuecklage>;

// ---------------------------------------------------------------- cost-accounting lines

void TAfaKoreMgr::WriteToDB()
{
    if (!fRecord || !Live())
        return;
    // The asset must be written before its cost rows: for a new asset the ID exists only after its
    // insert. IntWriteToDB keeps that order.
    fRecord->fAnlagegut_ID = fOwner->Anlagegut()->fID;
    if (DataMode == dmInsert) {
        einfuegen(*fRecord);
        DataMode = dmUpdate;
    } else {
        aktualisiere(*fRecord);
    }
}

// ---------------------------------------------------------------- one fiscal year

TAfaAnlagegutBewMgr::TAfaAnlagegutBewMgr(TAfaAnlagegutKategMgr* owner) : fOwner(owner) { }
TAfaAnlagegutBewMgr::~TAfaAnlagegutBewMgr() = default;

// Records must come in through this setter, since the callback has to be attached again to the
// record in use. It keeps a pointer to this manager, which stays valid when the list is sorted or
// extended, because the list moves the owning pointers and not the managers.
void TAfaAnlagegutBewMgr::SAnlagegutBewegung(const TAnlagegutBeweg* value)
{
    kopiereIn(fAnlagegutBewegung, value);
    // The interest amounts follow the asset as it stands in memory, unsaved changes included.
    if (fAnlagegutBewegung)
        fAnlagegutBewegung->OnGetIstZinsen = [this] {
            const TAfaManager* m = fOwner ? fOwner->Owner() : nullptr;
            return m && m->Anlagegut() && bool(m->Anlagegut()->fIstZinsen);
        };
}

// Keeps its own copy of the fiscal year, so callers may pass a local record, as LadeBewegungen
// does. Null removes the year. The cast is there because CopyDataFrom takes a pointer to a
// non-const record; the source is meant to be read.
void TAfaAnlagegutBewMgr::SBuchungsjahr(const TBaseBuchungsjahr* value)
{
    if (!value) {
        fBuchungsjahr.reset();
        return;
    }
    if (!fBuchungsjahr) {
        fBuchungsjahr = std::make_unique<TBuchungsjahr>();
        fBuchungsjahr->Init();
    }
    fBuchungsjahr->CopyDataFrom(const_cast<TBaseBuchungsjahr*>(value));
}

void TAfaAnlagegutBewMgr::SetAfterLoadBewegung(const TAnlagegutBeweg* value)
{
    kopiereIn(fAfterLoadBewegung, value);
}

// Projected years are sorted out first: recomputing them must not make an asset look changed that
// the user only opened. For real years the order is the same as for the other rows, with removal
// ahead of the comparison.
TAfterLoadState TAfaAnlagegutBewMgr::AfterLoadState()
{
    if (!RealBj)
        return alUninteresting;
    if (DataMode == dmRemove)
        return alRemoved;
    if (DataMode == dmNothing)
        return alUninteresting;
    if (!fAfterLoadBewegung)
        fAfterLoadBewegung = kopie<TAnlagegutBeweg>(nullptr);
    if (fAfterLoadBewegung->Equals(fAnlagegutBewegung.get()))
        return alUnchanged;
    return DataMode == dmInsert ? alNewAndChanged : alChanged;
}

bool TAfaAnlagegutBewMgr::istAnfangAenderbar()
{
    TAfaManager* a = fOwner->Owner();
    TBuchungsjahr* first = a->FirstBJ();
    return fOwner->GetErsteBewegung() == this && first && !a->Vorgaenger()
        && a->Anlagegut()->LAnschaffungsdatum() < first->LVon_Datum();
}

bool TAfaAnlagegutBewMgr::Locked()
{
    if (!RealBj || !fBuchungsjahr)
        return false;
    const TDateTime abschluss = AfaAbschlussDatum();
    return abschluss != TDateTime() && fBuchungsjahr->LBis_Datum() <= abschluss;
}

// Depends on MyIndex matching the position in the owner's list. An index equal to the count is let
// through, so that a record placed behind the last one still finds its previous year. A neighbour
// marked for removal gives null; the search does not go on to an earlier year.
TAfaAnlagegutBewMgr* TAfaAnlagegutBewMgr::VorjahresBewegung()
{
    if (MyIndex <= 0 || MyIndex > fOwner->AnlagegutBewegungCount())
        return nullptr;
    TAfaAnlagegutBewMgr* v = fOwner->LAnlagegutBewegung(MyIndex - 1);
    return v->DataMode == dmRemove ? nullptr : v;
}

TAfaAnlagegutBewMgr* TAfaAnlagegutBewMgr::NaechstesJahrBewegung()
{
    if (MyIndex + 1 >= fOwner->AnlagegutBewegungCount())
        return nullptr;
    TAfaAnlagegutBewMgr* n = fOwner->LAnlagegutBewegung(MyIndex + 1);
    return n->DataMode == dmRemove ? nullptr : n;
}

void TAfaAnlagegutBewMgr::Neuberechnung()
{
    fOwner->NeuberechnungAb(this, true, true, false, false);
}

// Returns true on each path: what is wrong here either throws and ends the whole validation or is
// a warning that lets the write go on. Projected years and years to be removed are skipped.
bool TAfaAnlagegutBewMgr::AfaValidate()
{
    if (!RealBj || (DataMode != dmInsert && DataMode != dmUpdate) || !fAnlagegutBewegung)
        return true;
    TAnlagegutBeweg& b = *fAnlagegutBewegung;
    TAfaManager* a = fOwner->Owner();
    // An investment acquired before its main asset was transferred belongs to the old record.
    if (auto* z = dynamic_cast<TAfaZusatzinvestitionMgr*>(a); z && !z->isSaved && !b.Betrag(abAnlagewert_Zugang)->CompareAllZero()
        && !b.istUmbuchenZu && z->Owner() && z->Owner()->Vorgaenger()) {
        TAfaManager* v = z->Owner()->Vorgaenger();
        TBuchungsjahr uj;
        uj.GetPB()->SetStatusFilter({4});
        uj.SetKeyID(v->Anlagegut()->fUmbuchungsjahr_ID);
        uj.GetPB()->Curr();
        // The border is the first day of the transfer year: an acquisition on that day passes, one
        // the day before throws. If the year cannot be read, the test is skipped.
        if (uj.GetPB()->status() == 0 && z->Anlagegut()->LAnschaffungsdatum() < uj.LVon_Datum())
            throw Exception(QStringLiteral("Anschaffungsdatum der Zusatzinvestition ") + z->Anlagegut()->IdText()
                            + QStringLiteral(" liegt vor dem Umbuchungsdatum.\r\nZugang muss auf ") + v->Anlagegut()->IdText()
                            + QStringLiteral(" stattfinden!"));
    }
    // An additional investment cannot stay in the register once its main asset left it whole.
    if (auto* z = dynamic_cast<TAfaZusatzinvestitionMgr*>(a); z && z->Owner()) {
        TAfaAnlagegutKategMgr* hk = z->Owner()->GetAnlagegutKategMgrID(fOwner->AnlagegutKategorie()->fAFA_Kategorie_ID);
        TAfaAnlagegutBewMgr* w = hk ? hk->GetAnlagegutBewegungBj(fBuchungsjahr.get()) : nullptr;
        // All three conditions are needed: the main asset ends this year at zero, the investment
        // does not, and the main asset has a disposal in this category. Without the last one, a
        // main asset that is at zero for another reason would block its investments.
        if (w && w->AnlagegutBewegung() && w->AnlagegutBewegung()->Betrag(abAnlagewert_Ende)->CompareAllZero()
            && !b.Betrag(abAnlagewert_Ende)->CompareAllZero() && !hk->TeilwertabgangListe().empty())
            throw Exception(QStringLiteral("Aufgrund des Totalabgang vom Hauptanlagegut ") + z->Owner()->Anlagegut()->IdText()
                            + QStringLiteral(" muss auch \r\ndie ") + z->Anlagegut()->IdText() + QStringLiteral(" total abgehen!"));
    }
    // A year still kept in the old national currency is judged on its book-currency part.
    const bool altJahr = fBuchungsjahr && IstVorEuroUmstellung(*fBuchungsjahr);
    // Checks opening, half-year and closing value in that order and stops at the first negative
    // one, so a year gives at most one such warning.
    for (TAfaBewegBetrag w : {abAnlagewert_Anfang, abAnlagewert_Halbjahr, abAnlagewert_Ende})
        if ((altJahr ? b.Betrag(w)->InternBetragPri() : b.Betrag(w)->InternBetragEuro()) < Currency()) {
            warnung(QStringLiteral("Anlagewert kleiner 0 bei ") + a->Anlagegut()->IdText());
            break;
        }
    TAnlagegutKateg* k = fOwner->AnlagegutKategorie();
    // The two lives are compared for linear depreciation alone. A difference is allowed and only
    // reported, for example 8 years in the year record against 10 in the category.
    if (b.LAbschreibungsart_Nr() == aaLinearAnlage && Currency(b.fNutzungsdauer) != Currency(k->fGesamtNutzungsdauer))
        warnung(QStringLiteral("Nutzungsdauer (") + Currency(b.fNutzungsdauer).ToString() + QStringLiteral(") im Jahr ")
                + (fBuchungsjahr ? fBuchungsjahr->IdText() : QString()) + QStringLiteral(" unterscheidet sich von der Gesamtnutzungsdauer (")
                + Currency(k->fGesamtNutzungsdauer).ToString() + QStringLiteral(") ") + a->Anlagegut()->IdText());
    return true;
}

void TAfaAnlagegutBewMgr::DoStateAction(TAfaStateStep step)
{
    switch (step) {
    case stSaveIsSaved: fOldDataMode = DataMode; break;
    case stRestoreIsSaved: DataMode = fOldDataMode; break;
    case stAfterLoad: SetAfterLoadBewegung(fAnlagegutBewegung.get()); break;
    case stMakeModel:
        if (DataMode == dmUpdate)
            DataMode = dmInsert;
        if (fAnlagegutBewegung) {
            fAnlagegutBewegung->ClearAutoIncs();
            // The link to the old category must go, or the copy would still name the original's
            // category. WriteToDB sets the new one.
            fAnlagegutBewegung->fAnlagegut_Kateg_ID = 0;
        }
        break;
    case stReleaseRecords:
        if (fAnlagegutBewegung) {
            fAnlagegutBewegung->ClearRelations();
            fAnlagegutBewegung->FreePrivatePB();
        }
        break;
    }
}

// Writes one fiscal year. Both links, to the category and to the year, are set here because the
// category's ID may be only just assigned.
void TAfaAnlagegutBewMgr::WriteToDB()
{
    // Projected years are never written: their fiscal year does not exist.
    if (!RealBj || !fAnlagegutBewegung || (DataMode != dmInsert && DataMode != dmUpdate))
        return;
    TAnlagegutBeweg& b = *fAnlagegutBewegung;
    b.fAnlagegut_Kateg_ID = fOwner->AnlagegutKategorie()->fID;
    if (fBuchungsjahr)
        b.fBuchungsjahr_ID = fBuchungsjahr->fID;
    inTransaktion([&] {
        if (DataMode == dmInsert) {
            // A new year first looks for a stored record of the same category and year and
            // overwrites it if there is one, so that a category does not get two records for one
            // year.
            TAnlagegutBeweg found;
            found.GetPB()->SetStatusFilter({4});
            found.SetKeyBuchungsjahr(b.fAnlagegut_Kateg_ID, b.fBuchungsjahr_ID);
            found.GetPB()->Curr();
            if (found.GetPB()->status() != 0) {
                einfuegen(b);
            } else {
                // The found ID goes into the record in memory before Assign copies that record
                // over the stored one. Both then name the same row, and later writes find it
                // through the update branch.
                b.fID = found.fID;
                found.Assign(&b);
                found.GetPB()->Update();
                found.ValidateAndCheck();
            }
            DataMode = dmUpdate;
        } else {
            TAnlagegutBeweg stored;
            stored.SetKeyID(b.fID);
            stored.GetPB()->Curr();
            // Reads the stored row and writes only on a difference. Saving an asset with many
            // years thus touches the few that were recomputed to other amounts.
            if (!stored.Equals(&b)) {
                stored.Assign(&b);
                stored.GetPB()->Update();
                stored.ValidateAndCheck();
            }
        }
    });
}

void TAfaAnlagegutBewMgr::Delete()
{
    if (fAnlagegutBewegung && fAnlagegutBewegung->fID != 0 && (DataMode == dmUpdate || DataMode == dmRemove))
        inTransaktion([&] { entferne<TAnlagegutBeweg>(fAnlagegutBewegung->fID); });
    // EntferneBewegung erases the owning pointer from the list and so destroys this object:
    // nothing may use a member after this line. The loops that call Delete on a year rely on the
    // list getting shorter by itself.
    fOwner->EntferneBewegung(this);
}

// ---------------------------------------------------------------- one category

TAfaAnlagegutKategMgr::TAfaAnlagegutKategMgr(TAfaManager* owner) : fOwner(owner) { }
TAfaAnlagegutKategMgr::~TAfaAnlagegutKategMgr() = default;

// MyIndex must be equal to the position in the list, as the access to the previous and the next
// year goes through it. Call this after inserting, erasing or sorting.
void TAfaAnlagegutKategMgr::Renumber()
{
    for (size_t i = 0; i < fBewListe.size(); ++i)
        fBewListe[i]->MyIndex = int(i);
}

void TAfaAnlagegutKategMgr::EntferneBewegung(TAfaAnlagegutBewMgr* mgr)
{
    auto it = std::find_if(fBewListe.begin(), fBewListe.end(), [&](const auto& p) { return p.get() == mgr; });
    if (it != fBewListe.end())
        fBewListe.erase(it);
    Renumber();
}

// Makes value the category of this manager: copies the record, fetches the category it names and
// loads the years and sub-records. The years held so far are dropped first, also when null is
// passed.
void TAfaAnlagegutKategMgr::SAnlagegutKategorie(const TAnlagegutKateg* value)
{
    fBewListe.clear();
    if (!value) {
        fAnlagegutKateg.reset();
        fAFA_Kategorie.reset();
        return;
    }
    kopiereIn(fAnlagegutKateg, value);
    // A run over one category brings it along: no read per asset.
    if (TAFAKategorie* fuer = fOwner->FuerKategorie(); fuer && fuer->fID == fAnlagegutKateg->fAFA_Kategorie_ID) {
        kopiereDaten(fAFA_Kategorie, fuer);
    } else {
        fAFA_Kategorie = std::make_unique<TAFAKategorie>();
        fAFA_Kategorie->Init();
        fAFA_Kategorie->GetPB()->SetStatusFilter({4});
        fAFA_Kategorie->SetKeyID(fAnlagegutKateg->fAFA_Kategorie_ID);
        fAFA_Kategorie->GetPB()->Curr();
        fAFA_Kategorie->FreePrivatePB();
    }
    LadeBewegungen();
}

// The order of the blocks matters. Years are read first, then sorted and numbered; disposals
// follow, because MarkiereAbgangsArt needs the year records to mark. The projected years are
// brought up to date at the end, when disposals, subsidies and reserves are all in memory.
void TAfaAnlagegutKategMgr::LadeBewegungen()
{
    const int32_t id = fAnlagegutKateg->fID;
    // A category that is not stored yet has nothing to read. Its years come later from
    // ErstanlageBewegungen or BewegungenVonHauptkategorie.
    if (id == 0)
        return;
    TBuchungsjahr* fuer = fOwner->FuerBuchungsjahr();
    // A print of one fiscal year reads only that year's record and disposals.
    const bool einJahr = fOwner->Printing() && fuer && !fOwner->Vorschau();
    // An additional investment keeps only the years its main asset has in this category.
    auto* zusatz = dynamic_cast<TAfaZusatzinvestitionMgr*>(fOwner);
    // Works because loadSubData loads the categories of the main asset before its additional
    // investments. Stays null when the main asset lacks the category, and then none of the
    // investment's years is kept.
    TAfaAnlagegutKategMgr* haupt = zusatz && zusatz->Owner() ? zusatz->Owner()->GetAnlagegutKategMgrID(fAnlagegutKateg->fAFA_Kategorie_ID)
                                                              : nullptr;
    {
        TAnlagegutBeweg b;
        b.GetPB()->SetStatusFilter({4, 9});
        // The key holds the category first and the fiscal year second. Starting with year 0 begins
        // at the category's first record; starting with the run's year jumps straight to it. The
        // loop ends with the first record of another category.
        b.SetKeyBuchungsjahr(id, einJahr ? int32_t(fuer->fID) : 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fAnlagegut_Kateg_ID == id; b.GetPB()->Next()) {
            if (einJahr && b.fBuchungsjahr_ID != fuer->fID)
                break;
            auto m = std::make_unique<TAfaAnlagegutBewMgr>(this);
            m->SAnlagegutBewegung(&b);
            // The run's own year is already in memory and is used again, which spares a read per
            // asset. A record whose fiscal year cannot be read stays in the list without one.
            if (fuer && fuer->fID == b.fBuchungsjahr_ID) {
                m->SBuchungsjahr(fuer);
            } else {
                TBuchungsjahr bj;
                bj.GetPB()->SetStatusFilter({4});
                bj.SetKeyID(b.fBuchungsjahr_ID);
                bj.GetPB()->Curr();
                if (bj.GetPB()->status() == 0)
                    m->SBuchungsjahr(&bj);
            }
            if (zusatz && !(haupt && m->Buchungsjahr() && haupt->GetAnlagegutBewegungBj(m->Buchungsjahr())))
                continue;
            // A preview starts with the run's year.
            if (fOwner->Vorschau() && fuer && m->Buchungsjahr() && m->Buchungsjahr()->LBis_Datum() < fuer->LBis_Datum())
                continue;
            m->RealBj = true;
            m->DataMode = dmUpdate;
            TAnlagegutBeweg& rec = *m->AnlagegutBewegung();
            // In a run over many assets a transfer year counts once: on the asset it arrives at.
            rec.SPrinting(fOwner->Printing());
            rec.BewResModus = fOwner->BewResModus();
            if (fOwner->HJ1() && fuer && m->Buchungsjahr() && m->Buchungsjahr()->LBis_Datum() == fuer->LBis_Datum())
                rec.NulleBetraege(false, true);
            fBewListe.push_back(std::move(m));
        }
    }
    // The records arrive in the order of the fiscal year's ID, which need not follow the calendar,
    // so they are sorted by the year's end. The first and last year, the previous year and
    // AnlagewertAm all depend on this order.
    std::stable_sort(fBewListe.begin(), fBewListe.end(), [](const auto& a, const auto& b) {
        const TDateTime da = a->Buchungsjahr() ? a->Buchungsjahr()->LBis_Datum() : TDateTime();
        const TDateTime db = b->Buchungsjahr() ? b->Buchungsjahr()->LBis_Datum() : TDateTime();
        return da < db;
    });
    Renumber();
    {
        TTeilwertAbgang t;
        t.GetPB()->SetStatusFilter({4, 9});
        // In a run for one year the reading starts at that year's first day and stops after its
        // last one; otherwise it starts with the empty date and takes all disposals of the
        // category.
        t.SetKeyAbgangsdatum(id, einJahr ? fuer->LVon_Datum() : TDateTime(), 0);
        for (t.GetPB()->Get(9); t.GetPB()->status() == 0 && t.fAnlagegut_Kateg_ID == id; t.GetPB()->Next()) {
            if (einJahr && t.LDatum() > fuer->LBis_Datum())
                break;
            auto m = std::make_unique<TAfaTeilwertabgangMgr>(this);
            m->SRecord(&t);
            m->DataMode = dmUpdate;
            // Marks the year with the kind of disposal. It finds the year through its date, so the
            // years have to be in the list by now.
            MarkiereAbgangsArt(t);
            fTeilwertListe.push_back(std::move(m));
        }
    }
    // A low-value item written off at once leaves in the printed year.
    if (fOwner->Printing() && fuer && fAnlagegutKateg->fGWGSofortAbgang)
        if (TAfaAnlagegutBewMgr* m = GetAnlagegutBewegungDatum(fuer->LBis_Datum()); m && m->AbgangsArt == aaOhne)
            m->AbgangsArt = aaTotalabgang;
    {
        TSubvention s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeySubventionsdatum(id, TDateTime(), 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fAnlagegut_Kateg_ID == id; s.GetPB()->Next()) {
            auto m = std::make_unique<TAfaSubventionMgr>(this);
            m->SRecord(&s);
            m->DataMode = dmUpdate;
            fSubventionListe.push_back(std::move(m));
        }
    }
    {
        TStilleRuecklage r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(id, 0);
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fAnlagegut_Kateg_ID == id; r.GetPB()->Next()) {
            auto m = std::make_unique<TAfaStilleRueckMgr>(this);
            m->SRecord(&r);
            m->DataMode = dmUpdate;
            fStilleListe.push_back(std::move(m));
        }
    }
    // Loading brings the projected years up to date; the stored years stay. A print of one
    // fiscal year needs neither.
    if (TAfaAnlagegutBewMgr* letzte = GetLetzteBewegung())
        NeuberechnungAb(letzte, fOwner->Nachfolger() != nullptr, einJahr, true, einJahr);
}

// Prepares the category record alone; the caller has to create the years afterwards. The template
// is the same category of the predecessor or, in a chain's first link, the asset's main category.
// If neither exists, as for the main category of a new asset, the record starts empty with linear
// depreciation.
void TAfaAnlagegutKategMgr::NeuAnlage(const TBaseAFAKategorie* afaKategorie)
{
    if (!afaKategorie)
        throw Exception(QStringLiteral("Afa-Kategorie darf nicht leer sein!"));
    // A record that continues a transfer takes the category as its predecessor had it.
    TAfaManager* vorg = fOwner->Vorgaenger();
    TAfaAnlagegutKategMgr* quelle = vorg ? vorg->GetAnlagegutKategMgrID(afaKategorie->fID) : fOwner->HauptKategorie();
    TAnlagegutKateg neu;
    neu.Init();
    if (quelle && quelle != this && quelle->AnlagegutKategorie()
        && (vorg || afaKategorie->fID != MandantDivEinstellung->LAFA_Kategorie_ID())) {
        neu.Assign(quelle->AnlagegutKategorie());
        // The template brings its own ID along with the data. It has to go, so that this becomes a
        // new record and not a second hold on the template's row.
        neu.ClearAutoIncs();
    } else {
        neu.SAbschreibungsart_Nr(aaLinearAnlage);
    }
    neu.fAFA_Kategorie_ID = afaKategorie->fID;
    SAnlagegutKategorie(&neu);
}

// Fills a category that is added later with copies of the main category's years, disposals,
// subsidies and reserves, all marked for insertion. Without a main category, or for the main
// category itself, there is nothing to copy and the years are built from the acquisition date
// instead.
void TAfaAnlagegutKategMgr::BewegungenVonHauptkategorie()
{
    TAfaAnlagegutKategMgr* haupt = fOwner->HauptKategorie();
    if (!haupt || haupt == this) {
        ErstanlageBewegungen();
        return;
    }
    for (const auto& y : haupt->fBewListe) {
        // Projected years are left out because they are not stored and can be computed again;
        // years marked for removal would only come back through the copy.
        if (!y->RealBj || y->DataMode == dmRemove || !y->AnlagegutBewegung())
            continue;
        auto n = std::make_unique<TAfaAnlagegutBewMgr>(this);
        std::unique_ptr<TAnlagegutBeweg> r = kopie(y->AnlagegutBewegung());
        r->ClearAutoIncs();
        // ID and category link are cleared, so the copy is inserted as a row of its own; WriteToDB
        // sets the new link.
        r->fID = 0;
        r->fAnlagegut_Kateg_ID = 0;
        n->SAnlagegutBewegung(r.get());
        n->SBuchungsjahr(y->Buchungsjahr());
        n->RealBj = true;
        n->AbgangsArt = y->AbgangsArt;
        n->DataMode = dmInsert;
        fBewListe.push_back(std::move(n));
    }
    Renumber();
    // Takes the manager's type from the source list, so the same code serves disposals, subsidies
    // and reserves. As with the years, rows marked for removal are not copied.
    const auto unterKopieren = [this](const auto& quelle, auto& ziel) {
        for (const auto& u : quelle) {
            if (u->DataMode == dmRemove || !u->Record())
                continue;
            using Mgr = typename std::decay_t<decltype(*u)>;
            auto r = kopie(u->Record());
            r->ClearAutoIncs();
            r->fID = 0;
            r->fAnlagegut_Kateg_ID = 0;
            auto m = std::make_unique<Mgr>(this);
            m->SRecord(r.get());
            m->DataMode = dmInsert;
            ziel.push_back(std::move(m));
        }
    };
    unterKopieren(haupt->fTeilwertListe, fTeilwertListe);
    unterKopieren(haupt->fSubventionListe, fSubventionListe);
    unterKopieren(haupt->fStilleListe, fStilleListe);
}

// Sets up the first year of a category and computes the rest from it. The start is the transfer
// year for a record with a predecessor, the register's first year for an older acquisition, and
// otherwise the year that contains the acquisition date. If the register begins in 2020, an
// acquisition of 2017 starts in 2020 and one of 15.03.2023 starts in 2023; a date for which no
// fiscal year is found throws.
void TAfaAnlagegutKategMgr::ErstanlageBewegungen()
{
    TAnlagegut* a = fOwner->Anlagegut();
    const TDateTime anschaffung = a->LAnschaffungsdatum();
    if (anschaffung == TDateTime())
        throw Exception(QStringLiteral("Anschaffungsdatum darf nicht leer sein!"));
    TBuchungsjahr* first = fOwner->FirstBJ();
    TAfaManager* vorg = fOwner->Vorgaenger();
    std::unique_ptr<TBuchungsjahr> y;
    if (vorg && vorg->Anlagegut()) {
        // A record that continues a transfer starts in the year its predecessor left.
        y = std::make_unique<TBuchungsjahr>();
        y->GetPB()->SetStatusFilter({4});
        y->SetKeyID(vorg->Anlagegut()->fUmbuchungsjahr_ID);
        y->GetPB()->Curr();
        if (y->GetPB()->status() != 0)
            throw Exception(QStringLiteral("Umbuchungsjahr von ") + vorg->Anlagegut()->IdText() + QStringLiteral(" nicht gefunden!"));
        y->FreePrivatePB();
    } else if (first && anschaffung < first->LVon_Datum()) {
        y = std::make_unique<TBuchungsjahr>();
        y->Init();
        // A copy, since FirstBJ stays the property of the manager and y frees its record at the
        // end.
        y->CopyDataFrom(first);
    } else if (y = TBuchungsjahr::CreateByDate(anschaffung); !y) {
        throw Exception(QStringLiteral("Anschaffungsdatum darf nicht nach dem jüngsten Buchungsjahr liegen!"));
    }
    TAfaAnlagegutBewMgr* start = GetAnlagegutBewegungBj(y.get());
    TAfaAnlagegutBewMgr* eingefuegt = nullptr;
    if (start) {
        // An existing start record that was marked for removal is taken back into use here. One
        // that still waits for its insert keeps that mode, because there is no row to update yet.
        if (start->DataMode != dmInsert)
            start->DataMode = dmUpdate;
    } else {
        auto neu = std::make_unique<TAfaAnlagegutBewMgr>(this);
        auto rec = kopie<TAnlagegutBeweg>(nullptr);
        neu->SAnlagegutBewegung(rec.get());
        neu->SBuchungsjahr(y.get());
        neu->RealBj = true;
        neu->DataMode = dmInsert;
        start = eingefuegt = neu.get();
        // In the list before the values: the position decides whether the opening values may be
        // entered, and the recomputation starts from it even in a closed year.
        auto pos = std::find_if(fBewListe.begin(), fBewListe.end(), [&](const auto& m) {
            return m->Buchungsjahr() && m->Buchungsjahr()->LBis_Datum() > y->LBis_Datum();
        });
        fBewListe.insert(pos, std::move(neu));
        Renumber();
    }
    // A new record gets its values also in a closed year; a record of such a year that exists
    // keeps its own.
    if (eingefuegt || !start->Locked()) try {
        TAnlagegutBeweg& r = *start->AnlagegutBewegung();
        TAnlagegutKateg& k = *fAnlagegutKateg;
        r.fBuchungsjahr_ID = y->fID;
        TAfaAnlagegutKategMgr* vk = vorg ? vorg->GetAnlagegutKategMgrID(k.fAFA_Kategorie_ID) : nullptr;
        if (vorg) {
            // The remaining life runs on from the predecessor unless it had none.
            if (vk && Currency(vk->AnlagegutKategorie()->fGesamtNutzungsdauer) == Currency())
                r.fRestNutzungsdauer = Currency(k.fGesamtNutzungsdauer);
        } else if (start->istAnfangAenderbar()) {
            const TDateTime startDatum = MandantDivEinstellung->LAFA_StartDatum();
            TbetragRec bw;
            // Acquired before the register's first year but put into use from the start date on,
            // the asset has not been depreciated yet: the opening book value is the full
            // acquisition value and the remaining life the whole life. With both borders at
            // 01.01.2020 this fits an asset bought in November 2019 and used from February 2020.
            // An asset in use earlier takes the opening values held by the manager.
            if (a->LInbetriebnahmeDatum() >= startDatum) {
                bw.SetInternBetragPri(k.fAnschaffungswert_1);
                bw.SetInternBetragEuro(k.fAnschaffungswert_2);
                r.fRestNutzungsdauer = Currency(k.fGesamtNutzungsdauer);
                r.SBuchwert_Anfang(&bw);
            } else {
                if (fOwner->BuchwertAnfang())
                    r.SBuchwert_Anfang(fOwner->BuchwertAnfang());
                r.fRestNutzungsdauer = fOwner->RestnutzungsdauerAnfang;
            }
            if (fOwner->Steuerbeguenstigung())
                r.SSteuerbeg_Anfang(fOwner->Steuerbeguenstigung());
            TbetragRec fbig;
            fbig.SetInternBetragPri(k.fFbIGBetrag_1);
            fbig.SetInternBetragEuro(k.fFbIGBetrag_2);
            r.SFbIGBetrag_Anfang(&fbig);
            // Pairs each entered opening reserve with its field. A reserve that was not entered is
            // null and leaves the field as it is.
            const std::pair<TbetragRec*, TAfaBewegBetrag> reserven[] = {
                {fOwner->BewResGWGAnfang(), abBewResGwg_Anfang},       {fOwner->BewResStilleAnfang(), abBewResStille_Anfang},
                {fOwner->BewResSubAnfang(), abBewResSubv_Anfang},      {fOwner->BewResInvPAnfang(), abBewResInvP_Anfang},
                {fOwner->BewResSteuerAnfang(), abBewResSteuerbeg_Anfang}};
            for (const auto& [wert, feld] : reserven)
                if (wert)
                    r.SetzeBetrag(feld, wert);
        } else {
            // The asset enters the register with its acquisition, so no opening amounts are set,
            // only the full life.
            r.fRestNutzungsdauer = Currency(k.fGesamtNutzungsdauer);
        }
        // Applies to all the cases above: the year carries its own copy of life, rate and method,
        // which the validation later compares with the category.
        r.fNutzungsdauer = Currency(k.fGesamtNutzungsdauer);
        r.fAbschreibungsprozent = Currency(k.fAbschreibungsprozent);
        r.SAbschreibungsart_Nr(k.LAbschreibungsart_Nr());
    } catch (...) {
        // A record whose values could not be set does not stay half made in the list.
        if (eingefuegt)
            EntferneBewegung(eingefuegt);
        throw;
    }
    // Runs after the values are set, since the following years build on them.
    NeuberechnungAb(start, false, false, false, false);
    // The predecessor's years up to the transfer follow the new start.
    if (TAfaAnlagegutKategMgr* vk = vorg ? vorg->GetAnlagegutKategMgrID(fAnlagegutKateg->fAFA_Kategorie_ID) : nullptr)
        if (TAfaAnlagegutBewMgr* ve = vk->GetErsteBewegung())
            vk->NeuberechnungAb(ve, false, false, false, false);
    // Creating the main category brings the others along. This does not go round in circles:
    // AlleKategorienAnlegen leaves out the main category and those already there, and the
    // categories it creates do not pass this condition.
    if (MandantDivEinstellung && fAnlagegutKateg->fAFA_Kategorie_ID == MandantDivEinstellung->LAFA_Kategorie_ID())
        fOwner->AlleKategorienAnlegen();
}

// Compares the years by their last day and not by ID, so copies of a fiscal year match as well. A
// null year gives null.
TAfaAnlagegutBewMgr* TAfaAnlagegutKategMgr::GetAnlagegutBewegungBj(const TBaseBuchungsjahr* bj) const
{
    if (!bj)
        return nullptr;
    for (const auto& m : fBewListe)
        if (m->Buchungsjahr() && m->Buchungsjahr()->LBis_Datum() == bj->LBis_Datum())
            return m.get();
    return nullptr;
}

// Looks up the fiscal year of the date first. Null means either that no fiscal year contains the
// date or that this category has no record for it.
TAfaAnlagegutBewMgr* TAfaAnlagegutKategMgr::GetAnlagegutBewegungDatum(TDateTime datum) const
{
    auto bj = TBuchungsjahr::CreateByDate(datum);
    return bj ? GetAnlagegutBewegungBj(bj.get()) : nullptr;
}

// The list is in calendar order, so the first record not marked for removal is the earliest year.
TAfaAnlagegutBewMgr* TAfaAnlagegutKategMgr::GetErsteBewegung() const
{
    for (const auto& m : fBewListe)
        if (m->DataMode != dmRemove)
            return m.get();
    return nullptr;
}

TAfaAnlagegutBewMgr* TAfaAnlagegutKategMgr::GetLetzteBewegung() const
{
    for (auto it = fBewListe.rbegin(); it != fBewListe.rend(); ++it)
        if ((*it)->DataMode != dmRemove)
            return it->get();
    return nullptr;
}

// Returns the asset value on a day in both currencies, the primary one first. Within the year that
// contains the day, the answer depends on the year's depreciation mode. An empty date or a day
// outside the recorded years gives zero for both.
std::pair<Currency, Currency> TAfaAnlagegutKategMgr::AnlagewertAm(TDateTime datum) const
{
    if (datum == TDateTime())
        return {};
    const TAfaAnlagegutBewMgr* vorher = nullptr;
    for (const auto& m : fBewListe) {
        if (m->DataMode == dmRemove)
            continue;
        TBuchungsjahr* bj = m->Buchungsjahr();
        if (bj && zwischen(datum, bj->LVon_Datum(), bj->LBis_Datum())) {
            TAnlagegutBeweg& b = *m->AnlagegutBewegung();
            auto wert = [&](TAfaBewegBetrag w) {
                TbetragRec* x = b.Betrag(w);
                return std::pair<Currency, Currency> {x->InternBetragPri(), x->InternBetragEuro()};
            };
            auto plus = [](std::pair<Currency, Currency> a, std::pair<Currency, Currency> c, int s) {
                return std::pair<Currency, Currency> {a.first + c.first * int64_t(s), a.second + c.second * int64_t(s)};
            };
            // With amHalbjaehrig the closing value holds for the whole year. With amGanzjaehrig
            // and a half-year date of 30.06., 29.06. gives the half-year value and 30.06. already
            // the closing value. In other modes the closing value of the previous year counts, or
            // zero if there is none.
            switch (bj->LAfaModus_Nr()) {
            case amHalbjaehrig: return wert(abAnlagewert_Ende);
            case amGanzjaehrig:
                if (datum >= bj->LHalbjahresdatum())
                    return wert(abAnlagewert_Ende);
                return plus(wert(abAnlagewert_Halbjahr), {}, 1);
            default:
                if (!vorher)
                    return {};
                return {vorher->AnlagegutBewegung()->Betrag(abAnlagewert_Ende)->InternBetragPri(),
                        vorher->AnlagegutBewegung()->Betrag(abAnlagewert_Ende)->InternBetragEuro()};
            }
        }
        // Remembers the last year passed that is not to be removed. That is the previous year only
        // because the list is sorted.
        vorher = m.get();
    }
    return {};
}

namespace {
// One more than the highest code in the list: 1, 2 and 5 give 6, so gaps are not filled; an empty
// list gives 1. Rows marked for removal count too, because they still hold their code in the
// database until the next write.
template <class L>
int naechsterCode(const L& liste)
{
    int hoechster = 0;
    for (const auto& m : liste)
        hoechster = std::max(hoechster, int(m->Record()->fCode));
    return hoechster + 1;
}
// With nurLive a row marked for removal is passed over, as for disposals. Subsidies and reserves
// are looked up without it and are found even when they are about to go.
template <class L>
auto perCode(const L& liste, int code, bool nurLive) -> decltype(liste.front().get())
{
    for (const auto& m : liste)
        if (m->Record()->fCode == code && (!nurLive || m->DataMode != dmRemove))
            return m.get();
    return nullptr;
}
} // namespace

int TAfaAnlagegutKategMgr::GetNextTeilwertabgangCode() const { return naechsterCode(fTeilwertListe); }
int TAfaAnlagegutKategMgr::GetNextSubventionCode() const { return naechsterCode(fSubventionListe); }
int TAfaAnlagegutKategMgr::GetNextStilleRueckCode() const { return naechsterCode(fStilleListe); }
TAfaTeilwertabgangMgr* TAfaAnlagegutKategMgr::GetTeilwertabgangByCode(int code) const { return perCode(fTeilwertListe, code, true); }
TAfaSubventionMgr* TAfaAnlagegutKategMgr::GetSubventionByCode(int code) const { return perCode(fSubventionListe, code, false); }
TAfaStilleRueckMgr* TAfaAnlagegutKategMgr::GetStilleRueckByCode(int code) const { return perCode(fStilleListe, code, false); }

// Adds a disposal in memory with the same amount in both currencies and marks its year at once.
// Nothing is recomputed or stored here. The returned pointer belongs to the list and is valid as
// long as the row stays in it.
TAfaTeilwertabgangMgr* TAfaAnlagegutKategMgr::NeuerTeilwertabgang(TDateTime datum, Currency betrag, bool total)
{
    TTeilwertAbgang t;
    t.Init();
    t.fCode = GetNextTeilwertabgangCode();
    t.SDatum(datum);
    t.fBetrag_1 = betrag;
    t.fBetrag_2 = betrag;
    t.fTotalabgang = total;
    auto m = std::make_unique<TAfaTeilwertabgangMgr>(this);
    m->SRecord(&t);
    m->DataMode = dmInsert;
    fTeilwertListe.push_back(std::move(m));
    MarkiereAbgangsArt(t);
    return fTeilwertListe.back().get();
}

// Like the new disposal, but there is no mark on the year, since AbgangsArt concerns disposals
// alone.
TAfaSubventionMgr* TAfaAnlagegutKategMgr::NeueSubvention(TDateTime datum, Currency betrag, bool invPraemie)
{
    TSubvention s;
    s.Init();
    s.fCode = GetNextSubventionCode();
    s.SDatum(datum);
    s.fBetrag_1 = betrag;
    s.fBetrag_2 = betrag;
    s.fInvPraemie = invPraemie;
    auto m = std::make_unique<TAfaSubventionMgr>(this);
    m->SRecord(&s);
    m->DataMode = dmInsert;
    fSubventionListe.push_back(std::move(m));
    return fSubventionListe.back().get();
}

TAfaStilleRueckMgr* TAfaAnlagegutKategMgr::NeueStilleRuecklage(Currency betrag)
{
    TStilleRuecklage r;
    r.Init();
    r.fCode = GetNextStilleRueckCode();
    r.fBetrag_1 = betrag;
    r.fBetrag_2 = betrag;
    auto m = std::make_unique<TAfaStilleRueckMgr>(this);
    m->SRecord(&r);
    m->DataMode = dmInsert;
    fStilleListe.push_back(std::move(m));
    return fStilleListe.back().get();
}

// A total disposal wins over a partial one whatever order they come in: it overwrites the mark,
// while a partial one sets it only when the year has none. If the category has no record for the
// year, nothing happens.
void TAfaAnlagegutKategMgr::MarkiereAbgangsArt(const TTeilwertAbgang& abgang)
{
    TAfaAnlagegutBewMgr* m = GetAnlagegutBewegungDatum(abgang.LDatum());
    if (!m)
        return;
    if (abgang.fTotalabgang)
        m->AbgangsArt = aaTotalabgang;
    else if (m->AbgangsArt == aaOhne)
        m->AbgangsArt = aaTeilwert;
}

// The first year decides. With years from 2021 on and a closing date of 31.12.2022 the category is
// locked, although 2023 is open. The hidden reserves, which have no date, are judged by this.
bool TAfaAnlagegutKategMgr::Locked() const
{
    TAfaAnlagegutBewMgr* e = GetErsteBewegung();
    return e && e->Locked();
}

TAfterLoadState TAfaAnlagegutKategMgr::AfterLoadState()
{
    if (!fAfterLoadKateg)
        fAfterLoadKateg = kopie<TAnlagegutKateg>(nullptr);
    if (fAnlagegutKateg && fAfterLoadKateg->Equals(fAnlagegutKateg.get()))
        return alUnchanged;
    return isSaved ? alChanged : alNewAndChanged;
}

// The category's own state is passed on as it is; a change further down is reported as alChanged.
// The comparisons use the order of the enum's values, so a state that counts as a change has to
// stand above alUnchanged there.
TAfterLoadState TAfaAnlagegutKategMgr::AfterLoadStateAll()
{
    const TAfterLoadState eigen = AfterLoadState();
    if (eigen > alUnchanged)
        return eigen;
    for (const auto& m : fBewListe)
        if (m->AfterLoadState() > alUnchanged)
            return alChanged;
    for (const auto& m : fTeilwertListe)
        if (m->AfterLoadState() > alUnchanged)
            return alChanged;
    for (const auto& m : fSubventionListe)
        if (m->AfterLoadState() > alUnchanged)
            return alChanged;
    for (const auto& m : fStilleListe)
        if (m->AfterLoadState() > alUnchanged)
            return alChanged;
    return alUnchanged;
}

// Keeps the category as it was before an edit. ChangeState, ChangeStateNutzungsdauer and
// ChangeStateFBIG compare the current record with this copy.
void TAfaAnlagegutKategMgr::SBeforeChangeKateg(const TAnlagegutKateg* value)
{
    kopiereIn(fBeforeChangeKateg, value);
}

// Without a copy from before the edit this answers false, as does ChangeStateFBIG, whereas
// ChangeState then assumes the largest change.
bool TAfaAnlagegutKategMgr::ChangeStateNutzungsdauer() const
{
    return fBeforeChangeKateg
        && Currency(fBeforeChangeKateg->fGesamtNutzungsdauer) != Currency(fAnlagegutKateg->fGesamtNutzungsdauer);
}

bool TAfaAnlagegutKategMgr::ChangeStateFBIG() const
{
    if (!fBeforeChangeKateg)
        return false;
    const TAnlagegutKateg& a = *fBeforeChangeKateg;
    const TAnlagegutKateg& k = *fAnlagegutKateg;
    return Currency(a.fFbIGProzentsatz) != Currency(k.fFbIGProzentsatz) || Currency(a.fFbIGBetrag_1) != Currency(k.fFbIGBetrag_1)
        || Currency(a.fFbIGBetrag_2) != Currency(k.fFbIGBetrag_2);
}

// Grades an edit by its weight, the heaviest first, and returns at the first hit. Raising the
// acquisition value from 1000 to 1200 gives kcBetrag; changing the life in the same edit gives
// kcDatum. Something else, such as a text, ends at kcNixWichtiges. Without a copy from before the
// edit the answer is kcDatum.
TAfaKategChange TAfaAnlagegutKategMgr::ChangeState()
{
    if (!fBeforeChangeKateg)
        return kcDatum;
    const TAnlagegutKateg& a = *fBeforeChangeKateg;
    const TAnlagegutKateg& k = *fAnlagegutKateg;
    if (Currency(a.fGesamtNutzungsdauer) != Currency(k.fGesamtNutzungsdauer) || bool(a.fGWG) != bool(k.fGWG)
        || bool(a.fGWGSofortAbgang) != bool(k.fGWGSofortAbgang) || bool(a.fMonatsgenau) != bool(k.fMonatsgenau))
        return kcDatum;
    if (a.LAbschreibungsart_Nr() != k.LAbschreibungsart_Nr()
        || Currency(a.fAbschreibungsprozent) != Currency(k.fAbschreibungsprozent))
        return kcDatum;
    if (a.LSteuerbeguenstArt_Nr() != k.LSteuerbeguenstArt_Nr() || bool(a.fMitBewertungsreserve) != bool(k.fMitBewertungsreserve)
        || bool(a.fVorztgAfaOhneBewRes) != bool(k.fVorztgAfaOhneBewRes))
        return kcDatum;
    if (Currency(a.fSteuerbeg_1) != Currency(k.fSteuerbeg_1) || Currency(a.fSteuerbeg_2) != Currency(k.fSteuerbeg_2)
        || Currency(a.fFbIGBetrag_1) != Currency(k.fFbIGBetrag_1) || Currency(a.fFbIGBetrag_2) != Currency(k.fFbIGBetrag_2))
        return kcDatum;
    if (Currency(a.fAnschaffungswert_1) != Currency(k.fAnschaffungswert_1)
        || Currency(a.fAnschaffungswert_2) != Currency(k.fAnschaffungswert_2))
        return kcBetrag;
    return const_cast<TAnlagegutKateg&>(a).Equals(fAnlagegutKateg.get()) ? kcNix : kcNixWichtiges;
}

void TAfaAnlagegutKategMgr::DoStateAction(TAfaStateStep step)
{
    switch (step) {
    case stSaveIsSaved: fOldIsSaved = isSaved; break;
    case stRestoreIsSaved: isSaved = fOldIsSaved; break;
    case stAfterLoad: kopiereIn(fAfterLoadKateg, fAnlagegutKateg.get()); break;
    case stMakeModel:
        isSaved = false;
        if (fAnlagegutKateg) {
            fAnlagegutKateg->ClearAutoIncs();
            fAnlagegutKateg->fAnlagegut_ID = 0;
        }
        break;
    case stReleaseRecords:
        if (fAnlagegutKateg) {
            fAnlagegutKateg->ClearRelations();
            fAnlagegutKateg->FreePrivatePB();
        }
        break;
    }
    // The step goes down to the rows whatever the category itself did, so that saving and
    // restoring the modes covers the same set of objects.
    for (auto& m : fBewListe)
        m->DoStateAction(step);
    for (auto& m : fTeilwertListe)
        m->DoStateAction(step);
    for (auto& m : fSubventionListe)
        m->DoStateAction(step);
    for (auto& m : fStilleListe)
        m->DoStateAction(step);
}

// Checks the category and then its rows. The result is false if one of them reported an error;
// warnings do not change it, and an exception from a year ends the check.
bool TAfaAnlagegutKategMgr::AfaValidate()
{
    bool ok = true;
    TAnlagegut* a = fOwner->Anlagegut();
    // The category's removal runs in the background and may take it from an asset held open: its
    // years are no longer there to write.
    if (fAnlagegutKateg && fAnlagegutKateg->fAFA_Kategorie_ID && !kategorieBesteht(*a))
        ok = false;
    TAfaAnlagegutBewMgr* erste = GetErsteBewegung();
    // The first year of a record that continues a transfer holds no acquisition: nothing to compare.
    const bool umgebucht = erste && (erste->UmbuchungVorgaenger || fOwner->Vorgaenger());
    // Compares the acquisition value with the additions of both halves of the first year and warns
    // only if neither fits. A value of 1000 added in the second half matches there, and the empty
    // first half does not matter. Assets put into use up to the register's start date are left
    // out, as they came in with opening values.
    if (erste && !umgebucht && MandantDivEinstellung && a->LInbetriebnahmeDatum() > MandantDivEinstellung->LAFA_StartDatum()) {
        TAnlagegutBeweg& b = *erste->AnlagegutBewegung();
        auto gleich = [&](TAfaBewegBetrag w) {
            return Currency(fAnlagegutKateg->fAnschaffungswert_1) == b.Betrag(w)->InternBetragPri()
                && Currency(fAnlagegutKateg->fAnschaffungswert_2) == b.Betrag(w)->InternBetragEuro();
        };
        if (!gleich(abAnlagewert_Zugang1) && !gleich(abAnlagewert_Zugang2) && erste->Buchungsjahr())
            warnung(QStringLiteral("Anschaffungswert im Anlagegut-Stamm stimmt nicht mit dem Anlagewert-Zugang im ersten Jahresdatensatz (")
                    + erste->Buchungsjahr()->LBis_Datum().ToDate().toString(QStringLiteral("MM.yyyy"))
                    + QStringLiteral(") überein! ") + a->IdText() + u'.');
    }
    // The call stands to the left of &&. The other way round, the first error would stop the
    // remaining rows from being checked and their messages would not appear.
    for (auto& m : fBewListe)
        ok = m->AfaValidate() && ok;
    for (auto& m : fTeilwertListe)
        ok = m->AfaValidate() && ok;
    for (auto& m : fSubventionListe)
        ok = m->AfaValidate() && ok;
    for (auto& m : fStilleListe)
        ok = m->AfaValidate() && ok;
    return ok;
}

// Looks in the database and not in memory, because only there can a removal made elsewhere be
// seen.
bool TAfaAnlagegutKategMgr::kategorieBesteht(TAnlagegut& a)
{
    TBaseAFAKategorie kategorie;
    kategorie.GetPB()->SetStatusFilter({4, 9});
    kategorie.SetKeyID(fAnlagegutKateg->fAFA_Kategorie_ID);
    kategorie.GetPB()->Curr();
    bool da = kategorie.GetPB()->status() == 0;
    // The category may still exist while this asset's link to it has already been removed, as
    // AfaKategorieLoeschen deletes the links first. So a stored link is looked up as well.
    if (da && isSaved && fAnlagegutKateg->fID) {
        TBaseAnlagegutKateg eigene;
        eigene.GetPB()->SetStatusFilter({4, 9});
        eigene.SetKeyID(fAnlagegutKateg->fID);
        eigene.GetPB()->Curr();
        da = eigene.GetPB()->status() == 0;
    }
    if (!da) {
        const QString name = fAFA_Kategorie ? fAFA_Kategorie->LBezeichnung().trimmed() : QString::number(fAnlagegutKateg->fAFA_Kategorie_ID);
        fehler(QStringLiteral("Afa-Kategorie ") + name + QStringLiteral(" von ") + a.IdText()
               + QStringLiteral(" wurde inzwischen gelöscht! Bitte das Anlagegut neu öffnen."));
    }
    return da;
}

// Writes the category first, because the rows below need its ID, then removes what is marked and
// writes the rest. Without withSub only the category record is stored.
void TAfaAnlagegutKategMgr::WriteToDB(bool withSub)
{
    inTransaktion([&] {
        fAnlagegutKateg->fAnlagegut_ID = fOwner->Anlagegut()->fID;
        if (isSaved)
            aktualisiere(*fAnlagegutKateg);
        else
            einfuegen(*fAnlagegutKateg);
        if (withSub) {
            // No step forward after a removal: Delete takes the year out of the list, so the next
            // one already stands at index i.
            for (size_t i = 0; i < fBewListe.size();) {
                if (fBewListe[i]->DataMode == dmRemove) {
                    fBewListe[i]->Delete();
                    continue;
                }
                ++i;
            }
            for (auto& m : fBewListe)
                m->WriteToDB();
            // These managers do not leave their list on Delete, unlike the years, so the loop
            // erases them itself and goes on with the iterator it gets back.
            auto schreibe = [](auto& liste) {
                for (auto it = liste.begin(); it != liste.end();) {
                    if ((*it)->DataMode == dmRemove) {
                        (*it)->Delete();
                        it = liste.erase(it);
                        continue;
                    }
                    (*it)->WriteToDB();
                    ++it;
                }
            };
            schreibe(fTeilwertListe);
            schreibe(fStilleListe);
            schreibe(fSubventionListe);
        }
    });
    // Set after the transaction: if it fails, the exception passes this line and the category
    // stays marked as before.
    isSaved = true;
}

void TAfaAnlagegutKategMgr::DeleteBewegungen()
{
    inTransaktion([&] {
        // Ends because each Delete removes the first element from the list, stored or not.
        while (!fBewListe.empty())
            fBewListe.front()->Delete();
    });
}

// Deletes from the bottom up: years, then disposals, subsidies and reserves, and the category
// record at the end, so that no row is left pointing to a record already gone.
void TAfaAnlagegutKategMgr::Delete()
{
    inTransaktion([&] {
        DeleteBewegungen();
        if (isSaved) {
            for (auto& m : fTeilwertListe)
                m->Delete();
            for (auto& m : fSubventionListe)
                m->Delete();
            for (auto& m : fStilleListe)
                m->Delete();
            const int32_t id = fAnlagegutKateg->fID;
            // Goes by the category's ID and so also covers stored years that are not in the list,
            // such as those LadeBewegungen passed over for an additional investment.
            entferneUnter<TAnlagegutBeweg>(id);
            entferne<TAnlagegutKateg>(id);
        }
    });
    // The lists are emptied after the transaction has gone through; a failure leaves these rows in
    // memory.
    fTeilwertListe.clear();
    fSubventionListe.clear();
    fStilleListe.clear();
}

QString TAfaAnlagegutKategMgr::KnotenText() const
{
    return QStringLiteral("K: ") + (fAFA_Kategorie ? fAFA_Kategorie->LBezeichnung().trimmed() : QString());
}

// Marks the stored years for the next write and drops those that were never stored, since nothing
// in the database has to be removed for them. This does not touch the database.
void TAfaAnlagegutKategMgr::SetdmRemoveAlleBewegungen()
{
    for (size_t i = 0; i < fBewListe.size();) {
        TAfaAnlagegutBewMgr* m = fBewListe[i].get();
        if (m->DataMode == dmUpdate || m->DataMode == dmRemove) {
            m->DataMode = dmRemove;
            ++i;
        } else {
            fBewListe.erase(fBewListe.begin() + long(i));
        }
    }
    Renumber();
}

// Gives the memo value the sign of the acquisition value, so that the rest moves towards zero from
// the right side: a memo value of 0.01 becomes -0.01 for an asset of -500. A memo value of zero
// stays zero.
Currency TAfaAnlagegutKategMgr::GetErinnerungsCent() const
{
    Currency memo = MandantDivEinstellung ? MandantDivEinstellung->LAFA_Erinnerungswert() : Currency();
    const Currency aw = fAnlagegutKateg ? Currency(fAnlagegutKateg->fAnschaffungswert_1) : Currency();
    if ((aw > Currency()) != (memo > Currency()) && memo != Currency())
        memo = -memo;
    return memo;
}

// ---------------------------------------------------------------- the asset

TAfaManager::TAfaManager() = default;

// Keeps its own copy of the amount; null clears it. i must be a valid index of the array, it is
// not checked.
void TAfaManager::setzeStartBetrag(int i, const TbetragRec* value)
{
    fStartBetrag[size_t(i)] = value ? value->CreateCopy() : nullptr;
}

// Takes the opening values from the first year of the main category into the manager, where
// ErstanlageBewegungen picks them up when it builds the years again. The old values are cleared
// first, so they do not survive when the category has no year.
void TAfaManager::ReadBuchwertAnfang()
{
    TAfaAnlagegutKategMgr* k = HauptKategorie();
    if (!k)
        return;
    SBuchwertAnfang(nullptr);
    RestnutzungsdauerAnfang = GesamtnutzungsdauerAnfang = AbschreibungsprozentAnfang = Currency();
    TAfaAnlagegutBewMgr* erste = k->GetErsteBewegung();
    if (!erste)
        return;
    TAnlagegutBeweg& r = *erste->AnlagegutBewegung();
    SBuchwertAnfang(r.LBuchwert_Anfang());
    RestnutzungsdauerAnfang = Currency(r.fRestNutzungsdauer);
    GesamtnutzungsdauerAnfang = Currency(r.fNutzungsdauer);
    AbschreibungsprozentAnfang = Currency(r.fAbschreibungsprozent);
    // An asset entered in the register got its relief as an addition of its first year, unless
    // write-ups of the second half moved it.
    SSteuerbeguenstigung(!erste->istAnfangAenderbar() && r.LAbschr_Zuschr2()->CompareAllZero() ? r.LSteuerbeg_Zugang() : r.LSteuerbeg_Anfang());
}

TAfaAnlagegutBewMgr* TAfaManager::anfangsBewegung(TAfaAnlagegutKategMgr* von)
{
    if (!von || !von->AnlagegutKategorie())
        return nullptr;
    // The start values belong to the chain's first link, whichever link is asked.
    TAfaAnlagegutKategMgr* k = GetFirstAfaManager()->GetAnlagegutKategMgrID(von->AnlagegutKategorie()->fAFA_Kategorie_ID);
    TAfaAnlagegutBewMgr* erste = k ? k->GetErsteBewegung() : nullptr;
    // Null when the opening values are fixed. The two Add methods below then do nothing, which is
    // right for an asset that entered the register by its acquisition.
    return erste && erste->istAnfangAenderbar() ? erste : nullptr;
}

namespace {
// Works on a copy of the amount and puts it back through SetzeBetrag, adding to both currencies.
void addiereBetrag(TAnlagegutBeweg& r, TAfaBewegBetrag feld, Currency pri, Currency euro)
{
    TbetragRec b(*r.Betrag(feld));
    b.SetInternBetragPri(b.InternBetragPri() + pri);
    b.SetInternBetragEuro(b.InternBetragEuro() + euro);
    r.SetzeBetrag(feld, &b);
}
} // namespace

// Adds the reserve to the opening amount already there, so it may be called only once per reserve:
// calling it twice for 100 adds 200.
void TAfaManager::AddStilleRueckAnfang(TAfaStilleRueckMgr* value)
{
    TAfaAnlagegutBewMgr* erste = value && value->Record() ? anfangsBewegung(value->Owner()) : nullptr;
    if (!erste)
        return;
    const TStilleRuecklage& s = *value->Record();
    addiereBetrag(*erste->AnlagegutBewegung(), abStille_Rueck_Anfang, Currency(s.fBetrag_1), Currency(s.fBetrag_2));
}

void TAfaManager::AddSubvetionAnfang(TAfaSubventionMgr* value)
{
    TAfaAnlagegutBewMgr* erste = value && value->Record() ? anfangsBewegung(value->Owner()) : nullptr;
    if (!erste || !erste->Buchungsjahr())
        return;
    TSubvention& s = *value->Record();
    // Only a subsidy from before the register counts as an opening amount. If the first year
    // starts on 01.01.2020, one of 10.05.2019 is added; one of 10.05.2020 counts as 01.01.2020 and
    // is left to the year itself.
    if (SubventDatum(s.LDatum()) >= erste->Buchungsjahr()->LVon_Datum())
        return;
    addiereBetrag(*erste->AnlagegutBewegung(), s.fInvPraemie ? abSubventionenInvP_Anfang : abSubventionen_Anfang, Currency(s.fBetrag_1),
                  Currency(s.fBetrag_2));
}

// Limits the loading to one fiscal year and has to be set before SetAnlagegut, because the load
// methods read it. The same goes for the category below.
void TAfaManager::SFuerBuchungsjahr(const TBaseBuchungsjahr* value)
{
    kopiereDaten(fFuerBuchungsjahr, value);
}

void TAfaManager::SFuerKategorie(const TBaseAFAKategorie* value)
{
    kopiereDaten(fFuerKategorie, value);
}

// A destructor must not let an exception out, so an error while releasing the lock is swallowed.
TAfaManager::~TAfaManager()
{
    try {
        entsperren();
    } catch (...) {
    }
    TAfaManager* n = fNachfolger;
    TAfaManager* v = fVorgaenger;
    // Its own pointers are cleared before a neighbour is touched, and the neighbour's pointer back
    // is cleared before the delete. Otherwise the neighbour's destructor would come back and free
    // this object a second time.
    fNachfolger = fVorgaenger = nullptr;
    if (fHauptglied) {
        // Freeing one link of the main chain frees the whole chain.
        if (n) {
            n->fVorgaenger = nullptr;
            delete n;
        }
        if (v) {
            v->fNachfolger = nullptr;
            delete v;
        }
    } else {
        // The links of an additional investment belong to the lists of other main assets, so they
        // are not freed here but joined to each other around the gap.
        if (n)
            n->fVorgaenger = v;
        if (v)
            v->fNachfolger = n;
    }
}

TAfaManager* TAfaManager::GetFirstAfaManager()
{
    TAfaManager* m = this;
    while (m->fVorgaenger)
        m = m->fVorgaenger;
    return m;
}

// Frees one link and joins its neighbours. With its own pointers cleared first, the destructor
// finds no chain and does not take the others along.
void TAfaManager::DestroyOneOnly(TAfaManager* m)
{
    if (!m)
        return;
    if (m->fVorgaenger)
        m->fVorgaenger->fNachfolger = m->fNachfolger;
    if (m->fNachfolger)
        m->fNachfolger->fVorgaenger = m->fVorgaenger;
    m->fVorgaenger = m->fNachfolger = nullptr;
    delete m;
}

// Has to run before the new manager loads, since edit mode, preview and the limits on year and
// category decide what is read and whether the lock is checked.
void TAfaManager::kopiereEinstellungen(TAfaManager& ziel) const
{
    ziel.EditMode = EditMode;
    ziel.MitVorschau = MitVorschau;
    ziel.IstImport = IstImport;
    ziel.SFuerBuchungsjahr(fFuerBuchungsjahr.get());
    ziel.SFuerKategorie(fFuerKategorie.get());
}

void TAfaManager::sperrenKette()
{
    for (TAfaManager* m = GetFirstAfaManager(); m; m = m->fNachfolger)
        if (m->fAnlagegut)
            sperren(m->fAnlagegut->fID);
}

// A manager holds one lock at a time, so the old one goes first. The ID is noted only after the
// hook has returned: if it throws, there is nothing to release later. New assets without an ID and
// managers not in edit mode take no lock.
void TAfaManager::sperren(int32_t id)
{
    entsperren();
    if (EditMode && id != 0 && AfaSperrHooks().Sperren) {
        AfaSperrHooks().Sperren(id, QStringLiteral("Anlagegut wird editiert"));
        fLockedID = id;
    }
}

// May be called repeatedly; after the first time the ID is 0 and nothing more happens.
void TAfaManager::entsperren()
{
    if (fLockedID != 0 && AfaSperrHooks().Entsperren)
        AfaSperrHooks().Entsperren(fLockedID);
    fLockedID = 0;
}

void TAfaManager::SetAnlagegut(const TAnlagegut* value)
{
    // The value may be a record of a neighbour that is about to go.
    std::unique_ptr<TAnlagegut> rec = value ? kopie(value) : nullptr;
    if (fHauptglied) {
        // DestroyOneOnly joins the neighbours, so fVorgaenger then points to the next older link
        // and the loop runs until the chain is used up. The same holds for the successors.
        while (fVorgaenger)
            DestroyOneOnly(fVorgaenger);
        while (fNachfolger)
            DestroyOneOnly(fNachfolger);
    } else {
        // The neighbours of an additional investment belong to other links: they only let go.
        if (fVorgaenger)
            fVorgaenger->fNachfolger = nullptr;
        if (fNachfolger)
            fNachfolger->fVorgaenger = nullptr;
        fVorgaenger = fNachfolger = nullptr;
    }
    loadAnlagegut(rec.get());
    // Locks are taken once the whole chain has been loaded, since only then are all its links
    // known.
    if (fHauptglied)
        sperrenKette();
}

// Replaces the content with the asset rec names, read fresh from the database. The hook is asked
// before anything is dropped, so if it throws, the current content stays. Null empties the
// manager.
void TAfaManager::loadAnlagegut(const TAnlagegut* rec)
{
    if (EditMode && rec && rec->fID != 0 && AfaSperrHooks().Pruefen)
        AfaSperrHooks().Pruefen(rec->fID, QStringLiteral("Anlagegut wird editiert"));
    entsperren();
    fKategListe.clear();
    fKoreListe.clear();
    fZusatzListe.clear();
    fAfaSumme.reset();
    fAfaSummeCached = false;
    if (!rec) {
        isSaved = false;
        fAnlagegut.reset();
        fOrigAnlagegut.reset();
        return;
    }
    kopiereIn(fAnlagegut, rec);
    // A new asset has nothing to read. Taking its current data as the loaded state keeps it
    // unchanged until the user enters something.
    if (rec->fID == 0) {
        kopiereIn(fAfterLoadAnlagegut, fAnlagegut.get());
        isSaved = false;
        return;
    }
    // The reads of the whole tree happen within one snapshot, so they fit together. The neighbours
    // load inside it and open their own, so the calls nest; each Begin needs its End, also on an
    // exception.
    BeginSnapshot();
    try {
        TAnlagegut stored;
        stored.SetKeyID(rec->fID);
        stored.GetPB()->Curr();
        fAnlagegut->Assign(&stored);
        fAnlagegut->FreePrivatePB();
        // The successor comes before the asset's own rows: loadSubData links the additional
        // investments to those of the successor, and LadeBewegungen asks whether there is one.
        loadNachfolger();
        kopiereIn(fOrigAnlagegut, fAnlagegut.get());
        loadSubData();
        ReadBuchwertAnfang();
        isSaved = true;
        // The predecessor comes last. It finds its successor already set and does not load it
        // again, and its investments can link to the ones loaded here.
        loadVorgaenger();
    } catch (...) {
        fKategListe.clear();
        fZusatzListe.clear();
        EndSnapshot();
        throw;
    }
    EndSnapshot();
    if (fHauptglied)
        SetStateAll(stAfterLoad);
}

void TAfaManager::loadNachfolger()
{
    if (!fHauptglied || fNachfolger)
        return;
    TAnlagegut n;
    n.GetPB()->SetStatusFilter({4});
    n.SetKeyRAnlagegutVorgaenger(fAnlagegut->fID);
    n.GetPB()->Curr();
    if (n.GetPB()->status() != 0)
        return;
    n.FreePrivatePB();
    if (fAnlagegut->fUmbuchungsjahr_ID == 0) {
        VtlMessageBox(QStringLiteral("Fehler in Umbuchung bei Anlagegut ") + fAnlagegut->LSachkonto_Ktonr().trimmed() + QStringLiteral(" / ")
                          + QString::number(int32_t(fAnlagegut->fCode)) + u'!',
                      QString(), 0);
        // Repaired in memory; the next write stores it.
        TAfaAnlagegutKategMgr* k = fKategListe.empty() ? nullptr : fKategListe.front().get();
        TAfaAnlagegutBewMgr* l = k ? k->GetLetzteBewegung() : nullptr;
        if (l && l->Buchungsjahr())
            fAnlagegut->fUmbuchungsjahr_ID = l->Buchungsjahr()->fID;
        else if (AktBuchungsJahr)
            fAnlagegut->fUmbuchungsjahr_ID = AktBuchungsJahr->fID;
    }
    // A run for one year needs the successor only when the transfer was in that year.
    if (fFuerBuchungsjahr && fFuerBuchungsjahr->fID != fAnlagegut->fUmbuchungsjahr_ID)
        return;
    auto* b = new TAfaManager();
    kopiereEinstellungen(*b);
    // The link is set in both directions before the new manager loads. Its loadVorgaenger then
    // sees that the predecessor exists; without this the two would load each other without end.
    fNachfolger = b;
    b->fVorgaenger = this;
    b->loadAnlagegut(&n);
}

void TAfaManager::loadVorgaenger()
{
    if (!fHauptglied || fVorgaenger || fAnlagegut->fVorgaenger_ID == 0)
        return;
    TAnlagegut v;
    v.GetPB()->SetStatusFilter({4});
    v.SetKeyID(fAnlagegut->fVorgaenger_ID);
    v.GetPB()->Curr();
    if (v.GetPB()->status() != 0)
        return;
    v.FreePrivatePB();
    // The transfer year is stored in the record that was left. That is why the predecessor's field
    // is tested here and the asset's own one in loadNachfolger.
    if (fFuerBuchungsjahr && fFuerBuchungsjahr->fID != v.fUmbuchungsjahr_ID)
        return;
    auto* a = new TAfaManager();
    kopiereEinstellungen(*a);
    fVorgaenger = a;
    a->fNachfolger = this;
    a->loadAnlagegut(&v);
}

// Reads the asset's rows: the category records are collected and put in order, then the cost rows
// follow, then each category loads its years, and the additional investments come at the end
// because they look into the finished categories.
void TAfaManager::loadSubData()
{
    const int32_t id = fAnlagegut->fID;
    TAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyAnlagegutKategorie(id, 0);
    std::vector<std::unique_ptr<TAnlagegutKateg>> gelesen;
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fAnlagegut_ID == id; k.GetPB()->Next())
        if (!fFuerKategorie || k.fAFA_Kategorie_ID == fFuerKategorie->fID)
            gelesen.push_back(kopie(&k));
    // The main category first: the others are filled from it.
    const int32_t haupt = MandantDivEinstellung ? MandantDivEinstellung->LAFA_Kategorie_ID() : 0;
    std::stable_partition(gelesen.begin(), gelesen.end(), [&](const auto& r) { return r->fAFA_Kategorie_ID == haupt; });
    // The cost split; a second row with the same dimensions adds its value to the first and, in
    // an editing dialog, is removed at the next write.
    {
        TAnlagegutKst z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyAnlagegut(id, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fAnlagegut_ID == id; z.GetPB()->Next()) {
            // Two rows of 60 and 40 with the same dimensions become one of 100. Outside edit mode
            // the second is only added up; in edit mode it stays in the list marked for removal,
            // so that the next write deletes it and stores the sum. The search passes over such
            // rows, so a third duplicate finds the first row again.
            if (TAfaKoreMgr* gleich = FindMatchingKoreListItem(z)) {
                gleich->KoreBew()->fWert = Currency(gleich->KoreBew()->fWert) + Currency(z.fWert);
                if (EditMode) {
                    auto weg = std::make_unique<TAfaKoreMgr>(this);
                    weg->SKoreBew(&z);
                    weg->DataMode = dmRemove;
                    fKoreListe.push_back(std::move(weg));
                }
                continue;
            }
            auto m = std::make_unique<TAfaKoreMgr>(this);
            m->SKoreBew(&z);
            m->DataMode = dmUpdate;
            fKoreListe.push_back(std::move(m));
        }
    }
    for (auto& r : gelesen) {
        auto m = std::make_unique<TAfaAnlagegutKategMgr>(this);
        // Set before loading, and the manager is put into the list before it loads, so that
        // lookups by category through the asset can already find it.
        m->isSaved = true;
        TAfaAnlagegutKategMgr* p = m.get();
        fKategListe.push_back(std::move(m));
        p->SAnlagegutKategorie(r.get());
    }
    if (!fHauptglied)
        return;
    // The additional investments, each linked to the one of the same number in the successor.
    std::vector<std::unique_ptr<TAnlagegut>> zusatz;
    {
        TAnlagegut z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyZusatzinvestitionen(id, 0, false);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fHauptanlagegut_ID == id; z.GetPB()->Next())
            if (z.fZusatzinvestition)
                zusatz.push_back(kopie(&z));
    }
    for (auto& r : zusatz) {
        auto z = std::make_unique<TAfaZusatzinvestitionMgr>(this);
        kopiereEinstellungen(*z);
        if (fNachfolger) {
            TAfaZusatzinvestitionMgr* n = fNachfolger->GetZusatzinvestitionMgr(r->fZusatzinv_Nummer, !fFuerBuchungsjahr);
            // The link is set before the investment loads, because its years depend on whether
            // there is a successor. One that already has a predecessor is left alone.
            if (n && !n->fVorgaenger) {
                z->fNachfolger = n;
                n->fVorgaenger = z.get();
            }
        }
        z->loadAnlagegut(r.get());
        z->isSaved = true;
        // A run for one year keeps only the investments with years to show.
        TAfaAnlagegutKategMgr* k = z->AnlagegutKategCount() ? z->AnlagegutKateg(0) : nullptr;
        // An investment not kept is freed at the end of the loop pass, and its destructor takes it
        // out of the chain, so the successor's pointer back does not dangle.
        if (!fFuerBuchungsjahr || (k && k->AnlagegutBewegungCount() > 0))
            fZusatzListe.push_back(std::move(z));
    }
}

TAfaAnlagegutKategMgr* TAfaManager::GetAnlagegutKategMgrID(int32_t afaKategorieID) const
{
    for (const auto& m : fKategListe)
        if (m->AnlagegutKategorie() && m->AnlagegutKategorie()->fAFA_Kategorie_ID == afaKategorieID)
            return m.get();
    return nullptr;
}

// A row without a profit centre counts as belonging to the company's default one: with default 5,
// rows with 0 and 5 match if the other dimensions agree. Rows marked for removal are not offered.
TAfaKoreMgr* TAfaManager::FindMatchingKoreListItem(const TAnlagegutKst& z)
{
    const int32_t def = firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0;
    auto profit = [&](const TAnlagegutKst& r) { return r.fProfitcenter_ID ? int32_t(r.fProfitcenter_ID) : def; };
    for (auto& m : fKoreListe) {
        const TAnlagegutKst* r = m->KoreBew();
        if (!r || m->DataMode == dmRemove)
            continue;
        if (r->fKostenstelle_ID == z.fKostenstelle_ID && r->fKostenart_ID == z.fKostenart_ID
            && r->fKostentraeger_ID == z.fKostentraeger_ID && r->fZusatzfeld1_ID == z.fZusatzfeld1_ID
            && r->fZusatzfeld2_ID == z.fZusatzfeld2_ID && profit(*r) == profit(z))
            return m.get();
    }
    return nullptr;
}

TAfaKoreMgr* TAfaManager::NeueKoreZeile(int32_t kostenstelle, int32_t kostenart, int32_t profitcenter, Currency prozent)
{
    TAnlagegutKst z;
    z.Init();
    z.fKostenstelle_ID = kostenstelle;
    z.fKostenart_ID = kostenart;
    z.fProfitcenter_ID = profitcenter;
    z.SAufteilungsart_Nr(atProzent);
    z.fWert = prozent;
    auto m = std::make_unique<TAfaKoreMgr>(this);
    m->SKoreBew(&z);
    m->DataMode = dmInsert;
    fKoreListe.push_back(std::move(m));
    return fKoreListe.back().get();
}

QString TAfaManager::KnotenText() const
{
    const QString name = fAnlagegut ? fAnlagegut->LBezeichnung().trimmed() : QString();
    return istZusatzinvestition() ? QStringLiteral("Z: ") + name : name;
}

TAfaAnlagegutKategMgr* TAfaManager::HauptKategorie() const
{
    return MandantDivEinstellung ? GetAnlagegutKategMgrID(MandantDivEinstellung->LAFA_Kategorie_ID()) : nullptr;
}

// Finds the category or, with neuanlage, creates it without years; the caller has to fill those
// in. Other categories need the main one first, because their record is derived from it.
TAfaAnlagegutKategMgr* TAfaManager::GetAnlagegutKategMgr(const TBaseAFAKategorie* afaKategorie, bool neuanlage)
{
    if (!afaKategorie)
        return nullptr;
    if (TAfaAnlagegutKategMgr* m = GetAnlagegutKategMgrID(afaKategorie->fID))
        return m;
    if (!neuanlage)
        return nullptr;
    if (afaKategorie->fID != MandantDivEinstellung->LAFA_Kategorie_ID() && !HauptKategAngelegt())
        throw Exception(QStringLiteral("Zuerst Abschreibung für Hauptkategorie anlegen!"));
    auto m = std::make_unique<TAfaAnlagegutKategMgr>(this);
    // The record is prepared before the manager enters the list. The lookup of the main category
    // inside NeuAnlage then cannot find this unfinished one, and an exception leaves the list as
    // it was.
    m->NeuAnlage(afaKategorie);
    m->isSaved = false;
    fKategListe.push_back(std::move(m));
    return fKategListe.back().get();
}

void TAfaManager::AlleKategorienAnlegen()
{
    const int32_t haupt = MandantDivEinstellung ? MandantDivEinstellung->LAFA_Kategorie_ID() : 0;
    std::vector<std::unique_ptr<TAFAKategorie>> kategorien;
    {
        TAFAKategorie k;
        k.GetPB()->SetStatusFilter({4, 9});
        // Collects first and creates afterwards. The main category and those the asset already has
        // are left out, which makes a second call harmless.
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fID != haupt && !GetAnlagegutKategMgrID(k.fID))
                kategorien.push_back(kopie(&k));
    }
    for (auto& k : kategorien) {
        TAfaAnlagegutKategMgr* m = GetAnlagegutKategMgr(k.get(), true);
        // NeuAnlage has copied the main category's settings; this one is taken from the category
        // itself, before the years are computed with it.
        m->AnlagegutKategorie()->fMonatsgenau = bool(k->fMonatsgenau);
        m->ErstanlageBewegungen();
    }
}

// Adds the category to each link of the chain and to its additional investments. Those that
// already have it are passed over, so calling this again adds nothing.
void TAfaManager::AnlageKategNeuanlage(const TBaseAFAKategorie* afaKategorie)
{
    if (!afaKategorie)
        return;
    // A link or investment still without its main category gets every category with it.
    const auto ergaenzen = [afaKategorie](TAfaManager& m) {
        if (!m.GetAnlagegutKategMgrID(afaKategorie->fID) && m.HauptKategAngelegt())
            m.GetAnlagegutKategMgr(afaKategorie, true)->BewegungenVonHauptkategorie();
    };
    for (TAfaManager* glied = GetFirstAfaManager(); glied; glied = glied->Nachfolger()) {
        ergaenzen(*glied);
        for (auto& z : glied->Zusatzinvestitionsliste())
            ergaenzen(*z);
    }
}

// Without a year only the first link is started, from its first year. With a year, each link that
// has a record for it is started from there.
void TAfaManager::HauptKategNeuBerechnenKette(const TBaseBuchungsjahr* bj)
{
    TAfaManager* first = GetFirstAfaManager();
    if (!bj) {
        first->HauptKategNeuBerechnen(nullptr);
        return;
    }
    for (TAfaManager* m = first; m; m = m->fNachfolger)
        m->HauptKategNeuBerechnen(bj);
}

void TAfaManager::HauptKategNeuBerechnen(const TBaseBuchungsjahr* bj)
{
    TAfaAnlagegutKategMgr* h = HauptKategorie();
    if (!h)
        return;
    TAfaAnlagegutBewMgr* start = bj ? h->GetAnlagegutBewegungBj(bj) : h->GetErsteBewegung();
    if (start)
        h->NeuberechnungAb(start, true, false, false, true);
}

TAfterLoadState TAfaManager::AfterLoadState()
{
    if (!fAfterLoadAnlagegut)
        fAfterLoadAnlagegut = kopie<TAnlagegut>(nullptr);
    if (fAnlagegut && fAfterLoadAnlagegut->Equals(fAnlagegut.get()))
        return alUnchanged;
    return isSaved ? alChanged : alNewAndChanged;
}

TAfterLoadState TAfaManager::AfterLoadStateAll()
{
    // For a main asset the loop covers the chain from the first link on; for an additional
    // investment it ends after that one. The first change found decides.
    for (TAfaManager* l = fHauptglied ? GetFirstAfaManager() : this; l; l = l->fHauptglied ? l->fNachfolger : nullptr) {
        if (l->AfterLoadState() > alUnchanged)
            return alChanged;
        for (auto& m : l->fKategListe)
            if (m->AfterLoadStateAll() == alChanged || m->AfterLoadStateAll() == alNewAndChanged)
                return alChanged;
        for (auto& z : l->fZusatzListe)
            if (z->AfterLoadStateAll() == alChanged)
                return alChanged;
        for (auto& m : l->fKoreListe)
            if (m->AfterLoadState() != alUnchanged)
                return alChanged;
    }
    return alUnchanged;
}

void TAfaManager::SBeforeChangeAnlagegut(const TAnlagegut* value)
{
    kopiereIn(fBeforeChangeAnlagegut, value);
}

// The date of putting into use is tested first, so it decides when both dates were changed.
// Without a copy from before the edit nothing counts as changed.
TAfaAnlagegutChange TAfaManager::ChangeState()
{
    if (!fBeforeChangeAnlagegut)
        return acNix;
    if (fBeforeChangeAnlagegut->LInbetriebnahmeDatum() != fAnlagegut->LInbetriebnahmeDatum())
        return acInbetriebname;
    if (fBeforeChangeAnlagegut->LAnschaffungsdatum() != fAnlagegut->LAnschaffungsdatum())
        return acAnschaffung;
    return fBeforeChangeAnlagegut->Equals(fAnlagegut.get()) ? acNix : acNixWichtiges;
}

void TAfaManager::SetStateAll(TAfaStateStep step)
{
    for (TAfaManager* l = fHauptglied ? GetFirstAfaManager() : this; l; l = l->fHauptglied ? l->fNachfolger : nullptr)
        l->doStateAction(step);
}

void TAfaManager::doStateAction(TAfaStateStep step)
{
    switch (step) {
    case stSaveIsSaved: fOldIsSaved = isSaved; break;
    case stRestoreIsSaved: isSaved = fOldIsSaved; break;
    case stAfterLoad: kopiereIn(fAfterLoadAnlagegut, fAnlagegut.get()); break;
    case stMakeModel:
        isSaved = false;
        if (fAnlagegut) {
            fAnlagegut->ClearAutoIncs();
            // Number, code and inventory number are emptied because they may not occur twice;
            // IntWriteToDB assigns new ones when the copy is stored. The links to predecessor and
            // main asset go as well.
            fAnlagegut->fAnlagegut_UID = 0;
            fAnlagegut->fCode = 0;
            fAnlagegut->SInventarnummer(QString());
            fAnlagegut->fVorgaenger_ID = 0;
            fAnlagegut->fHauptanlagegut_ID = 0;
        }
        break;
    case stReleaseRecords:
        if (fAnlagegut) {
            fAnlagegut->ClearRelations();
            fAnlagegut->FreePrivatePB();
        }
        break;
    }
    for (auto& m : fKoreListe)
        m->DoStateAction(step);
    for (auto& m : fKategListe)
        m->DoStateAction(step);
    for (auto& z : fZusatzListe)
        z->doStateAction(step);
}

void TAfaManager::validateAnlagegut(bool& ok)
{
    TAnlagegut& a = *fAnlagegut;
    const QString id = a.IdText();
    if (a.LAnschaffungsdatum() > a.LInbetriebnahmeDatum() && a.LInbetriebnahmeDatum() != TDateTime()) {
        // An import does not stop here: the original acquisition date is kept as text in the
        // supplier's name, such as "Ansch.:15.03.2019", and the acquisition is moved to the date
        // of putting into use. The text has to be written before the date is overwritten.
        if (IstImport) {
            a.SLieferant_Name(QStringLiteral("Ansch.:") + a.LAnschaffungsdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            a.SAnschaffungsdatum(a.LInbetriebnahmeDatum());
        } else {
            fehler(QStringLiteral("Inbetriebnahmedatum von ") + id + QStringLiteral(" darf nicht kleiner Anschaffungsdatum sein!"));
            ok = false;
        }
    }
    if (istZusatzinvestition() && isSaved && a.fZusatzinv_Nummer == 0) {
        fehler(QStringLiteral("Zusatzinvestition Code von ") + id + QStringLiteral(" darf nicht 0 sein!"));
        ok = false;
    }
    // The closing date concerns the first record of a chain; the later ones continue it.
    if (fVorgaenger)
        return;
    const TDateTime abschluss = AfaAbschlussDatum();
    if (abschluss == TDateTime())
        return;
    // The stored state serves as comparison only for a saved asset; a new one has none and is
    // judged by its new dates alone.
    const TAnlagegut* orig = isSaved ? fOrigAnlagegut.get() : nullptr;
    // Refuses a date that is moved into the closed time or entered there anew. If the stored date
    // already lay before the closing date, the asset may still be saved; then the test below
    // applies, which refuses a change of that date in either direction.
    if (a.LAnschaffungsdatum() < abschluss && (!orig || orig->LAnschaffungsdatum() > abschluss)) {
        fehler(QStringLiteral("Anschaffungsdatum von ") + id + QStringLiteral(" darf nicht vor dem Bilanzabschlussdatum sein!"));
        ok = false;
    }
    if (a.LInbetriebnahmeDatum() < abschluss && (!orig || orig->LInbetriebnahmeDatum() > abschluss)) {
        fehler(QStringLiteral("Inbetriebnahmedatum von ") + id + QStringLiteral(" darf nicht vor dem Bilanzabschlussdatum sein!"));
        ok = false;
    }
    if (orig && orig->LAnschaffungsdatum() <= abschluss && orig->LAnschaffungsdatum() != a.LAnschaffungsdatum()) {
        fehler(QStringLiteral("Anschaffungsdatum von ") + id
               + QStringLiteral(" darf nicht geändert werden da es vor dem Bilanzabschlussdatum liegt!"));
        ok = false;
    }
    if (orig && orig->LInbetriebnahmeDatum() <= abschluss && orig->LInbetriebnahmeDatum() != a.LInbetriebnahmeDatum()) {
        fehler(QStringLiteral("Inbetriebnahmedatum von ") + id
               + QStringLiteral(" darf nicht geändert werden da es vor dem Bilanzabschlussdatum liegt!"));
        ok = false;
    }
}

bool TAfaManager::AfaValidate()
{
    // The main chain is judged whole, whichever of its records the caller holds.
    if (!fHauptglied)
        return validiereGlied();
    bool ok = true;
    for (TAfaManager* l = GetFirstAfaManager(); l; l = l->fNachfolger)
        ok = l->validiereGlied() && ok;
    return ok;
}

bool TAfaManager::validiereGlied()
{
    bool ok = true;
    validateAnlagegut(ok);
    for (auto& m : fKategListe)
        ok = m->AfaValidate() && ok;
    for (auto& z : fZusatzListe)
        ok = z->AfaValidate() && ok;
    return ok;
}

// ownID lets a stored asset find itself without complaint. For a new one 0 is passed, so a hit is
// a clash.
void TAfaManager::pruefeCode(const QString& ktonr, int32_t code, int32_t ownID)
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyCode(ktonr, code, false);
    a.GetPB()->Curr();
    if (a.GetPB()->status() == 0 && a.fID != ownID)
        throw Exception(QStringLiteral("Das Anlagegut kann nicht gespeichert werden weil bereits ein anderes Anlagegut\r\nden selben Code ")
                        + QString::number(code) + QStringLiteral(" hat. (Sachkonto: ") + a.LSachkonto_Ktonr().trimmed()
                        + QStringLiteral(" Code: ") + QString::number(int32_t(a.fCode)) + u')');
}

void TAfaManager::pruefeInventarnummer(const QString& nummer, int32_t ownID)
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4});
    a.SetKeyInventarnummer(nummer, false, false);
    a.GetPB()->Curr();
    if (a.GetPB()->status() == 0 && a.fID != ownID)
        throw Exception(QStringLiteral("Das Anlagegut kann nicht gespeichert werden weil bereits ein anderes Anlagegut\r\ndie Inventarnummer ")
                        + nummer + QStringLiteral(" hat. (Sachkonto: ") + a.LSachkonto_Ktonr().trimmed()
                        + QStringLiteral(" Code: ") + QString::number(int32_t(a.fCode)) + u')');
}

// The key is set to the highest possible code of the account to reach its last asset. If that one
// has code 7, the result is 8; if the record found belongs to another account or is an additional
// investment, counting starts at 1.
int32_t TAfaManager::GetNextCode()
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    const QString ktonr = fAnlagegut->LSachkonto_Ktonr();
    a.SetKeyCode(ktonr, kMaxInt, false);
    a.GetPB()->Get(11);
    if (a.GetPB()->status() == 0 && a.LSachkonto_Ktonr().trimmed() == ktonr.trimmed() && !a.fZusatzinvestition)
        return a.fCode + 1;
    return 1;
}

// Reads all assets for the highest number. Records that were transferred away are left out,
// because the later link of the chain carries the same number.
int32_t TAfaManager::GetNextUIDNummer()
{
    int32_t hoechste = 0;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (!a.fUmgebucht)
            hoechste = std::max(hoechste, int32_t(a.fAnlagegut_UID));
    return hoechste + 1;
}

// Fills the pattern from the settings, or "$S-$C" if there is none. Account 0400 with code 12
// gives "0400-0012", and additional investment 3 of that asset "0400-0012-0003". The code must be
// assigned by now, which IntWriteToDB takes care of.
QString TAfaManager::neueInventarnummer()
{
    QString format = MandantDivEinstellung->LAfa_InventarNrFormat().trimmed();
    if (format.isEmpty())
        format = QStringLiteral("$S-$C");
    int32_t zaehler = 0;
    // The counter is consumed even when the asset is not saved afterwards.
    inTransaktion([&] {
        zaehler = MandantDivEinstellung->LAFA_LastInventarNr() + 1;
        MandantDivEinstellung->SAFA_LastInventarNr(zaehler);
        MandantDivEinstellung->GetPB()->Update();
    });
    TAnlagegut& a = *fAnlagegut;
    const QDate an = a.LAnschaffungsdatum().ToDate();
    // Replaces the placeholder in upper and lower case, so "$Z" and "$z" both work.
    auto ersetze = [&](const char* p, const QString& wert) {
        format.replace(QLatin1String(p), wert);
        format.replace(QLatin1String(p).toString().toLower(), wert);
    };
    ersetze("$Z", QString::number(zaehler));
    ersetze("$B", AktBuchungsJahr ? QString::number(AktBuchungsJahr->LBis_Datum().ToDate().year()) : QString());
    ersetze("$J", QStringLiteral("%1").arg(an.year(), 4, 10, QLatin1Char('0')));
    ersetze("$M", QStringLiteral("%1").arg(an.month(), 2, 10, QLatin1Char('0')));
    ersetze("$T", QStringLiteral("%1").arg(an.day(), 2, 10, QLatin1Char('0')));
    QString code = QStringLiteral("%1").arg(int32_t(a.fCode), 4, 10, QLatin1Char('0'));
    if (istZusatzinvestition())
        code += QStringLiteral("-%1").arg(int32_t(a.fZusatzinv_Nummer), 4, 10, QLatin1Char('0'));
    ersetze("$C", code);
    ersetze("$S", a.LSachkonto_Ktonr().trimmed());
    return format;
}

// Writes the whole chain from its first link, whichever link is asked. Links given up are parked
// before and deleted after, so that the numbers they hold are free for the chain. The states are
// saved beforehand, because the database rolls back on an error but the objects do not.
void TAfaManager::WriteToDB(bool withSub)
{
    TAfaManager* first = GetFirstAfaManager();
    first->SetStateAll(stSaveIsSaved);
    try {
        inTransaktion([&] {
            first->processKillList(false);
            first->IntWriteToDB(withSub);
            first->processKillList(true);
        });
    } catch (...) {
        if (fHauptglied)
            first->SetStateAll(stRestoreIsSaved);
        throw;
    }
    // Only after a successful write does the current state become the basis for AfterLoadState.
    // The locks are taken again, since new links have their IDs only now.
    first->SetStateAll(stAfterLoad);
    if (fHauptglied)
        sperrenKette();
}

// Writes in the order the links between the records need: the asset, its categories and cost rows,
// then the successor and at last the additional investments. The recursion through the successor
// covers the rest of the chain.
void TAfaManager::IntWriteToDB(bool withSub)
{
    inTransaktion([&] {
        TAnlagegut& a = *fAnlagegut;
        const bool zusatz = istZusatzinvestition();
        if (fVorgaenger) {
            // The predecessor has been written just before, so its ID is known. In the main chain
            // all links share one asset number, taken over here from link to link.
            a.fVorgaenger_ID = fVorgaenger->fAnlagegut->fID;
            if (!zusatz)
                a.fAnlagegut_UID = fVorgaenger->fAnlagegut->fAnlagegut_UID;
        } else {
            a.fVorgaenger_ID = 0;
        }
        if (zusatz) {
            auto* z = static_cast<TAfaZusatzinvestitionMgr*>(this);
            a.fHauptanlagegut_ID = z->Owner()->fAnlagegut->fID;
            a.fCode = z->Owner()->fAnlagegut->fCode;
            // An additional investment is always on its main asset's account.
            a.fSachkonto_ID = z->Owner()->fAnlagegut->fSachkonto_ID;
            a.SSachkonto_Ktonr(z->Owner()->fAnlagegut->LSachkonto_Ktonr());
            // A later link is written before the first one stops being the current record of
            // its number: it holds a provisional one until its owner's write corrects it.
            if (fVorgaenger) {
                OrigAnlagegut_UID = a.fAnlagegut_UID;
                a.fAnlagegut_UID = GetNextUIDNummer();
            }
        }
        if (isSaved) {
            if (!zusatz) {
                pruefeCode(a.LSachkonto_Ktonr(), a.fCode, a.fID);
                // A transferred record keeps its inventory number while the later link has it too,
                // so it is not tested for duplicates.
                if (!a.fUmgebucht)
                    pruefeInventarnummer(a.LInventarnummer(), a.fID);
            }
            aktualisiere(a);
        } else {
            if (!zusatz) {
                // The code comes before the inventory number, because the number may be built from
                // it.
                if (a.fCode == 0)
                    a.fCode = GetNextCode();
                pruefeCode(a.LSachkonto_Ktonr(), a.fCode, 0);
            }
            const QString inv = a.LInventarnummer().trimmed();
            if (inv.isEmpty() || inv == QLatin1String("AUTO"))
                a.SInventarnummer(neueInventarnummer());
            if (!zusatz)
                pruefeInventarnummer(a.LInventarnummer(), 0);
            if (a.fAnlagegut_UID == 0)
                a.fAnlagegut_UID = GetNextUIDNummer();
            einfuegen(a);
        }
        // The written record is now the one whose dates validateAnlagegut compares with the
        // closing date.
        kopiereIn(fOrigAnlagegut, fAnlagegut.get());
        isSaved = true;
        if (withSub) {
            for (auto& m : fKategListe)
                m->WriteToDB(withSub);
            if (!zusatz) {
                // The cost split: a split that is not whole is a warning, the write goes on.
                Currency summe;
                bool ohneKst = false;
                for (auto& m : fKoreListe)
                    if (m->DataMode == dmInsert || m->DataMode == dmUpdate) {
                        summe += Currency(m->KoreBew()->fWert);
                        ohneKst = ohneKst || m->KoreBew()->fKostenstelle_ID == 0;
                    }
                if (MandantDivEinstellung && MandantDivEinstellung->LAFA_Kostenstelle()) {
                    // Rows to be removed are not in the sum. Shares of 60 and 30 give 90 and a
                    // warning; the comparison is exact.
                    if (summe != Currency(100))
                        warnung(QStringLiteral("Koreaufteilung nicht 100% bei ") + a.IdText());
                    if (ohneKst)
                        warnung(QStringLiteral("Fehlende Kostenstellen in Koreaufteilung bei ") + a.IdText());
                }
                for (auto it = fKoreListe.begin(); it != fKoreListe.end();) {
                    if ((*it)->DataMode == dmRemove) {
                        (*it)->Delete();
                        it = fKoreListe.erase(it);
                        continue;
                    }
                    (*it)->WriteToDB();
                    ++it;
                }
            }
        }
        // The successor's additional investments are written inside this call, before the first
        // links in the list below. Their number is still provisional at that point and is
        // corrected in the last loop.
        if (fHauptglied && fNachfolger)
            fNachfolger->IntWriteToDB(withSub);
        if (withSub) {
            for (auto& z : fZusatzListe)
                z->IntWriteToDB(withSub);
            // Now that the first link of each additional investment is written, its later links
            // take its number.
            for (auto& z : fZusatzListe) {
                // Only first links are taken; a later one gets its number when the main asset of
                // its first link is written.
                if (z->fVorgaenger)
                    continue;
                const int32_t uid = z->fAnlagegut->fAnlagegut_UID;
                for (TAfaManager* n = z->fNachfolger; n; n = n->fNachfolger) {
                    // If the first link has number 17 and a later one was written under the
                    // provisional 58, the later one is stored again with 17. Its copy for
                    // comparison follows, so that both agree.
                    n->fAnlagegut->fAnlagegut_UID = uid;
                    // A first link inserted only now was not there when its successor was written.
                    n->fAnlagegut->fVorgaenger_ID = n->fVorgaenger->fAnlagegut->fID;
                    n->OrigAnlagegut_UID = 0;
                    aktualisiere(*n->fAnlagegut);
                    kopiereIn(n->fOrigAnlagegut, n->fAnlagegut.get());
                }
            }
        }
        OrigAnlagegut_UID = 0;
    });
    isSaved = true;
}

// Works in two passes around the write. The first frees the numbers held by links that were given
// up, the second deletes them once the chain no longer uses them.
void TAfaManager::processKillList(bool final)
{
    if (!final) {
        // Parked under provisional numbers, so that the chain can take the numbers back.
        auto parke = [&](TAfaManager& m) {
            // What was never stored holds no numbers in the database and needs no parking.
            if (!m.isSaved || !m.fAnlagegut || m.fAnlagegut->fID == 0)
                return;
            TAnlagegut a;
            a.SetKeyID(m.fAnlagegut->fID);
            a.GetPB()->Curr();
            // The link is cut and each number replaced by a provisional one of its own, as two
            // parked records must not clash with each other either. Only the stored row changes;
            // the object in memory keeps its values.
            a.fVorgaenger_ID = 0;
            a.fCode = nextTempNummer();
            a.fAnlagegut_UID = nextTempNummer();
            a.SInventarnummer(QString::number(nextTempNummer()));
            a.fZusatzinv_Nummer = nextTempNummer();
            a.GetPB()->Update();
            a.FreePrivatePB();
        };
        for (auto& k : fKillList) {
            for (auto& z : k->fZusatzListe)
                parke(*z);
            parke(*k);
        }
        return;
    }
    for (auto& k : fKillList) {
        // Ends only because deleting an additional investment takes it out of its owner's list;
        // deleteOne relies on the same.
        while (!k->fZusatzListe.empty())
            k->fZusatzListe.front()->Delete();
        k->deleteOne();
    }
    fKillList.clear();
}

void TAfaManager::CheckCanDelete()
{
    TAfaManager* first = GetFirstAfaManager();
    if (first->fKategListe.empty())
        return;
    TAfaAnlagegutKategMgr* k = first->fKategListe.front().get();
    TAfaAnlagegutBewMgr* erste = k->AnlagegutBewegungCount() ? k->LAnlagegutBewegung(0) : nullptr;
    const TDateTime abschluss = AfaAbschlussDatum();
    // Tests the start of the first year, not its end as Locked does. With a closing date of
    // 30.06.2023 the calendar year 2023 is not locked yet, but the asset can no longer be deleted,
    // because part of that year is closed.
    if (erste && erste->Buchungsjahr() && abschluss != TDateTime() && erste->Buchungsjahr()->LVon_Datum() <= abschluss)
        throw Exception(QStringLiteral("Dieses Anlagegut kann nicht gelöscht werden! Es existiert ein Datensatz von dem Bilanzabschlussdatum ")
                        + abschluss.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + u'.');
}

void TAfaManager::Delete()
{
    // The whole chain, from the last link to the first.
    TAfaManager* last = this;
    // A later link names the earlier one as its predecessor, so deleting starts at the end and no
    // stored record points to one already gone.
    while (last->fNachfolger)
        last = last->fNachfolger;
    inTransaktion([&] {
        for (TAfaManager* m = last; m; m = m->fVorgaenger)
            m->deleteOne();
    });
}

// Deletes this link with everything below it, the asset record last. Rows of an asset that was
// never stored are only dropped from memory, and the lists are emptied after the transaction has
// gone through.
void TAfaManager::deleteOne()
{
    inTransaktion([&] {
        for (auto& m : fKategListe)
            m->Delete();
        while (!fZusatzListe.empty())
            fZusatzListe.front()->Delete();
        for (auto& m : fKoreListe)
            m->Delete();
        if (isSaved)
            entferne<TAnlagegut>(fAnlagegut->fID);
    });
    fKategListe.clear();
    fKoreListe.clear();
    isSaved = false;
}

// A run over many assets is on as long as the global manager exists. Loading then switches to
// reading a single year if one is set.
bool TAfaManager::Printing() const { return glbManyAfaManager != nullptr; }

bool TAfaManager::HJ1() const { return glbManyAfaManager && glbManyAfaManager->HJ1; }

int TAfaManager::BewResModus() const { return glbManyAfaManager ? glbManyAfaManager->BewResModus : 0; }

// A run for the first half-year switches the run's preview off; a preview asked for on this asset
// itself still holds.
bool TAfaManager::Vorschau() const { return MitVorschau || (glbManyAfaManager && glbManyAfaManager->MitVorschau && !HJ1()); }

// The register starts with the fiscal year that contains the start date from the settings. If
// there is no such date or no year for it, a stored year is read instead; with none stored the
// result is null, which callers have to test.
std::unique_ptr<TBuchungsjahr> afaintern::leseErstesBuchungsjahr()
{
    std::unique_ptr<TBuchungsjahr> erstes;
    const TDateTime start = MandantDivEinstellung ? MandantDivEinstellung->LAFA_StartDatum() : TDateTime();
    if (start != TDateTime())
        erstes = TBuchungsjahr::CreateByDate(start);
    if (!erstes) {
        auto bj = std::make_unique<TBuchungsjahr>();
        bj->GetPB()->SetStatusFilter({4, 9});
        bj->GetPB()->SetKeyNo(1);
        bj->GetPB()->Last();
        if (bj->GetPB()->status() == 0) {
            bj->FreePrivatePB();
            erstes = std::move(bj);
        }
    }
    return erstes;
}

TBuchungsjahr* TAfaManager::FirstBJ()
{
    // A flag of its own and not a test for null, so that a search without a result is not repeated
    // on each call. In a run the year comes from the global manager, which spares a read per
    // asset.
    if (fFirstBJGelesen)
        return fFirstBJ.get();
    fFirstBJGelesen = true;
    if (glbManyAfaManager)
        kopiereDaten(fFirstBJ, static_cast<const TBaseBuchungsjahr*>(glbManyAfaManager->FirstBJ()));
    else
        fFirstBJ = leseErstesBuchungsjahr();
    return fFirstBJ.get();
}

// Counts calendar months and ignores the days: from 15.11.2022 to 01.02.2023 it is 3. The result
// is negative when d2 lies before d1.
int TAfaManager::DiffInMonaten(TDateTime d1, TDateTime d2) const
{
    const QDate a = d1.ToDate(), b = d2.ToDate();
    return (b.year() * 12 + b.month()) - (a.year() * 12 + a.month());
}

// Counts half-years from the start month of the register's first year and returns them as years.
// With a start in January 2020, March 2022 and August 2023 fall into half-years 2004 and 2007,
// which makes 1.5 years.
Currency TAfaManager::DiffInJahren(TDateTime d1, TDateTime d2)
{
    TBuchungsjahr* first = FirstBJ();
    const QDate s = first ? first->LVon_Datum().ToDate() : QDate(2000, 1, 1);
    // Subtracting 12000 moves all month counts far into the positive range, so that the integer
    // division rounds down for dates before the start too. Being a multiple of 6, it does not
    // shift the borders of the half-years.
    const int64_t basis = int64_t(s.year()) * 12 + s.month() - 12000;
    auto m = [](const QDate& d) { return int64_t(d.year()) * 12 + d.month(); };
    const int64_t h = (m(d2.ToDate()) - basis) / 6 - (m(d1.ToDate()) - basis) / 6;
    // Multiplies before dividing, so the half is kept: 3 half-years become 1.5 and not 1.
    return Currency::FromRaw(h * Currency::Scale / 2);
}

// Moves the date to the first day of its fiscal year, for example 10.05.2023 to 01.01.2023. A date
// without a fiscal year is returned unchanged.
TDateTime TAfaManager::SubventDatum(TDateTime datum) const
{
    auto bj = TBuchungsjahr::CreateByDate(datum);
    return bj ? bj->LVon_Datum() : datum;
}

// Only amGanzjaehrig knows two halves, and the half-year date itself belongs to the first. In the
// other modes the whole year counts as the first half. Dates before the year also give true;
// IstImErstenHalbjahr adds the lower border.
bool TAfaManager::IstBisHalbjahr(const TBaseBuchungsjahr& bj, TDateTime datum)
{
    if (bj.LAfaModus_Nr() == amGanzjaehrig)
        return datum <= bj.LHalbjahresdatum();
    return datum <= bj.LBis_Datum();
}

bool TAfaManager::IstImErstenHalbjahr(const TBaseBuchungsjahr& bj, TDateTime datum)
{
    return IstBisHalbjahr(bj, datum) && datum >= bj.LVon_Datum();
}

bool TAfaManager::IstImZweitenHalbjahr(const TBaseBuchungsjahr& bj, TDateTime datum)
{
    return bj.LAfaModus_Nr() == amGanzjaehrig && datum > bj.LHalbjahresdatum() && datum <= bj.LBis_Datum();
}

namespace {

// The first link of every main asset's chain: its other links and its additional investments
// load with it.
std::vector<int32_t> ersteHauptanlagen()
{
    // The IDs are collected before the runs begin to write, so the scan does not go over records
    // that are being changed.
    std::vector<int32_t> ids;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (!a.fZusatzinvestition && a.fVorgaenger_ID == 0)
            ids.push_back(a.fID);
    return ids;
}

// Loads the stored asset of that ID with its chain into m.
void anlageLaden(TAfaManager& m, int32_t id)
{
    TAnlagegut a;
    a.SetKeyID(id);
    a.GetPB()->Curr();
    a.FreePrivatePB();
    m.SetAnlagegut(&a);
}

} // namespace

// Recomputes the stored assets from their first year and writes them, each with a manager of its
// own. An exception ends the run; assets written before it stay written.
void AfaNeuRechnenAfa(const QStringList& parameter)
{
    const bool nurPraemie = parameter.value(0) == QLatin1String("J");
    const std::vector<int32_t> ids = ersteHauptanlagen();
    for (int32_t id : ids) {
        TAfaManager m;
        anlageLaden(m, id);
        if (nurPraemie) {
            TAfaAnlagegutKategMgr* k = m.AnlagegutKategCount() ? m.AnlagegutKateg(0) : nullptr;
            // With the parameter "J" only assets whose first category uses saPraemie and that were
            // acquired from 01.01.2020 on are recomputed; the others are neither computed nor
            // written.
            if (!k || k->AnlagegutKategorie()->LSteuerbeguenstArt_Nr() != saPraemie
                || m.Anlagegut()->LAnschaffungsdatum() < TDateTime::EncodeDate(2020, 1, 1))
                continue;
        }
        m.HauptKategNeuBerechnenKette(nullptr);
        m.WriteToDB(true);
    }
}

namespace {

// The depreciation category named by the task's first parameter; false when there is none.
bool aufgabenKategorie(const QStringList& parameter, TAFAKategorie& kategorie)
{
    // A parameter that is absent or not a number leaves zahl false, and the task ends without
    // doing anything.
    bool zahl = false;
    const int32_t id = parameter.value(0).toInt(&zahl);
    if (!zahl || id == 0)
        return false;
    kategorie.GetPB()->SetStatusFilter({4});
    kategorie.SetKeyID(id);
    kategorie.GetPB()->Curr();
    return kategorie.GetPB()->status() == 0;
}

} // namespace

void AfaKategorieAnlegen(const QStringList& parameter)
{
    TAFAKategorie kategorie;
    if (!aufgabenKategorie(parameter, kategorie))
        return;
    kategorie.FreePrivatePB();
    const std::vector<int32_t> ids = ersteHauptanlagen();
    WaitStart();
    // Ends the wait display on the way out in any case, also when an asset throws.
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(ids.size()), QStringLiteral("Afa-Kategorie anlegen"));
    for (size_t i = 0; i < ids.size(); ++i) {
        WaitInfo(int32_t(i), QString());
        TAfaManager m;
        anlageLaden(m, ids[i]);
        // An asset without its main category gets every category once it has one; a disposed
        // asset (a total disposal on the chain's last link) gets no new one.
        TAfaManager* letztes = &m;
        while (letztes->Nachfolger())
            letztes = letztes->Nachfolger();
        TAfaAnlagegutKategMgr* haupt = letztes->HauptKategorie();
        if (!m.HauptKategAngelegt() || !haupt)
            continue;
        if (std::any_of(haupt->TeilwertabgangListe().begin(), haupt->TeilwertabgangListe().end(),
                        [](const auto& t) { return t->Live() && t->Record() && t->Record()->fTotalabgang; }))
            continue;
        // Stores the asset as loaded before the new category is added; the second write then adds
        // the copies of the main category's years. If the task is started again, assets that
        // already have the category get no second one.
        m.WriteToDB(true);
        m.AnlageKategNeuanlage(&kategorie);
        m.WriteToDB(true);
    }
}

void AfaKategorieLoeschen(const QStringList& parameter)
{
    TAFAKategorie kategorie;
    if (!aufgabenKategorie(parameter, kategorie))
        return;
    const int32_t id = kategorie.fID;
    // Collects the IDs of the categories' links first, as the loop below deletes the very records
    // this key runs over.
    std::vector<int32_t> glieder;
    {
        TAnlagegutKateg k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRAFA_Kategorie(id);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fAFA_Kategorie_ID == id; k.GetPB()->Next())
            glieder.push_back(k.fID);
    }
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(glieder.size()), QStringLiteral("Afa-Kategorie löschen"));
    for (size_t i = 0; i < glieder.size(); ++i) {
        WaitInfo(int32_t(i), QString());
        // One asset's category at a time: a failure leaves that asset whole and the task's
        // record for the next start, which goes on with the links still there.
        inTransaktion([&] {
            // The rows below the link go first, the link itself last, all by ID and without
            // loading the asset.
            entferneUnter<TAnlagegutBeweg>(glieder[i]);
            entferneUnter<TTeilwertAbgang>(glieder[i]);
            entferneUnter<TSubvention>(glieder[i]);
            entferneUnter<TStilleRuecklage>(glieder[i]);
            entferne<TAnlagegutKateg>(glieder[i]);
        });
    }
    // Partial disposals and subsidies also name their category directly; one left without its
    // asset's category record would otherwise keep the category from going.
    const auto ohneGlied = [id]<class R>(R& r) {
        r.GetPB()->SetStatusFilter({4, 9});
        // After each removal the search starts again from the key instead of moving on from a
        // record that is gone. It ends because each pass takes away the record it found.
        for (r.SetKeyRAFA_Kategorie(id), r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fAFA_Kategorie_ID == id;
             r.SetKeyRAFA_Kategorie(id), r.GetPB()->Get(9))
            r.GetPB()->Remove();
    };
    kategorie.fInAfterTransaction = true;
    // The leftover rows and the category go in one transaction, so a failure leaves the category
    // in place together with them.
    inTransaktion([&] {
        TTeilwertAbgang t;
        ohneGlied(t);
        TSubvention s;
        ohneGlied(s);
        kategorie.GetPB()->Remove();
    });
}
