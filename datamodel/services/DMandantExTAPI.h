#pragma once
// The number of an incoming call resolved to an address and, where possible, a contact person of
// the open client: by the account number the telephony display text carries after an asterisk,
// and by the process-wide caller-number index.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

enum TTAPIHerkunft : int {
    thAdresse_Telefon_1,
    thAdresse_Telefon_2,
    thAnsprechparter,
    thAnsprechparter_mobil,
    thAnsprechparter_privat,
};

enum TTAPINummerStatus : int { tnsUnknown, tnsFound, tnsNotFound };

class TTAPINummer {
public:
    TTAPINummer() = default;
    TTAPINummer(const TTAPINummer&) = delete;
    TTAPINummer& operator=(const TTAPINummer&) = delete;

    QString Nummer() const { return FNummer; }
    // A new number starts over: the earlier result and its copies are dropped.
    void SetNummer(const QString& value);
    QString Anzeigename() const { return FAnzeigename; }
    void SetAnzeigename(const QString& value) { FAnzeigename = value; }
    TTAPIHerkunft Herkunft_Nr() const { return FHerkunft_Nr; }
    void SetHerkunft_Nr(TTAPIHerkunft value) { FHerkunft_Nr = value; }

    // Owned copies, null when nothing was found.
    TBaseAdresse* GetAdresse();
    TBaseAnsprechpartner* GetAnsprechpartner();
    bool GetGenauerTreffer();
    TTAPINummerStatus Status() const { return FStatus; }

    // Resolves once per number; true when an address was found. A non-numeric index entry raises
    // EConvertError.
    bool Lookup();

private:
    QString FNummer;
    QString FAnzeigename;
    TTAPIHerkunft FHerkunft_Nr = thAdresse_Telefon_1;
    TTAPINummerStatus FStatus = tnsUnknown;
    bool FGenauerTreffer = false;
    std::unique_ptr<TBaseAdresse> FAdresse;
    std::unique_ptr<TBaseAnsprechpartner> FAnsprechpartner;
};
