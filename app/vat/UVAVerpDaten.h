#pragma once
// The reconciliation entries of a VAT return: while the return is computed, every counted
// movement is summed per tax office, tax kind, VAT period, VAT account, VAT detail and rate, so
// that the user can see which bookings stand behind each account and rate, the booked against
// the computed tax, and into which form fields each entry flows.

#include "datamodel/records/DMandantKlBetrag.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class TUVAData;

// One movement of an entry: its net and tax in the return's currency.
class TUVAVerpDatenDetail {
public:
    int32_t KontoBewegung_ID = 0;
    Currency Netto, Mwst;
    // The movement's side, and the sign the computation gave its amounts (the movement's own
    // amounts are Netto and Mwst times that sign).
    bool Sollbuchung = false;
    int Vorzeichen = 1;
};

class TUVAVerpDaten {
public:
    TUVAVerpDaten(TUVAData* owner, const TWaehrungDaten* waehrung);

    int32_t UID = 0;
    // "K" not taxable, "V" input tax, "U" output tax.
    QString Mwst_Art;
    // YYYYMM, or 0 when the return sums over its periods.
    int32_t Mwst_Periode = 0;
    // The VAT account (account row) with its number, and the VAT detail with its code.
    int32_t Konto_ID = 0;
    QString Ktonr;
    int32_t UVA_Detail_ID = 0;
    int32_t UVA_Detail_Code = 0;
    int32_t UVA_Detail_Steuer_Art = 0;
    Currency Mwst_Prozent;
    Currency Mwst_Prozent_S() const { return Mwst_Prozent; }
    // Input tax on the debit side and output tax on the credit side count positive.
    TbetragRec SummeNetto, SummeMwst;
    // The booked tax for ordinary input tax and rate 0, else the base times the rate in cents.
    Currency SummeMwstBerechnet() const;
    // The form fields the entry flows into, e.g. "22B20,22S20".
    QString UVA_Kennzeichen;
    // Set by the reconciliation tree when a field of the return takes the entry: then all its
    // movements are on the return, none of them is.
    bool aufUVA = false;
    const std::vector<TUVAVerpDatenDetail>& DetailListe() const { return FDetailListe; }
    void AddDetail(const TUVAVerpDatenDetail& d);
    // The sums of the movements' own amounts (Netto and Mwst times their sign) booked on the
    // debit side (soll) or on the credit side, kept as they are added so that the
    // reconciliation tree sums a field without passing its movements.
    Currency DetailNetto(bool soll) const { return FDetailNetto[soll]; }
    Currency DetailMwst(bool soll) const { return FDetailMwst[soll]; }
    TUVAData* Owner() const { return FOwner; }

private:
    TUVAData* FOwner;
    std::vector<TUVAVerpDatenDetail> FDetailListe;
    Currency FDetailNetto[2], FDetailMwst[2];
};

// Whether the input tax of a VAT detail's tax kind is computed from the base (reverse charge and
// the like) rather than taken as booked.
bool UVAIstBerechneteVorsteuer(int steuerArt);
// The short text of a tax kind as the entries carry it.
QString UVAMwstArtKurz(int mwstArt);
// The rate as the entries' form-field names carry it: the decimals needed, the user's separator.
QString UVAProzentText(Currency prozent);
