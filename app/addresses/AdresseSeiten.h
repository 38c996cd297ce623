#pragma once
// The look-ups of the partner pages of the address dialog (classification codes of one side,
// tour, price list, representative, house bank, a customer by its account, an address by its
// number) and the employer-number markers of the vendor.

#include "app/masterdata/FBaseStamm.h"

class QCheckBox;

// A customer/vendor code table (branch, area, group, shipping kind, delivery terms) of one side,
// named by its code; B the browse of that side.
template <class R, class B>
TStammVerweis::TDef SeitenCodeVerweis(bool fuerKunde)
{
    return {R::StaticClass(), [] { return TFormClass::Of<B>(); },
            [fuerKunde](const QString& t, int8_t& k, TKeyBuffer& key) { R::MakeKeyCode(k, key, fuerKunde, t.toInt()); },
            [](TRecord* r) { return QString::number(static_cast<R*>(r)->fCode); },
            [](TRecord* r) { return static_cast<R*>(r)->LBezeichnung(); }};
}

const TStammVerweis::TDef& TourVerweis();
const TStammVerweis::TDef& PreislisteVerweis();
// Named by code; the name shown is the representative's name line (matchcode: its match code).
TStammVerweis::TDef VertreterVerweis(bool matchcode);
// A salutation named by its number within the language sprache() gives.
TStammVerweis::TDef AnredeVerweis(std::function<QString()> sprache);
// A customer named by its account number, pointing at its address id.
const TStammVerweis::TDef& KundeKontoVerweis();
// An address named by its number.
const TStammVerweis::TDef& AdresseNummerVerweis();

// The vendor's employer number: the two boxes put a marker ("EPU", "KEINE") in the field while
// the real number waits beside it; the field is editable only while neither box is ticked.
struct TDienstgeberNummer {
    QLineEdit* feld = nullptr;
    QWidget* pruefen = nullptr;
    QCheckBox* epu = nullptr;
    QCheckBox* keine = nullptr;
    QString orig;
    int antirekurs = 0;

    // After the vendor was shown: the stored number (or marker) is in the field.
    void NachRefresh();
    void EpuClick();
    void KeineClick();
    // Leaving the field keeps only the digits.
    void Verlassen();
    void Anpassen();
};
