#pragma once
// Kinds of contact persons, and the flat set of contact data of one contact person for letters,
// mail merges and telephone lists, where what the person lacks comes from his address.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TAnsprechpartner;

class TKontaktart : public TBaseKontaktart {
    QK_OBJECT(TKontaktart, TBaseKontaktart, TRecordClassInfo)
public:
    TAnsprechpartner* LKontakte();
};

// Filled once from the contact person; the salutation and countries are the related records of
// the person or the address, which stay owned by the person record given to the constructor.
class TAPKontakt {
public:
    explicit TAPKontakt(TAnsprechpartner& AP);

    // The address a contact person's missing data are taken from; none without one.
    static TBaseAdresse* Kontaktadresse(TAnsprechpartner& AP);

    TBaseAnrede* Anrede() const { return FAnrede; }
    QString Titel() const { return FTitel; }
    QString Vorname() const { return FVorname; }
    QString Nachname() const { return FNachname; }
    QString Telefon() const { return FTelefon; }
    QString Telefon_privat() const { return FTelefon_privat; }
    QString Telefon_mobil() const { return FTelefon_mobil; }
    QString Fax() const { return FFax; }
    QString E_Mail() const { return FE_Mail; }
    QString E_Mail_privat() const { return FE_Mail_privat; }
    QString Interne_Adresse() const { return FInterne_Adresse; }
    bool Massenaussendung() const { return FMassenaussendung; }
    QString Information() const { return FInformation; }
    TDateTime Geburtsdatum() const { return FGeburtsdatum; }
    QString Strasse() const { return FStrasse; }
    QString PLZ() const { return FPLZ; }
    QString Ort() const { return FOrt; }
    TBaseNation* Nation() const { return FNation; }
    QString Postfach() const { return FPostfach; }
    QString PLZ_Postfach() const { return FPLZ_Postfach; }
    QString Ort_Postfach() const { return FOrt_Postfach; }
    TBaseNation* Nation_Postfach() const { return FNation_Postfach; }
    QString Homepage() const { return FHomepage; }

private:
    TBaseAnrede* FAnrede = nullptr;
    QString FTitel, FVorname, FNachname, FTelefon, FTelefon_privat, FTelefon_mobil, FFax, FE_Mail, FE_Mail_privat,
        FInterne_Adresse;
    bool FMassenaussendung = false;
    QString FInformation;
    TDateTime FGeburtsdatum;
    QString FStrasse, FPLZ, FOrt;
    TBaseNation* FNation = nullptr;
    QString FPostfach, FPLZ_Postfach, FOrt_Postfach;
    TBaseNation* FNation_Postfach = nullptr;
    QString FHomepage;
};
