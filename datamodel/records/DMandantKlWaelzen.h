#pragma once
// Allocation and charge-off definitions of cost accounting: a source with its targets, templates
// and their dated entries. The cost-booking run asks a source for the split valid in its month
// and for the sum of its shares.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

class TDDEnum;
class TKoreBewegung;
class TKostenart;
class TKostenstelle;
class TKostentraeger;
class TWaelzenUmlegenNach;
class TWaelzenUmlegenVorl;
class TWaelzenUmlVorlDat;

class TWaelzenUmlegenVon : public TBaseWaelzenUmlegenVon {
    QK_OBJECT(TWaelzenUmlegenVon, TBaseWaelzenUmlegenVon, TRecordClassInfo)
public:
    TDDEnum* LBetrageingabeart();
    void SBetrageingabeart(TDDEnum* value);
    TDDEnum* LKoartTyp();
    void SKoartTyp(TDDEnum* value);
    TDDEnum* LBuchenMitKoartTyp();
    void SBuchenMitKoartTyp(TDDEnum* value);

    TKoreBewegung* LKore_Bewegung_Waelzen_Umlegen_Von();
    TWaelzenUmlegenNach* LWaelzen_Umlegen_Nach();
    // The targets from the smallest to the largest ID.
    TWaelzenUmlegenNach* LWaelzen_Umlegen_Nach_ID();
    TKostenstelle* LKostenstelle();
    // Also copies the cost centre's hierarchy code (0 for none).
    void SKostenstelle(TBaseKostenstelle* value);
    TKostenart* LKostenart();
    TKostenart* LSammelKostenart();
    TKostenart* LAufteilung_Kostenart();
    TWaelzenUmlegenVorl* LVorlage();
    void SVorlage(TBaseWaelzenUmlegenVorl* value) { fVorlage_ID = value ? int32_t(value->fID) : 0; }
    // The dated template entry that names this source; none when there is none.
    TWaelzenUmlVorlDat* LWaelzen_Uml_Vorl_Dat();

    // The sum of the targets' shares in the way they are entered (amounts in the home view).
    Currency LSumme();
    // The first day of the definition's month; the null date without month or year.
    TDateTime LMonat_Als_Datum() const;
    void SMonat_Als_Datum(TDateTime value);
    // The source whose targets apply in this source's month: with a template its latest entry
    // dated on or before the month, else this record itself.
    TWaelzenUmlegenVon* GetAktuelleAufteilung();
    TWaelzenUmlegenVon* LAktuelleAufteilung() { return GetAktuelleAufteilung(); }

    void BeforeChange() override;
    void AfterChange() override;
    QString IdText() override;
    void ValidateEx() override;
};

class TWaelzenUmlegenNach : public TBaseWaelzenUmlegenNach {
    QK_OBJECT(TWaelzenUmlegenNach, TBaseWaelzenUmlegenNach, TRecordClassInfo)
public:
    TKoreBewegung* LKore_Bewegung_Waelzen_Umlegen_Nach();
    TKostenstelle* LKostenstelle();
    TKostentraeger* LKostentraeger();
    TKostenart* LKostenart();
    TWaelzenUmlegenVon* LWaelzen_Umlegen_Von();
    void SWaelzen_Umlegen_Von(TBaseWaelzenUmlegenVon* value) { fVon_ID = value ? int32_t(value->fID) : 0; }

    QString IdText() override;
};

class TWaelzenUmlegenVorl : public TBaseWaelzenUmlegenVorl {
    QK_OBJECT(TWaelzenUmlegenVorl, TBaseWaelzenUmlegenVorl, TRecordClassInfo)
public:
    TWaelzenUmlegenVon* LWaelzen_Umlegen_Von_Vorlage();
    TWaelzenUmlVorlDat* LWaelzen_Uml_Vorl_Datum();
    // The dated entries from the earliest to the latest date.
    TWaelzenUmlVorlDat* LWaelzen_Uml_Vorl_Datum_Datum();
};

class TWaelzenUmlVorlDat : public TBaseWaelzenUmlVorlDat {
    QK_OBJECT(TWaelzenUmlVorlDat, TBaseWaelzenUmlVorlDat, TRecordClassInfo)
public:
    TWaelzenUmlegenVon* LWaelzen_Umlegen_Von();
    void SWaelzen_Umlegen_Von(TBaseWaelzenUmlegenVon* value) { fVon_ID = value ? int32_t(value->fID) : 0; }
    TWaelzenUmlegenVorl* LWaelzen_Umlegen_Vorlage();
    void SWaelzen_Umlegen_Vorlage(TBaseWaelzenUmlegenVorl* value) { fVorlage_ID = value ? int32_t(value->fID) : 0; }
};
