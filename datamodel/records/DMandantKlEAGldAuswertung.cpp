/*
 * Gives evaluations, their rows and columns, and the reports combining them their relations,
 * display names and the upkeep of the records they own. Deferred texts and custom formats follow
 * one cycle: BeforeInsert zeroes the references, BeforeChange writes the dependent records and
 * stores the returned references, and AfterChange deletes what was marked. Removal marks in
 * BeforeRemove and deletes in AfterRemove if the status is 0. BeforeStateChange drops cached texts
 * so that the next record does not inherit them, and AfterGet derives the custom format flag from
 * the reference just read.
 */
#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"

// ---------------------------------------------------------------- custom formats of rows and columns

int32_t TEAGldCustomFormat::Speichern(int32_t ref, const QString& matchcode)
{
    // Flag and reference decide together. A set flag with reference 0 creates a format, a cleared
    // flag with reference 7 marks 7 and returns 0, and where the two agree ref comes back
    // unchanged.
    if (FHat && ref == 0) {
        TEAFormatierung f;
        f.Init();
        f.InitNullChars();
        f.SBezeichnung(QString());
        f.fCode = 0;
        // Rows get the group eafSpalte as well, because both kinds of owner create their format
        // through this method.
        f.SFormatGruppe_Nr(eafSpalte);
        f.SMatchcode(matchcode);
        f.GetPB()->Insert();
        return f.fID;
    }
    if (!FHat && ref != 0) {
        // Only marked here, since the owner's stored record still refers to the format until its
        // own write has gone through.
        FLoeschen = ref;
        return 0;
    }
    return ref;
}

// Loads the marked format by its ID and removes it through its own record object. The mark is
// cleared afterwards, so a further call, or one without a mark, does nothing.
void TEAGldCustomFormat::Loeschen()
{
    if (FLoeschen == 0)
        return;
    TEAFormatierung f;
    f.SetKeyID(FLoeschen);
    f.GetPB()->Curr();
    f.GetPB()->Remove();
    FLoeschen = 0;
}

// ---------------------------------------------------------------- TEAGldAuswertung

TEAGliederung* TEAGldAuswertung::LEAGliederung()
{
    return RecToOne<TEAGliederung>(this, rEAGldAuswertungEAGliederung, fEAGliederung_ID);
}

TEAGldAuswertung* TEAGldAuswertung::LSpaltenAusGldAuswertung()
{
    return RecToOne<TEAGldAuswertung>(this, rEAGldAuswertungSpaltenAusGldAuswertung, fSpaltenAusGldAusw_ID);
}

// These two ranges supply the row and column accessors ending in PosIndex_ID, which walk the
// entries of one evaluation by position index and then by ID.
QK_REL_RANGE(TEAGldAuswertung, EAGldAuswZeilen_PosIndex_ID, TEAGldAuswZeile, rEAGldAuswertungEAGldAuswZeilen,
             MakeKeyEAGldAuswertungIDPosIndexID, 0, 0, 0)
QK_REL_RANGE(TEAGldAuswertung, EAGldAuswSpalten_PosIndex_ID, TEAGldAuswSpalte, rEAGldAuswertungEAGldAuswSpalten,
             MakeKeyEAGldAuswertungIDPosIndexID, 0, 0, 0)

QString TEAGldAuswertung::LCombCode()
{
    // Evaluation 12 under structure 3 gives "3/12", without a structure just "12". The structure's
    // code is taken from a field of this record, so the structure itself is not read.
    const QString code = QString::number(fCode);
    return fEAGliederung_ID != 0 ? QString::number(fEAGliederung_Code) + u'/' + code : code;
}

QString TEAGldAuswertung::LCombBezeichnung()
{
    // A reference of 0 and a structure that cannot be resolved both fall back to the evaluation's
    // own name.
    TEAGliederung* g = fEAGliederung_ID != 0 ? LEAGliederung() : nullptr;
    return g ? g->LBezeichnung() + QStringLiteral(" / ") + LBezeichnung() : LBezeichnung();
}

void TEAGldAuswertung::AutoInit()
{
    TBaseEAGldAuswertung::AutoInit();
    // Set after the base initialisation so that the base cannot overwrite it; evaluations
    // initialised here start with the filter active.
    fFilterAktiv = true;
}

QString TEAGldAuswertung::IdText()
{
    return QStringLiteral("Kennzahlenauswertung ") + QString::number(fCode) + u' ' + LBezeichnung();
}

bool TEAGldAuswertung::Equals(TRecord* compRec)
{
    if (!TBaseEAGldAuswertung::Equals(compRec))
        return false;
    auto* o = dynamic_cast<TEAGldAuswertung*>(compRec);
    // If compRec is of another class, the cast gives null and the base class's result stands. The
    // headings are compared as texts through the getters, which may read text records for both
    // sides.
    return !o
        || (LUeberschrift1() == o->LUeberschrift1() && LUeberschrift2() == o->LUeberschrift2()
            && LUeberschrift3() == o->LUeberschrift3());
}

void TEAGldAuswertung::AssignTo(TPersistent* dest)
{
    TBaseEAGldAuswertung::AssignTo(dest);
    // The getters load each text from the source's records and the setters put it into the
    // target's cache as assigned. This is what lets an inserted copy write text records of its
    // own: BeforeInsert zeroes the references, and Speichern would return 0 for a text that is not
    // cached.
    if (auto* z = dynamic_cast<TEAGldAuswertung*>(dest)) {
        z->SUeberschrift1(LUeberschrift1());
        z->SUeberschrift2(LUeberschrift2());
        z->SUeberschrift3(LUeberschrift3());
        z->SGesamtsummeText(LGesamtsummeText());
        z->SKoreInfoText(LKoreInfoText());
        z->SProfitSummeText(LProfitSummeText());
    }
}

bool TEAGldAuswertung::BeforeInsert()
{
    // A copy gets text records of its own.
    fUeberschr1Daten_ID = fUeberschr2Daten_ID = fUeberschr3Daten_ID = 0;
    // This has to happen before BeforeChange. Speichern inserts a new record for reference 0,
    // whereas a copied reference would make it update the source's text.
    fGesamtsummeDaten_ID = fKoreInfoDaten_ID = fProfitSummeDaten_ID = 0;
    return TBaseEAGldAuswertung::BeforeInsert();
}

void TEAGldAuswertung::BeforeChange()
{
    TBaseEAGldAuswertung::BeforeChange();
    // Marks can remain from a removal that failed or a write that never reached AfterChange. Left
    // standing, they would make the next AfterChange delete text records that the evaluation still
    // refers to.
    for (TEAFormelText* t : {&FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FGesamtsummeText, &FKoreInfoText, &FProfitSummeText})
        t->LoeschenVergessen();
    // The returned references must be in the fields before the evaluation is written. With
    // reference 5, an unread text returns 5, a changed one updates record 5 and returns 5, and an
    // emptied one marks 5 and returns 0.
    fUeberschr1Daten_ID = FUeberschrift1.Speichern(fUeberschr1Daten_ID);
    fUeberschr2Daten_ID = FUeberschrift2.Speichern(fUeberschr2Daten_ID);
    fUeberschr3Daten_ID = FUeberschrift3.Speichern(fUeberschr3Daten_ID);
    fGesamtsummeDaten_ID = FGesamtsummeText.Speichern(fGesamtsummeDaten_ID);
    fKoreInfoDaten_ID = FKoreInfoText.Speichern(fKoreInfoDaten_ID);
    fProfitSummeDaten_ID = FProfitSummeText.Speichern(fProfitSummeDaten_ID);
}

void TEAGldAuswertung::AfterChange()
{
    TBaseEAGldAuswertung::AfterChange();
    // The evaluation no longer refers to the marked records at this point, so they can go. For a
    // text without a mark the call does nothing.
    for (TEAFormelText* t : {&FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FGesamtsummeText, &FKoreInfoText, &FProfitSummeText})
        t->Loeschen();
}

// Takes down the references while the record still holds them, but deletes nothing yet. The marks
// are set whatever the base class answers; AfterRemove acts on them only with status 0, and the
// next BeforeChange discards leftovers.
bool TEAGldAuswertung::BeforeRemove()
{
    const bool weiter = TBaseEAGldAuswertung::BeforeRemove();
    FUeberschrift1.ZumLoeschen(fUeberschr1Daten_ID);
    FUeberschrift2.ZumLoeschen(fUeberschr2Daten_ID);
    FUeberschrift3.ZumLoeschen(fUeberschr3Daten_ID);
    FGesamtsummeText.ZumLoeschen(fGesamtsummeDaten_ID);
    FKoreInfoText.ZumLoeschen(fKoreInfoDaten_ID);
    FProfitSummeText.ZumLoeschen(fProfitSummeDaten_ID);
    return weiter;
}

void TEAGldAuswertung::AfterRemove(int16_t status)
{
    TBaseEAGldAuswertung::AfterRemove(status);
    // With any other status the evaluation was not removed and still needs its texts.
    if (status == 0)
        for (TEAFormelText* t :
             {&FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FGesamtsummeText, &FKoreInfoText, &FProfitSummeText})
            t->Loeschen();
}

// Without this step FGecacht would stay true: Lesen would return the previous record's texts for
// the next one, and Speichern would write them there. Texts assigned but not yet saved are dropped
// here.
void TEAGldAuswertung::BeforeStateChange()
{
    TBaseEAGldAuswertung::BeforeStateChange();
    for (TEAFormelText* t : {&FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FGesamtsummeText, &FKoreInfoText, &FProfitSummeText})
        t->Vergessen();
}

// Registers a text under its own name with the matching accessors: Ueberschrift1 is bound to
// LUeberschrift1 and SUeberschrift1, so access by name uses the same cache as direct calls.
// Evaluation and column share the macro, which is why it is undefined only after the column's
// class definition.
#define EAGLD_PP_TEXT(C, Name) {#Name, GetTypeInfoPP(tikString), QK_GETSTR(C, L##Name), QK_SETSTR(C, S##Name)}

QK_DEFINE_CLASS_EX(TEAGldAuswertung, "DMandantKl", [](auto& m) {
    using A = TEAGldAuswertung;
    using B = TBaseEAGldAuswertung;
    // Entries under A belong to relations this class has typed accessors for, those under B to the
    // base class. CombCode and CombBezeichnung are derived values and therefore have a getter but
    // no setter.
    RecSetPseudoProps(m, {
        QK_PP_REF(A, EAGliederung, TEAGliederung, fEAGliederung_ID),
        QK_PP_REF(A, SpaltenAusGldAuswertung, TEAGldAuswertung, fSpaltenAusGldAusw_ID),
        QK_PP_LIST(B, EAGldAuswertung_SpaltenAusGldAuswertung, TEAGldAuswertung),
        QK_PP_REF(B, Druck_Formular, TFormular, fDruck_Formular_ID),
        QK_PP_REF(B, EAUeberschrift1Daten, TEAFormelDaten, fUeberschr1Daten_ID),
        QK_PP_REF(B, EAUeberschrift2Daten, TEAFormelDaten, fUeberschr2Daten_ID),
        QK_PP_REF(B, EAUeberschrift3Daten, TEAFormelDaten, fUeberschr3Daten_ID),
        QK_PP_REF(B, EAGesamtsummeDaten, TEAFormelDaten, fGesamtsummeDaten_ID),
        QK_PP_REF(B, EAKoreInfoDaten, TEAFormelDaten, fKoreInfoDaten_ID),
        QK_PP_REF(B, EAProfitSummeDaten, TEAFormelDaten, fProfitSummeDaten_ID),
        QK_PP_LIST(B, EAGldAuswZeilen, TEAGldAuswZeile),
        QK_PP_LIST(A, EAGldAuswZeilen_PosIndex_ID, TEAGldAuswZeile),
        QK_PP_LIST(B, EAGldBerichtZeile_EAGldAuswertung, TEAGldBerichtZeile),
        QK_PP_LIST(B, EAGldAuswSpalten, TEAGldAuswSpalte),
        QK_PP_LIST(A, EAGldAuswSpalten_PosIndex_ID, TEAGldAuswSpalte),
        {"CombCode", GetTypeInfoPP(tikString), QK_GETSTR(A, LCombCode)},
        {"CombBezeichnung", GetTypeInfoPP(tikString), QK_GETSTR(A, LCombBezeichnung)},
        EAGLD_PP_TEXT(A, Ueberschrift1),
        EAGLD_PP_TEXT(A, Ueberschrift2),
        EAGLD_PP_TEXT(A, Ueberschrift3),
        EAGLD_PP_TEXT(A, GesamtsummeText),
        EAGLD_PP_TEXT(A, KoreInfoText),
        EAGLD_PP_TEXT(A, ProfitSummeText),
    });
})

// ---------------------------------------------------------------- TEAGldAuswSpalte

TEAGldAuswertung* TEAGldAuswSpalte::LEAGldAuswertung()
{
    return RecToOne<TEAGldAuswertung>(this, rEAGldAuswSpalteEAGldAuswertung, fEAGldAuswertung_ID);
}

TEAFormatierung* TEAGldAuswSpalte::LEAFormatierung()
{
    return RecToOne<TEAFormatierung>(this, rEAGldAuswSpalteEAFormatierung, fEAFormatierung_ID);
}

// Follows the reference to the format that FCustom creates and deletes along with the column. The
// one behind LEAFormatierung is different: no hook here creates or deletes it.
TEAFormatierung* TEAGldAuswSpalte::LEACustomFormatierung()
{
    return RecToOne<TEAFormatierung>(this, rEAGldAuswSpalteEACustomFormatierung, fEACstFormatierung_ID);
}

TEAGliederung* TEAGldAuswSpalte::LExtKstEAGliederung()
{
    return RecToOne<TEAGliederung>(this, rEAGldAuswSpalteExtKstEAGliederung, fExtKstGliederung_ID);
}

TEAGliederung* TEAGldAuswSpalte::LExtKtrEAGliederung()
{
    return RecToOne<TEAGliederung>(this, rEAGldAuswSpalteExtKtrEAGliederung, fExtKtrGliederung_ID);
}

TEAGliederung* TEAGldAuswSpalte::LExtPrfEAGliederung()
{
    return RecToOne<TEAGliederung>(this, rEAGldAuswSpalteExtPrfEAGliederung, fExtPrfGliederung_ID);
}

QString TEAGldAuswSpalte::LDatenArt() const
{
    // The stored value ends in '$' when the column shows primary-currency values, so a stored "X$"
    // reads as "X" here.
    const QString art = TBaseEAGldAuswSpalte::LDatenArt();
    return art.endsWith(u'$') ? art.chopped(1) : art;
}

void TEAGldAuswSpalte::SDatenArt(const QString& value)
{
    // The mark survives a change of the kind: with "X$" stored, setting "Y" stores "Y$". The value
    // has to come without the mark, or it would be doubled.
    TBaseEAGldAuswSpalte::SDatenArt(LWaehrung_Primaer() ? value + u'$' : value);
}

bool TEAGldAuswSpalte::LWaehrung_Primaer() const { return TBaseEAGldAuswSpalte::LDatenArt().endsWith(u'$'); }

void TEAGldAuswSpalte::SWaehrung_Primaer(bool value)
{
    // LDatenArt strips an existing mark first, so setting true twice still stores a single '$'.
    TBaseEAGldAuswSpalte::SDatenArt(value ? LDatenArt() + u'$' : LDatenArt());
}

void TEAGldAuswSpalte::AfterGet(int16_t status)
{
    TBaseEAGldAuswSpalte::AfterGet(status);
    // The flag must match the reference after a read; otherwise the next BeforeChange would create
    // a needless format or mark an existing one for deletion. A failed read leaves the flag as it
    // was.
    if (status == 0)
        FCustom.NachLesen(fEACstFormatierung_ID);
}

QString TEAGldAuswSpalte::IdText()
{
    // Column 3 named "Ist" in evaluation 12 named "Kosten" gives "Spalte 3 Ist  von
    // Kennzahlenauswertung 12 Kosten". Without an evaluation the text ends after the column's
    // name.
    QString text = QStringLiteral("Spalte ") + QString::number(fPosIndex) + u' ' + LBezeichnung();
    if (fEAGldAuswertung_ID != 0)
        if (TEAGldAuswertung* a = LEAGldAuswertung())
            text += QStringLiteral("  von ") + a->IdText();
    return text;
}

bool TEAGldAuswSpalte::Equals(TRecord* compRec)
{
    if (!TBaseEAGldAuswSpalte::Equals(compRec))
        return false;
    auto* o = dynamic_cast<TEAGldAuswSpalte*>(compRec);
    // Beyond the base comparison, the formula and headings count by content, the custom format
    // only by whether there is one.
    return !o
        || (LUeberschrift1() == o->LUeberschrift1() && LUeberschrift2() == o->LUeberschrift2()
            && LUeberschrift3() == o->LUeberschrift3() && LUeberschrift4() == o->LUeberschrift4()
            && LFormel() == o->LFormel() && LHasCustomEAFormatierung() == o->LHasCustomEAFormatierung());
}

void TEAGldAuswSpalte::AssignTo(TPersistent* dest)
{
    TBaseEAGldAuswSpalte::AssignTo(dest);
    if (auto* z = dynamic_cast<TEAGldAuswSpalte*>(dest)) {
        z->SFormel(LFormel());
        z->SUeberschrift1(LUeberschrift1());
        z->SUeberschrift2(LUeberschrift2());
        z->SUeberschrift3(LUeberschrift3());
        z->SUeberschrift4(LUeberschrift4());
        // Copies the flag alone, not the settings of the source's format. When the copy is
        // inserted its reference is 0, so Speichern creates a format with initial values for it.
        z->SHasCustomEAFormatierung(LHasCustomEAFormatierung());
    }
}

bool TEAGldAuswSpalte::BeforeInsert()
{
    // A copy gets its own texts and, when it has one, its own new custom format.
    fFormelDaten_ID = fUeberschr1Daten_ID = fUeberschr2Daten_ID = fUeberschr3Daten_ID = fUeberschr4Daten_ID = 0;
    fEACstFormatierung_ID = 0;
    return TBaseEAGldAuswSpalte::BeforeInsert();
}

void TEAGldAuswSpalte::BeforeChange()
{
    TBaseEAGldAuswSpalte::BeforeChange();
    // Old marks have to be cleared before the Speichern calls, because those calls set the new
    // ones that AfterChange carries out.
    for (TEAFormelText* t : {&FFormel, &FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FUeberschrift4})
        t->LoeschenVergessen();
    FCustom.LoeschenVergessen();
    fUeberschr1Daten_ID = FUeberschrift1.Speichern(fUeberschr1Daten_ID);
    fUeberschr2Daten_ID = FUeberschrift2.Speichern(fUeberschr2Daten_ID);
    fUeberschr3Daten_ID = FUeberschrift3.Speichern(fUeberschr3Daten_ID);
    fUeberschr4Daten_ID = FUeberschrift4.Speichern(fUeberschr4Daten_ID);
    fFormelDaten_ID = FFormel.Speichern(fFormelDaten_ID);
    // The matchcode is used only if a format is created now; an existing format keeps its own.
    fEACstFormatierung_ID = FCustom.Speichern(fEACstFormatierung_ID, QStringLiteral("Custom Spaltenformat"));
}

void TEAGldAuswSpalte::AfterChange()
{
    TBaseEAGldAuswSpalte::AfterChange();
    for (TEAFormelText* t : {&FFormel, &FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FUeberschrift4})
        t->Loeschen();
    FCustom.Loeschen();
}

bool TEAGldAuswSpalte::BeforeRemove()
{
    const bool weiter = TBaseEAGldAuswSpalte::BeforeRemove();
    FFormel.ZumLoeschen(fFormelDaten_ID);
    FUeberschrift1.ZumLoeschen(fUeberschr1Daten_ID);
    FUeberschrift2.ZumLoeschen(fUeberschr2Daten_ID);
    FUeberschrift3.ZumLoeschen(fUeberschr3Daten_ID);
    FUeberschrift4.ZumLoeschen(fUeberschr4Daten_ID);
    // A column without a custom format passes 0 here, which leaves Loeschen nothing to do. The
    // same holds for the texts above.
    FCustom.ZumLoeschen(fEACstFormatierung_ID);
    return weiter;
}

void TEAGldAuswSpalte::AfterRemove(int16_t status)
{
    TBaseEAGldAuswSpalte::AfterRemove(status);
    // The column is still stored, so its texts and format have to stay.
    if (status != 0)
        return;
    for (TEAFormelText* t : {&FFormel, &FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FUeberschrift4})
        t->Loeschen();
    FCustom.Loeschen();
}

void TEAGldAuswSpalte::BeforeStateChange()
{
    TBaseEAGldAuswSpalte::BeforeStateChange();
    for (TEAFormelText* t : {&FFormel, &FUeberschrift1, &FUeberschrift2, &FUeberschrift3, &FUeberschrift4})
        t->Vergessen();
    // Drops the mark so that it cannot hit the format once another record is loaded. The flag
    // itself is not reset here; AfterGet sets it after the next successful read.
    FCustom.LoeschenVergessen();
}

QK_DEFINE_CLASS_EX(TEAGldAuswSpalte, "DMandantKl", [](auto& m) {
    using S = TEAGldAuswSpalte;
    using B = TBaseEAGldAuswSpalte;
    // A column can refer to an evaluation, a row or a report line; rows and report lines look up
    // their column through the last two.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(S, EAGldAuswSpalte, UmNachbuchungen),
        QK_PP_ENUM(S, EAGldAuswSpalte, Spezialspalte),
        QK_PP_ENUM(S, EAGldAuswSpalte, ZeitModus_Von),
        QK_PP_ENUM(S, EAGldAuswSpalte, ZeitModus_Bis),
        QK_PP_ENUM(S, EAGldAuswSpalte, ExtKoreAusZeile),
        QK_PP_REF(S, EAGldAuswertung, TEAGldAuswertung, fEAGldAuswertung_ID),
        QK_PP_REF(B, EAGldAuswZeile, TEAGldAuswZeile, fEAGldAuswZeile_ID),
        QK_PP_REF(B, EAGldBerichtZeile, TEAGldBerichtZeile, fEAGldBerichtZeile_ID),
        QK_PP_REF(B, EAFormelDaten, TEAFormelDaten, fFormelDaten_ID),
        QK_PP_REF(B, EAUeberschrift1Daten, TEAFormelDaten, fUeberschr1Daten_ID),
        QK_PP_REF(B, EAUeberschrift2Daten, TEAFormelDaten, fUeberschr2Daten_ID),
        QK_PP_REF(B, EAUeberschrift3Daten, TEAFormelDaten, fUeberschr3Daten_ID),
        QK_PP_REF(B, EAUeberschrift4Daten, TEAFormelDaten, fUeberschr4Daten_ID),
        QK_PP_REF(S, EAFormatierung, TEAFormatierung, fEAFormatierung_ID),
        QK_PP_REF(S, EACustomFormatierung, TEAFormatierung, fEACstFormatierung_ID),
        QK_PP_REF(S, ExtKstEAGliederung, TEAGliederung, fExtKstGliederung_ID),
        QK_PP_REF(S, ExtKtrEAGliederung, TEAGliederung, fExtKtrGliederung_ID),
        QK_PP_REF(S, ExtPrfEAGliederung, TEAGliederung, fExtPrfGliederung_ID),
        EAGLD_PP_TEXT(S, Formel),
        EAGLD_PP_TEXT(S, Ueberschrift1),
        EAGLD_PP_TEXT(S, Ueberschrift2),
        EAGLD_PP_TEXT(S, Ueberschrift3),
        EAGLD_PP_TEXT(S, Ueberschrift4),
    });
    // Access by name goes through this class's accessors, so callers see and set the kind of data
    // without '$' and reach the mark separately as Waehrung_Primaer.
    m.AddProp(QStringLiteral("DatenArt"), GetTypeInfoPP(tikString), QK_GETSTR(S, LDatenArt), QK_SETSTR(S, SDatenArt));
    m.AddProp(QStringLiteral("Waehrung_Primaer"), GetTypeInfoPP(tikBoolean), QK_GETORD(S, LWaehrung_Primaer),
              QK_SETORD(S, SWaehrung_Primaer));
    // Setting this property changes only the flag in FCustom; the format record is created or
    // removed with the column's next write.
    m.AddProp(QStringLiteral("HasCustomEAFormatierung"), GetTypeInfoPP(tikBoolean), QK_GETORD(S, LHasCustomEAFormatierung),
              QK_SETORD(S, SHasCustomEAFormatierung));
})

#undef EAGLD_PP_TEXT

// ---------------------------------------------------------------- TEAGldAuswZeile

TEAGldAuswertung* TEAGldAuswZeile::LEAGldAuswertung()
{
    return RecToOne<TEAGldAuswertung>(this, rEAGldAuswZeileEAGldAuswertung, fEAGldAuswertung_ID);
}

TEAGliederung* TEAGldAuswZeile::LEAGliederung() { return RecToOne<TEAGliederung>(this, rEAGldAuswZeileEAGliederung, fEAGliederung_ID); }

TEAFormatierung* TEAGldAuswZeile::LEACustomAuswFormatierung()
{
    return RecToOne<TEAFormatierung>(this, rEAGldAuswZeileEACustomAuswFormatierung, fEACstAuswFormat_ID);
}

TEAGldAuswSpalte* TEAGldAuswZeile::LEAGldAuswSpalte()
{
    // The row holds no reference to its column. The column points back to the row, so the lookup
    // searches the columns by this row's fID.
    return RecToMany<TEAGldAuswSpalte>(this, rEAGldAuswZeileEAGldAuswSpalte, fID, &TEAGldAuswSpalte::SetKeyREAGldAuswZeile);
}

void TEAGldAuswZeile::AfterGet(int16_t status)
{
    TBaseEAGldAuswZeile::AfterGet(status);
    if (status == 0)
        FCustom.NachLesen(fEACstAuswFormat_ID);
}

bool TEAGldAuswZeile::Equals(TRecord* compRec)
{
    if (!TBaseEAGldAuswZeile::Equals(compRec))
        return false;
    auto* o = dynamic_cast<TEAGldAuswZeile*>(compRec);
    // Only the presence of a custom format is compared here, not its settings.
    return !o || LHasCustomEAFormatierungAusw() == o->LHasCustomEAFormatierungAusw();
}

void TEAGldAuswZeile::AssignTo(TPersistent* dest)
{
    TBaseEAGldAuswZeile::AssignTo(dest);
    if (auto* z = dynamic_cast<TEAGldAuswZeile*>(dest))
        z->SHasCustomEAFormatierungAusw(LHasCustomEAFormatierungAusw());
}

bool TEAGldAuswZeile::BeforeInsert()
{
    // Sharing the source's format would let either row's removal take the other's format away.
    fEACstAuswFormat_ID = 0;
    return TBaseEAGldAuswZeile::BeforeInsert();
}

void TEAGldAuswZeile::BeforeChange()
{
    TBaseEAGldAuswZeile::BeforeChange();
    // As with columns, a leftover mark must go before Speichern may set a new one; otherwise
    // AfterChange could delete the format the row still uses.
    FCustom.LoeschenVergessen();
    fEACstAuswFormat_ID = FCustom.Speichern(fEACstAuswFormat_ID, QStringLiteral("Custom Zeilenformat (Textspalte)"));
}

void TEAGldAuswZeile::AfterChange()
{
    TBaseEAGldAuswZeile::AfterChange();
    FCustom.Loeschen();
}

bool TEAGldAuswZeile::BeforeRemove()
{
    const bool weiter = TBaseEAGldAuswZeile::BeforeRemove();
    // Remembers the format while the reference is at hand; deleting it now would leave the row
    // pointing at nothing if the removal failed.
    FCustom.ZumLoeschen(fEACstAuswFormat_ID);
    return weiter;
}

void TEAGldAuswZeile::AfterRemove(int16_t status)
{
    TBaseEAGldAuswZeile::AfterRemove(status);
    // A row that could not be removed keeps its format. The mark then stays until BeforeChange or
    // BeforeStateChange clears it.
    if (status == 0)
        FCustom.Loeschen();
}

void TEAGldAuswZeile::BeforeStateChange()
{
    TBaseEAGldAuswZeile::BeforeStateChange();
    FCustom.LoeschenVergessen();
}

QK_DEFINE_CLASS_EX(TEAGldAuswZeile, "DMandantKl", [](auto& m) {
    using Z = TEAGldAuswZeile;
    RecSetPseudoProps(m, {
        QK_PP_REF(Z, EAGldAuswertung, TEAGldAuswertung, fEAGldAuswertung_ID),
        QK_PP_REF(Z, EAGliederung, TEAGliederung, fEAGliederung_ID),
        QK_PP_REF(Z, EACustomAuswFormatierung, TEAFormatierung, fEACstAuswFormat_ID),
        QK_PP_LIST(Z, EAGldAuswSpalte, TEAGldAuswSpalte),
    });
    m.AddProp(QStringLiteral("HasCustomEAFormatierungAusw"), GetTypeInfoPP(tikBoolean),
              QK_GETORD(Z, LHasCustomEAFormatierungAusw), QK_SETORD(Z, SHasCustomEAFormatierungAusw));
})

// ---------------------------------------------------------------- reports

TEAGldBerichtZeile* TEAGldBericht::LEAGldBerichtZeilen()
{
    return RecToMany<TEAGldBerichtZeile>(this, rEAGldBerichtEAGldBerichtZeilen, fID, &TEAGldBerichtZeile::SetKeyREAGldBericht);
}

// Reaches the same lines as LEAGldBerichtZeilen, but through the key built by MakeKeySortierung,
// so that they come in the order of their sort value.
QK_REL_RANGE(TEAGldBericht, EAGldBerichtZeilen_Sortierung, TEAGldBerichtZeile, rEAGldBerichtEAGldBerichtZeilen, MakeKeySortierung, 0, 0)

QString TEAGldBericht::IdText() { return QStringLiteral("Bericht ") + QString::number(fCode) + u' ' + LBezeichnung(); }

QK_DEFINE_CLASS_EX(TEAGldBericht, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TEAGldBericht, EAGldBerichtZeilen, TEAGldBerichtZeile),
        QK_PP_LIST(TEAGldBericht, EAGldBerichtZeilen_Sortierung, TEAGldBerichtZeile),
    });
})

TEAGldBericht* TEAGldBerichtZeile::LEAGldBericht()
{
    return RecToOne<TEAGldBericht>(this, rEAGldBerichtZeileEAGldBericht, fEAGldBericht_ID);
}

TEAGldAuswertung* TEAGldBerichtZeile::LEAGldAuswertung()
{
    return RecToOne<TEAGldAuswertung>(this, rEAGldBerichtZeileEAGldAuswertung, fEAGldAuswertung_ID);
}

TEAGliederung* TEAGldBerichtZeile::LEAGliederung()
{
    return RecToOne<TEAGliederung>(this, rEAGldBerichtZeileEAGliederung, fEAGliederung_ID);
}

TEAGldAuswSpalte* TEAGldBerichtZeile::LEAGldAuswSpalte()
{
    // Works like the column lookup of a row: the column holds the reference, and the search uses
    // this line's fID.
    return RecToMany<TEAGldAuswSpalte>(this, rEAGldBerichtZeileEAGldAuswSpalte, fID, &TEAGldAuswSpalte::SetKeyREAGldBerichtZeile);
}

QString TEAGldBerichtZeile::IdText()
{
    QString text = QStringLiteral("Zeile ") + QString::number(fSortierung);
    if (fEAGldBericht_ID != 0)
        if (TEAGldBericht* b = LEAGldBericht())
            text += u' ' + b->IdText();
    return text;
}

QK_DEFINE_CLASS_EX(TEAGldBerichtZeile, "DMandantKl", [](auto& m) {
    using Z = TEAGldBerichtZeile;
    // The form is registered through the base class because this class declares no typed accessor
    // for it, unlike the other relations listed here.
    RecSetPseudoProps(m, {
        QK_PP_REF(Z, EAGldBericht, TEAGldBericht, fEAGldBericht_ID),
        QK_PP_REF(Z, EAGldAuswertung, TEAGldAuswertung, fEAGldAuswertung_ID),
        QK_PP_REF(Z, EAGliederung, TEAGliederung, fEAGliederung_ID),
        QK_PP_REF(TBaseEAGldBerichtZeile, Druck_Formular, TFormular, fDruck_Formular_ID),
        QK_PP_LIST(Z, EAGldAuswSpalte, TEAGldAuswSpalte),
    });
})
