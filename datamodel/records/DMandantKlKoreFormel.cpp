/*
 * Stores a cost formula whose text lives in a separate TKoreFormelDaten row, named by fFormel_ID.
 * GetFormel loads the text on demand into a cache, SetFormel changes only that cache, and
 * SaveFormel writes it to the text row before the formula itself is written. A text row no longer
 * needed is noted in FDeleteFormelID and removed in the after hooks. The rest links formulas,
 * their variables and text rows to each other and to cost master data, and publishes these
 * relations.
 */
#include "datamodel/records/DMandantKlKoreFormel.h"

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

TDDEnum* TKoreFormel::LKoartTyp() { return RecEnumRel(this, rKoreFormelKoartTyp, fKoartTyp_ID); }
// No type is stored as -1, whereas the cost movement's relation writers use 0.
void TKoreFormel::SKoartTyp(TDDEnum* value) { fKoartTyp_ID = value ? value->d.Id : -1; }

QK_REL_RANGE(TKoreFormel, Kore_Bewegung_Kore_Formel, TKoreBewegung, rKoreFormelKore_Bewegung_Kore_Formel, MakeKeyRKore_Formel, 0)
TKoreFormelDaten* TKoreFormel::LKore_Formel_Daten()
{
    return qklayout::RelToOne<TKoreFormelDaten>(this, rKoreFormelKore_Formel_Daten, fFormel_ID, 0);
}
TKostenstelle* TKoreFormel::LKostenstelle()
{
    return qklayout::RelToOne<TKostenstelle>(this, rKoreFormelKostenstelle, fKostenstelle_ID, 0);
}
TKostentraeger* TKoreFormel::LKostentraeger()
{
    return qklayout::RelToOne<TKostentraeger>(this, rKoreFormelKostentraeger, fKostentraeger_ID, 0);
}
TKostenart* TKoreFormel::LZielKostenart()
{
    return qklayout::RelToOne<TKostenart>(this, rKoreFormelZielKostenart, fZielKostenart_ID, 0);
}
TKostenstelle* TKoreFormel::LUmbuchungVonKostenstelle()
{
    return qklayout::RelToOne<TKostenstelle>(this, rKoreFormelUmbuchungVonKostenstelle, fUmbKostenstelle_ID, 0);
}
QK_REL_RANGE(TKoreFormel, Kore_Formel_Variable_Kore_Formel, TKoreFormelVariable, rKoreFormelKore_Formel_Variable_Kore_Formel, MakeKeyRKore_Formel, 0)
QK_REL_RANGE(TKoreFormel, Kore_Formel_Variable_Kore_Formel_Variablenname, TKoreFormelVariable,
             rKoreFormelKore_Formel_Variable_Kore_Formel, MakeKeyVariablenname, 0, QString())

QString TKoreFormel::GetFormel()
{
    if (!FFormelCached) {
        // Both ids are needed: the formula must have been stored and must name a text row.
        if (fID != 0 && fFormel_ID != 0) {
            TBaseKoreFormelDaten daten;
            daten.SetKeyID(fFormel_ID);
            daten.GetPB()->Curr();
            const QByteArray text = daten.LText();
            // The stored text ends at the first zero byte: "A+B" followed by zero bytes gives
            // "A+B". Text without a zero byte is used whole.
            const qsizetype ende = text.indexOf('\0');
            FFormel = ende < 0 ? text : text.left(ende);
            FFormelCached = true;
        } else {
            // Not marked as cached, so a later call can still load a text, and SaveFormel sees
            // nothing to write.
            FFormel.clear();
        }
    }
    return AnsiToStr(FFormel);
}

void TKoreFormel::SetFormel(const QString& value)
{
    const QByteArray text = StrToAnsi(value);
    // The limit applies to the encoded bytes, not to the characters of the QString. The exception
    // comes before the cache is touched, so the former text remains.
    if (text.size() > MaxFormelBytes)
        throw ERangeError(QStringLiteral("Die Formel ist zu lang (%1 Zeichen, höchstens %2).").arg(text.size()).arg(MaxFormelBytes));
    FFormel = text;
    FFormelCached = true;
}

void TKoreFormel::SaveFormel()
{
    // A text that was neither loaded nor set can't have changed, so its row is left alone.
    if (!FFormelCached)
        return;
    TBaseKoreFormelDaten daten;
    if (fFormel_ID != 0) {
        daten.SetKeyID(fFormel_ID);
        daten.GetPB()->Curr();
        daten.SText(FFormel);
        if (!FFormel.isEmpty()) {
            daten.GetPB()->Update();
        } else {
            // An emptied formula gives up its text row in two steps: the reference is cleared now,
            // and DeleteDaten removes the row in AfterChange. Until then the stored formula may
            // still refer to it.
            FDeleteFormelID = fFormel_ID;
            fFormel_ID = 0;
        }
    } else if (!FFormel.isEmpty()) {
        daten.Init();
        daten.SText(FFormel);
        daten.GetPB()->Insert();
        // The new row has its id only after the insert. As BeforeChange calls this, the formula is
        // then written with the reference: a new text stored as row 57 sets fFormel_ID to 57.
        fFormel_ID = daten.fID;
    }
}

void TKoreFormel::DeleteDaten()
{
    if (FDeleteFormelID == 0)
        return;
    TBaseKoreFormelDaten daten;
    daten.SetKeyID(FDeleteFormelID);
    daten.GetPB()->Curr();
    daten.GetPB()->Remove();
    // Cleared so that a second call does not try to remove the same row again.
    FDeleteFormelID = 0;
}

// The formula's month as its first day: year 2024 and month 3 give 1 March 2024.
TDateTime TKoreFormel::GetMonatAsDateTime() const { return TDateTime::EncodeDate(fJahr, fMonat, 1); }

void TKoreFormel::AssignTo(TPersistent* dest)
{
    TBaseKoreFormel::AssignTo(dest);
    // The target receives the text itself, not just the reference, so its cache is filled and its
    // own SaveFormel will write it.
    if (auto* ziel = dynamic_cast<TKoreFormel*>(dest))
        ziel->SetFormel(GetFormel());
}

bool TKoreFormel::BeforeInsert()
{
    // The text must be loaded while fFormel_ID still leads to it. With the reference cleared,
    // SaveFormel creates a separate text row; if two formulas shared one, removing either would
    // take the other's text.
    GetFormel();
    // Assigned from a stored formula, the copy still names the original's text record.
    fFormel_ID = 0;
    return TBaseKoreFormel::BeforeInsert();
}

void TKoreFormel::BeforeChange()
{
    TBaseKoreFormel::BeforeChange();
    // Drops an id left over from an earlier attempt, such as a failed removal, before SaveFormel
    // may note a new one. Otherwise AfterChange would delete a text row still in use.
    FDeleteFormelID = 0;
    SaveFormel();
}

void TKoreFormel::AfterChange()
{
    TBaseKoreFormel::AfterChange();
    DeleteDaten();
}

bool TKoreFormel::BeforeRemove()
{
    const bool weiter = TBaseKoreFormel::BeforeRemove();
    // Only noted here; the text row goes once AfterRemove reports success, so a failed removal
    // keeps the formula's text.
    FDeleteFormelID = fFormel_ID;
    return weiter;
}

void TKoreFormel::AfterRemove(int16_t status)
{
    TBaseKoreFormel::AfterRemove(status);
    if (status == 0)
        DeleteDaten();
}

void TKoreFormel::BeforeStateChange()
{
    TBaseKoreFormel::BeforeStateChange();
    // The cache belongs to the former record state. A text that was set but not saved is dropped
    // as well.
    FFormelCached = false;
    FFormel.clear();
}

bool TKoreFormel::Equals(TRecord* compRec)
{
    if (!TBaseKoreFormel::Equals(compRec))
        return false;
    auto* other = dynamic_cast<TKoreFormel*>(compRec);
    // After the base comparison the texts themselves are compared, including text set but not yet
    // saved. A record of another class is judged by the base comparison alone.
    return !other || GetFormel() == other->GetFormel();
}

QK_DEFINE_CLASS_EX(TKoreFormel, "DMandantKl", [](auto& m) {
    // Formel is published with its setter, so text written this way passes the length check and
    // waits in the cache until the record is saved.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TKoreFormel, KoreFormel, KoartTyp),
        QK_PP_LIST(TKoreFormel, Kore_Bewegung_Kore_Formel, TKoreBewegung),
        QK_PP_REF(TKoreFormel, Kore_Formel_Daten, TKoreFormelDaten, fFormel_ID),
        QK_PP_REF(TKoreFormel, Kostenstelle, TKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TKoreFormel, Kostentraeger, TKostentraeger, fKostentraeger_ID),
        QK_PP_REF(TBaseKoreFormel, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(TKoreFormel, ZielKostenart, TKostenart, fZielKostenart_ID),
        QK_PP_REF(TKoreFormel, UmbuchungVonKostenstelle, TKostenstelle, fUmbKostenstelle_ID),
        QK_PP_REF(TBaseKoreFormel, ExtEAGldKst, TBaseEAGliederung, fExtEAGld_Kst_ID),
        QK_PP_REF(TBaseKoreFormel, ExtSubEAGldKst, TBaseEAGliederung, fExtSubEAGld_Kst_ID),
        QK_PP_REF(TBaseKoreFormel, ExtEAGldKtr, TBaseEAGliederung, fExtEAGld_Ktr_ID),
        QK_PP_REF(TBaseKoreFormel, ExtSubEAGldKtr, TBaseEAGliederung, fExtSubEAGld_Ktr_ID),
        QK_PP_REF(TBaseKoreFormel, ExtEAGldProfit, TBaseEAGliederung, fExtEAGld_Prof_ID),
        QK_PP_REF(TBaseKoreFormel, ExtSubEAGldProfit, TBaseEAGliederung, fExtSubEAGld_Prof_ID),
        QK_PP_LIST(TKoreFormel, Kore_Formel_Variable_Kore_Formel, TKoreFormelVariable),
        QK_PP_LIST(TKoreFormel, Kore_Formel_Variable_Kore_Formel_Variablenname, TKoreFormelVariable),
        {"Formel", GetTypeInfoPP(tikString), QK_GETSTR(TKoreFormel, GetFormel), QK_SETSTR(TKoreFormel, SetFormel)},
        {"MonatAsDateTime", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TKoreFormel, GetMonatAsDateTime)},
    });
})

QK_REL_RANGE(TKoreFormelDaten, Kore_Formel_Kore_Formel_Daten, TKoreFormel, rKoreFormelDatenKore_Formel_Kore_Formel_Daten, MakeKeyRKore_Formel_Daten, 0)

QK_DEFINE_CLASS_EX(TKoreFormelDaten, "DMandantKl", [](auto& m) {
    // The way back from a text row to the formulas that refer to it.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TKoreFormelDaten, Kore_Formel_Kore_Formel_Daten, TKoreFormel),
    });
})

TKoreFormel* TKoreFormelVariable::LKore_Formel()
{
    // A variable belongs to its formula through fKore_Formel_ID; the variable lists of TKoreFormel
    // go the opposite way.
    return qklayout::RelToOne<TKoreFormel>(this, rKoreFormelVariableKore_Formel, fKore_Formel_ID, 0);
}
TKostenart* TKoreFormelVariable::LKostenart()
{
    return qklayout::RelToOne<TKostenart>(this, rKoreFormelVariableKostenart, fKostenart_ID, 0);
}

QK_DEFINE_CLASS_EX(TKoreFormelVariable, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TKoreFormelVariable, Kore_Formel, TKoreFormel, fKore_Formel_ID),
        QK_PP_REF(TKoreFormelVariable, Kostenart, TKostenart, fKostenart_ID),
        QK_PP_REF(TBaseKoreFormelVariable, ExtEAGliederungKoart, TBaseEAGliederung, fExtEAGld_Koart_ID),
        QK_PP_REF(TBaseKoreFormelVariable, ExtSubEAGliederungKoart, TBaseEAGliederung, fExtSubEAGld_Koart_ID),
    });
})
