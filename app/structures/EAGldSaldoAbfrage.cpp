#include "app/structures/EAGldSaldoAbfrage.h"

#include "app/structures/EAGliederungEx.h"

#include "app/balances/BilanzHilfen.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"

namespace {


class TMonatsSaldenQuelle : public IEAGldSaldoQuelle {
public:
    int64_t Wert(const QStringList& eintraege, const QDate&, const QDate& bis) override
    {
        int64_t r = 0;
        for (const QString& e : eintraege) {
            bool ok = false;
            const int32_t id = e.toInt(&ok);
            if (!ok)
                continue;
            r += stand(id, bis).Raw();
        }
        return r;
    }
    int64_t Anfangswert(const QStringList& eintraege, const QDate& von, const QDate&) override
    {
        int64_t r = 0;
        for (const QString& e : eintraege) {
            bool ok = false;
            const int32_t id = e.toInt(&ok);
            if (ok)
                r += vorPeriode(id, von).Raw();
        }
        return r;
    }

private:
    struct Teile {
        Currency eb, bewegung;
    };
    // The opening balance of the fiscal year and the turnovers up to the date.
    static Teile teile(int32_t kontoID, const QDate& tag)
    {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            return {};
        TbetragRec eb, soll, haben, budget, budgetJahr;
        const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
        k.Saldo_Am(Bilanzlisten::Tdt(tag), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
        return {eb.CurrencyFromWEH(w), soll.CurrencyFromWEH(w) - haben.CurrencyFromWEH(w)};
    }
    static Currency stand(int32_t kontoID, const QDate& tag)
    {
        const Teile t = teile(kontoID, tag);
        return t.eb + t.bewegung;
    }
    // The opening balance and the turnovers of the fiscal year before von.
    static Currency vorPeriode(int32_t kontoID, const QDate& von)
    {
        if (!von.isValid())
            return Currency();
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(Bilanzlisten::Tdt(von));
        if (bj && bj->LVon_Datum().ToDate() >= von)
            return teile(kontoID, von).eb;
        return stand(kontoID, von.addDays(-1));
    }
};

} // namespace

std::unique_ptr<IEAGldSaldoQuelle> MonatsSaldenQuelle() { return std::make_unique<TMonatsSaldenQuelle>(); }

TEAGldSaldoAbfrage::TEAGldSaldoAbfrage(std::unique_ptr<IEAGldSaldoQuelle> quelle)
    : fQuelle(std::move(quelle))
{
}

int64_t TEAGldSaldoAbfrage::Saldo(const TEAGliederungEx& zeile) const
{
    return fQuelle->Wert(zeile.KontoIDListe(), fVon, fBis) * zeile.Vorzeichen();
}

int64_t TEAGldSaldoAbfrage::Anfangswert(const TEAGliederungEx& zeile) const
{
    return fQuelle->Anfangswert(zeile.KontoIDListe(), fVon, fBis) * zeile.Vorzeichen();
}
