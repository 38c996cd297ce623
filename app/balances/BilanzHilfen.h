#pragma once
// Small helpers the balance lists share: the home currency and the date conversions.

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDate>

namespace Bilanzlisten {

inline const TWaehrungDaten* HeimWaehrung() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }
inline TDateTime Tdt(const QDate& d) { return TDateTime::EncodeDate(d.year(), d.month(), d.day()); }
inline QDate Qd(TDateTime d) { return d.ToDate(); }

// The amount a movement books on its account in the currency w: gross, VAT or net by its type.
// A home-currency movement asked in home currency is read from its fields; the other parts come
// through the amount's views (a foreign movement's fields hold the book amounts).
inline Currency BewegungsBetrag(const TBaseKontoBewegung& b, const TWaehrungDaten* w)
{
    if (b.fWaehrung_1_ID == 0)
        return Currency();
    Currency netto, mwst;
    const TWaehrungDaten* heim = HeimWaehrung();
    if (w && int32_t(b.fWaehrung_1_ID) == w->ID && heim && w->ID == heim->ID) {
        netto = Currency(b.fNetto_KB);
        mwst = Currency(b.fMwst_KB);
    } else {
        auto& r = const_cast<TBaseKontoBewegung&>(b);
        netto = SaldoBetrag(r, QStringLiteral("Netto_KB"))->CurrencyFromWEH(w);
        mwst = SaldoBetrag(r, QStringLiteral("Mwst_KB"))->CurrencyFromWEH(w);
    }
    switch (b.LBetragstyp_Nr()) {
    case btBrutto: return netto + mwst;
    case btMwst: return mwst;
    case btNetto: return netto;
    }
    return Currency();
}

} // namespace Bilanzlisten
