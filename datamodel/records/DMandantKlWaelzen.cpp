/*
 * Describes how costs are passed from a source to its targets and which split applies in a given
 * month. A source carries its own targets or, in template mode, names a template whose dated
 * entries each point to another source record; the lookup walks those entries in date order and
 * stops behind the source's month. Saving a source first clears the references that don't fit its
 * input mode, and after a save in template mode its own targets are deleted. The accessors resolve
 * stored IDs, where -1 means none for an enumeration and 0 means none for a record.
 */
#include "datamodel/records/DMandantKlWaelzen.h"

#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

// The last day of the month of a date (a date with a time keeps its day only).
TDateTime WaelzenMonatsende(TDateTime datum)
{
    // Going through year, month and day drops the time of day, so two dates of one month become
    // equal and can be compared. Leap years are covered: 10 February 2024 gives 29 February 2024.
    int y = 0, m = 0, d = 0;
    datum.DecodeDate(y, m, d);
    return TDateTime::EncodeDate(y, m, QDate(y, m, 1).daysInMonth());
}

} // namespace

// ================================================================ source

TDDEnum* TWaelzenUmlegenVon::LBetrageingabeart()
{
    return RecEnumRel(this, rWaelzenUmlegenVonBetrageingabeart, fBetrageingabeart_ID);
}
// A null entry is stored as -1, not as 0. The other two enumeration setters here follow the same
// rule.
void TWaelzenUmlegenVon::SBetrageingabeart(TDDEnum* value) { fBetrageingabeart_ID = value ? value->d.Id : -1; }
TDDEnum* TWaelzenUmlegenVon::LKoartTyp() { return RecEnumRel(this, rWaelzenUmlegenVonKoartTyp, fKoartTyp_ID); }
void TWaelzenUmlegenVon::SKoartTyp(TDDEnum* value) { fKoartTyp_ID = value ? value->d.Id : -1; }
TDDEnum* TWaelzenUmlegenVon::LBuchenMitKoartTyp()
{
    return RecEnumRel(this, rWaelzenUmlegenVonBuchenMitKoartTyp, fBuchenMitKoartTyp_ID);
}
void TWaelzenUmlegenVon::SBuchenMitKoartTyp(TDDEnum* value) { fBuchenMitKoartTyp_ID = value ? value->d.Id : -1; }

// Each of these macros defines the accessor of a one-to-many relation; the values behind the key
// function are the start values of the key. Waelzen_Umlegen_Nach and Waelzen_Umlegen_Nach_ID share
// one relation slot and differ in the index they walk.
QK_REL_RANGE(TWaelzenUmlegenVon, Kore_Bewegung_Waelzen_Umlegen_Von, TKoreBewegung, rWaelzenUmlegenVonKore_Bewegung_Waelzen_Umlegen_Von, MakeKeyRWaelzen_Umlegen_Von, 0)

QK_REL_RANGE(TWaelzenUmlegenVon, Waelzen_Umlegen_Nach, TWaelzenUmlegenNach, rWaelzenUmlegenVonWaelzen_Umlegen_Nach, MakeKeyRWaelzen_Umlegen_Von, 0)

QK_REL_RANGE(TWaelzenUmlegenVon, Waelzen_Umlegen_Nach_ID, TWaelzenUmlegenNach, rWaelzenUmlegenVonWaelzen_Umlegen_Nach,
             MakeKeyVonIDID, 0, 0)

TKostenstelle* TWaelzenUmlegenVon::LKostenstelle()
{
    return qklayout::RelToOne<TKostenstelle>(this, rWaelzenUmlegenVonKostenstelle, fKostenstelle_ID, 0);
}

void TWaelzenUmlegenVon::SKostenstelle(TBaseKostenstelle* value)
{
    // The hierarchy code is a copy taken at this moment. Code that writes fKostenstelle_ID
    // directly leaves the code of the former cost centre behind.
    fKostenstelle_ID = value ? int32_t(value->fID) : 0;
    fHierarchie_Code = value ? value->fHierarchie_Code : 0;
}

TKostenart* TWaelzenUmlegenVon::LKostenart()
{
    return qklayout::RelToOne<TKostenart>(this, rWaelzenUmlegenVonKostenart, fKostenart_ID, 0);
}
TKostenart* TWaelzenUmlegenVon::LSammelKostenart()
{
    return qklayout::RelToOne<TKostenart>(this, rWaelzenUmlegenVonSammelKostenart, fSammelKostenart_ID, 0);
}
TKostenart* TWaelzenUmlegenVon::LAufteilung_Kostenart()
{
    return qklayout::RelToOne<TKostenart>(this, rWaelzenUmlegenVonAufteilung_Kostenart, fAufteilungKoart_ID, 0);
}
TWaelzenUmlegenVorl* TWaelzenUmlegenVon::LVorlage()
{
    return qklayout::RelToOne<TWaelzenUmlegenVorl>(this, rWaelzenUmlegenVonVorlage, fVorlage_ID, 0);
}

QK_REL_RANGE(TWaelzenUmlegenVon, Waelzen_Uml_Vorl_Dat, TWaelzenUmlVorlDat, rWaelzenUmlegenVonWaelzen_Uml_Vorl_Dat, MakeKeyRWaelzen_Umlegen_Von, 0)

Currency TWaelzenUmlegenVon::LSumme()
{
    // Shares can be added up when they are entered as amounts, percentages or factors; any other
    // mode gives 0. Three targets with 40, 35 and 25 percent give 100, so the unit of the result
    // depends on the mode.
    const TBetrageingabeart art = LBetrageingabeart_Nr();
    Currency summe;
    if (art != beBetrag && art != beProzent && art != beFaktor)
        return summe;
    // A record object of its own does the walk, so the position of the relation accessors is left
    // alone.
    TWaelzenUmlegenNach nach;
    nach.GetPB()->SetStatusFilter({4, 9});
    // Operation 9 seeks the first key equal to or above (fID, 0), which is the target with the
    // smallest ID of this source.
    nach.SetKeyVonIDID(fID, 0);
    nach.GetPB()->Get(9);
    // The index runs on into the targets of the next source, so the comparison of fVon_ID ends the
    // walk. ID 0 is shut out because targets without a source carry 0 there and would be added up
    // for an unsaved record.
    while (fID != 0 && nach.GetPB()->status() == 0 && nach.fVon_ID == fID) {
        summe += art == beBetrag ? nach.LBetrag() : art == beProzent ? Currency(nach.fProzent) : Currency(nach.fFaktor);
        nach.GetPB()->Next();
    }
    return summe;
}

TDateTime TWaelzenUmlegenVon::LMonat_Als_Datum() const
{
    if (fJahr == 0 || fMonat == 0)
        return TDateTime(NullDateTime);
    return TDateTime::EncodeDate(fJahr, fMonat, 1);
}

// Keeps month and year and drops the day: 17 May 2024 reads back through LMonat_Als_Datum as 1 May
// 2024.
void TWaelzenUmlegenVon::SMonat_Als_Datum(TDateTime value)
{
    int y = 0, m = 0, d = 0;
    value.DecodeDate(y, m, d);
    fMonat = int16_t(m);
    fJahr = int16_t(y);
}

TWaelzenUmlegenVon* TWaelzenUmlegenVon::GetAktuelleAufteilung()
{
    // Outside template mode, or with no template chosen, the record's own targets apply, and so
    // the record itself is the answer. The same holds when the template can't be read.
    if (LBetrageingabeart_Nr() != beVorlage || fVorlage_ID == 0)
        return this;
    TWaelzenUmlegenVorl* vorlage = LVorlage();
    if (!vorlage)
        return this;
    TWaelzenUmlegenVon* ergebnis = this;
    // Both sides are compared as month ends, so an entry counts for the whole month of its date.
    // With entries dated 5 January and 20 April, a source of March gets the January split and a
    // source of April the April split.
    const TDateTime monatsende = WaelzenMonatsende(LMonat_Als_Datum());
    for (TWaelzenUmlVorlDat* e = vorlage->LWaelzen_Uml_Vorl_Datum_Datum(); e && e->GetPB()->status() == 0;
         e->GetPB()->Next()) {
        // The break is right only because this relation delivers the entries in date order. An
        // entry without a date doesn't end the walk and applies from the beginning.
        if (e->LDatum() != TDateTime(NullDateTime) && WaelzenMonatsende(e->LDatum()) > monatsende)
            break;
        // An entry whose source record is missing is passed over, and the split found before it
        // stays in force.
        if (TWaelzenUmlegenVon* von = e->LWaelzen_Umlegen_Von())
            ergebnis = von;
    }
    return ergebnis;
}

void TWaelzenUmlegenVon::BeforeChange()
{
    TBaseWaelzenUmlegenVon::BeforeChange();
    const TBetrageingabeart art = LBetrageingabeart_Nr();
    // A change of the input mode must not leave references of the former mode in the record, since
    // the stored fields would then contradict the mode. The template belongs to template mode
    // alone, the quantity unit to quantity mode.
    if (art != beVorlage)
        fVorlage_ID = 0;
    if (art != beMenge)
        fMengeneinheit_ID = 0;
    // The cost element for the split and its two external codes have a meaning for balance, budget
    // and quantity, so these three modes keep them and the others clear them together.
    if (art != beSaldo && art != beBudget && art != beMenge) {
        fAufteilungKoart_ID = 0;
        fExtEAGld_AKoart_ID = 0;
        fExtSubEAGldAKoart_ID = 0;
    }
}

void TWaelzenUmlegenVon::AfterChange()
{
    TBaseWaelzenUmlegenVon::AfterChange();
    // Runs after the base class has done its part, and needs an ID: with ID 0 the loop below would
    // hit targets that belong to no source.
    if (LBetrageingabeart_Nr() != beVorlage || fID == 0)
        return;
    TBaseWaelzenUmlegenNach nach;
    nach.GetPB()->SetStatusFilter({4, 9});
    nach.SetKeyVonIDID(fID, 0);
    nach.GetPB()->Get(9);
    // After each removal the seek starts again at (fID, 0) instead of stepping on from a deleted
    // row. When the last target is gone, the seek lands on another source's target or reports
    // status 4 or 9, and the loop ends.
    while (nach.GetPB()->status() == 0 && nach.fVon_ID == fID) {
        nach.GetPB()->Remove();
        nach.SetKeyVonIDID(fID, 0);
        nach.GetPB()->Get(9);
    }
}

QString TWaelzenUmlegenVon::IdText()
{
    // A source of March 2024 named Heizung with cost centre 100 reads "Umlegen/Wälzen Von: 3.2024
    // Heizung Kst.: 100". If the cost centre is set but missing, its label stays and the code is
    // empty.
    QString s = QStringLiteral("Umlegen/Wälzen Von: %1.%2 %3").arg(fMonat).arg(fJahr).arg(LBezeichnung());
    if (fIstVorlage)
        s += QStringLiteral(" Vorlage");
    if (fKostenstelle_ID != 0) {
        TKostenstelle* kst = LKostenstelle();
        s += QStringLiteral(" Kst.: ") + (kst ? kst->LCode() : QString());
    }
    return s;
}

void TWaelzenUmlegenVon::ValidateEx()
{
    TBaseWaelzenUmlegenVon::ValidateEx();
    // A template has no cost centre of its own and may be stored without one. Any other source
    // needs a cost centre or, in its place, the external code; with both at 0 the exception stops
    // the record.
    if (!fIstVorlage && fKostenstelle_ID == 0 && fExtEAGld_Kst_ID == 0)
        throw ERIViolation(QStringLiteral("Der Verweis %1 von %2\r\nauf einen Datensatz in %3 fehlt.")
                               .arg(QStringLiteral("Kostenstelle"), IdText(), InQuotes(QStringLiteral("Waelzen_Umlegen_Von"))));
}

QK_DEFINE_CLASS_EX(TWaelzenUmlegenVon, "DMandantKl", [](auto& m) {
    // Kostenstelle is entered with its own setter, so that setting it by name copies the hierarchy
    // code too. The QK_PP_REF entries name just the ID field.
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TWaelzenUmlegenVon, WaelzenUmlegenVon, Betrageingabeart),
        QK_PP_ENUM(TWaelzenUmlegenVon, WaelzenUmlegenVon, KoartTyp),
        QK_PP_ENUM(TWaelzenUmlegenVon, WaelzenUmlegenVon, BuchenMitKoartTyp),
        QK_PP_LIST(TWaelzenUmlegenVon, Kore_Bewegung_Waelzen_Umlegen_Von, TKoreBewegung),
        QK_PP_LIST(TWaelzenUmlegenVon, Waelzen_Umlegen_Nach, TWaelzenUmlegenNach),
        QK_PP_LIST(TWaelzenUmlegenVon, Waelzen_Umlegen_Nach_ID, TWaelzenUmlegenNach),
        {"Kostenstelle", RecPPType<TKostenstelle>(), QK_GETOBJ(TWaelzenUmlegenVon, LKostenstelle),
         QK_SETOBJ(TWaelzenUmlegenVon, TBaseKostenstelle, SKostenstelle)},
        QK_PP_REF(TBaseWaelzenUmlegenVon, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(TWaelzenUmlegenVon, Kostenart, TKostenart, fKostenart_ID),
        QK_PP_REF(TWaelzenUmlegenVon, SammelKostenart, TKostenart, fSammelKostenart_ID),
        QK_PP_REF(TWaelzenUmlegenVon, Aufteilung_Kostenart, TKostenart, fAufteilungKoart_ID),
        QK_PP_REF(TBaseWaelzenUmlegenVon, Mengeneinheit, TBaseMengeneinheit, fMengeneinheit_ID),
        QK_PP_REF(TWaelzenUmlegenVon, Vorlage, TWaelzenUmlegenVorl, fVorlage_ID),
        QK_PP_REF(TBaseWaelzenUmlegenVon, ExtEAGldKostenart, TBaseEAGliederung, fExtEAGld_Koart_ID),
        QK_PP_REF(TBaseWaelzenUmlegenVon, ExtSubEAGldKostenart, TBaseEAGliederung, fExtSubEAGldKoart_ID),
        QK_PP_REF(TBaseWaelzenUmlegenVon, ExtEAGldAuftKoart, TBaseEAGliederung, fExtEAGld_AKoart_ID),
        QK_PP_REF(TBaseWaelzenUmlegenVon, ExtSubEAGldAuftKoart, TBaseEAGliederung, fExtSubEAGldAKoart_ID),
        QK_PP_REF(TBaseWaelzenUmlegenVon, ExtEAGldKst, TBaseEAGliederung, fExtEAGld_Kst_ID),
        QK_PP_REF(TBaseWaelzenUmlegenVon, ExtSubEAGldKst, TBaseEAGliederung, fExtSubEAGld_Kst_ID),
        QK_PP_LIST(TWaelzenUmlegenVon, Waelzen_Uml_Vorl_Dat, TWaelzenUmlVorlDat),
        {"Summe", GetTypeInfoPP(tikCurrency), QK_GETCURR(TWaelzenUmlegenVon, LSumme)},
        {"Monat_Als_Datum", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TWaelzenUmlegenVon, LMonat_Als_Datum),
         QK_SETFLOAT(TWaelzenUmlegenVon, SMonat_Als_Datum)},
        QK_PP_LIST(TWaelzenUmlegenVon, AktuelleAufteilung, TWaelzenUmlegenVon),
    });
})

// ================================================================ target

QK_REL_RANGE(TWaelzenUmlegenNach, Kore_Bewegung_Waelzen_Umlegen_Nach, TKoreBewegung, rWaelzenUmlegenNachKore_Bewegung_Waelzen_Umlegen_Nach, MakeKeyRWaelzen_Umlegen_Nach, 0)
TKostenstelle* TWaelzenUmlegenNach::LKostenstelle()
{
    return qklayout::RelToOne<TKostenstelle>(this, rWaelzenUmlegenNachKostenstelle, fKostenstelle_ID, 0);
}
TKostentraeger* TWaelzenUmlegenNach::LKostentraeger()
{
    return qklayout::RelToOne<TKostentraeger>(this, rWaelzenUmlegenNachKostentraeger, fKostentraeger_ID, 0);
}
TKostenart* TWaelzenUmlegenNach::LKostenart()
{
    return qklayout::RelToOne<TKostenart>(this, rWaelzenUmlegenNachKostenart, fKostenart_ID, 0);
}
TWaelzenUmlegenVon* TWaelzenUmlegenNach::LWaelzen_Umlegen_Von()
{
    return qklayout::RelToOne<TWaelzenUmlegenVon>(this, rWaelzenUmlegenNachWaelzen_Umlegen_Von, fVon_ID, 0);
}

QString TWaelzenUmlegenNach::IdText()
{
    // The text starts with that of the source, so the messages of a target name month, year and
    // source as well. A target whose source is missing says so instead.
    TWaelzenUmlegenVon* von = fVon_ID != 0 ? LWaelzen_Umlegen_Von() : nullptr;
    QString s = von ? von->IdText() : QStringLiteral("Wälzen/Umlegen-Von Fehlt!");
    s += QStringLiteral(" Nach:");
    // Unlike in the source's text, the label is left out together with the code when the cost
    // centre can't be read; the cost object below is treated alike.
    if (fKostenstelle_ID != 0)
        if (TKostenstelle* kst = LKostenstelle())
            s += QStringLiteral(" Kst.: ") + kst->LCode();
    if (fKostentraeger_ID != 0)
        if (TKostentraeger* ktr = LKostentraeger())
            s += QStringLiteral(" Ktr.: ") + ktr->LCode();
    return s;
}

QK_DEFINE_CLASS_EX(TWaelzenUmlegenNach, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TWaelzenUmlegenNach, Kore_Bewegung_Waelzen_Umlegen_Nach, TKoreBewegung),
        QK_PP_REF(TWaelzenUmlegenNach, Kostenstelle, TKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TBaseWaelzenUmlegenNach, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(TWaelzenUmlegenNach, Kostenart, TKostenart, fKostenart_ID),
        QK_PP_REF(TWaelzenUmlegenNach, Kostentraeger, TKostentraeger, fKostentraeger_ID),
        QK_PP_REF(TBaseWaelzenUmlegenNach, Zusatzfeld1, TBaseKoreZusatzfeld1, fZusatzfeld1_ID),
        QK_PP_REF(TBaseWaelzenUmlegenNach, Zusatzfeld2, TBaseKoreZusatzfeld2, fZusatzfeld2_ID),
        QK_PP_REF(TBaseWaelzenUmlegenNach, Zusatzfeld3, TBaseKoreZusatzfeld3, fZusatzfeld3_ID),
        QK_PP_REF(TBaseWaelzenUmlegenNach, Zusatzfeld4, TBaseKoreZusatzfeld4, fZusatzfeld4_ID),
        QK_PP_REF(TWaelzenUmlegenNach, Waelzen_Umlegen_Von, TWaelzenUmlegenVon, fVon_ID),
    });
})

// ================================================================ template and its dated entries

QK_REL_RANGE(TWaelzenUmlegenVorl, Waelzen_Umlegen_Von_Vorlage, TWaelzenUmlegenVon, rWaelzenUmlegenVorlWaelzen_Umlegen_Von_Vorlage, MakeKeyRVorlage, 0)

QK_REL_RANGE(TWaelzenUmlegenVorl, Waelzen_Uml_Vorl_Datum, TWaelzenUmlVorlDat, rWaelzenUmlegenVorlWaelzen_Uml_Vorl_Datum, MakeKeyRWaelzen_Umlegen_Vorlage, 0)

QK_REL_RANGE(TWaelzenUmlegenVorl, Waelzen_Uml_Vorl_Datum_Datum, TWaelzenUmlVorlDat, rWaelzenUmlegenVorlWaelzen_Uml_Vorl_Datum,
             MakeKeyDatum, 0, TDateTime())

QK_DEFINE_CLASS_EX(TWaelzenUmlegenVorl, "DMandantKl", [](auto& m) {
    // Waelzen_Uml_Vorl_Datum and Waelzen_Uml_Vorl_Datum_Datum deliver the same entries from one
    // slot. The second walks the date key, the order that GetAktuelleAufteilung depends on.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TWaelzenUmlegenVorl, Waelzen_Umlegen_Von_Vorlage, TWaelzenUmlegenVon),
        QK_PP_LIST(TWaelzenUmlegenVorl, Waelzen_Uml_Vorl_Datum, TWaelzenUmlVorlDat),
        QK_PP_LIST(TWaelzenUmlegenVorl, Waelzen_Uml_Vorl_Datum_Datum, TWaelzenUmlVorlDat),
    });
})

TWaelzenUmlegenVon* TWaelzenUmlVorlDat::LWaelzen_Umlegen_Von()
{
    // The source record that holds the split of this entry; GetAktuelleAufteilung hands it out in
    // place of the source that asked.
    return qklayout::RelToOne<TWaelzenUmlegenVon>(this, rWaelzenUmlVorlDatWaelzen_Umlegen_Von, fVon_ID, 0);
}
TWaelzenUmlegenVorl* TWaelzenUmlVorlDat::LWaelzen_Umlegen_Vorlage()
{
    return qklayout::RelToOne<TWaelzenUmlegenVorl>(this, rWaelzenUmlVorlDatWaelzen_Umlegen_Vorlage, fVorlage_ID, 0);
}

QK_DEFINE_CLASS_EX(TWaelzenUmlVorlDat, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TWaelzenUmlVorlDat, Waelzen_Umlegen_Von, TWaelzenUmlegenVon, fVon_ID),
        QK_PP_REF(TWaelzenUmlVorlDat, Waelzen_Umlegen_Vorlage, TWaelzenUmlegenVorl, fVorlage_ID),
    });
})
