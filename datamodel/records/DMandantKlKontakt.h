#pragma once
// The people of an address: contact persons with their display name, short code and standard
// telephone number; salutations per language; departments.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TAnsprechpartner : public TBaseAnsprechpartner {
    QK_OBJECT(TAnsprechpartner, TBaseAnsprechpartner, TRecordClassInfo)
public:
    void AfterChange() override;
    void AfterRemove(int16_t status) override;
    // Refused while the in-house customer administration keeps the contacts of customers.
    void RICheckRemove() override;
    void AutoInit() override;
    void DBStateNotify(int16_t status) override;
    // The client's mass-mailing default for addresses applies to a new contact too.
    void ReInit() override;
    QString IdText() override;

    QString Bezeichnung();
    QString Kuerzel() const;
    QString StdTelefonnummer() const;
    QString Telefon_komplett() const { return LTelefon(); }
    QString Telefon_mobil_komplett() const { return LTelefon_mobil(); }
    QString Telefon_privat_komplett() const { return LTelefon_privat(); }
    bool LNewsletter() const { return fMassenaussendung; }
    void SNewsletter(bool value) { fMassenaussendung = value; }

    // Writers that keep the denormalised codes with the IDs.
    void SAbteilung(TBaseAbteilung* value);
    void SNation(TBaseNation* value);
    void SKontaktart(TBaseKontaktart* value);

    QString fLetztesTelefon;
    QString fLetzteE_Mail;
};

class TAnrede : public TBaseAnrede {
    QK_OBJECT(TAnrede, TBaseAnrede, TRecordClassInfo)
public:
    QString IdText() override;
    void SSprache(TBaseSprache* value);
};

class TAbteilung : public TBaseAbteilung {
    QK_OBJECT(TAbteilung, TBaseAbteilung, TRecordClassInfo)
public:
    // The contact persons of the department by last name (then ID); shares the slot of the
    // unordered relation.
    TBaseAnsprechpartner* LAnsprechpartner_Nachname_ID();
};
