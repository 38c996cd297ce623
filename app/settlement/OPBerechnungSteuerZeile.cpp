/*
 * Stores the tax rows and decides whether two of them describe the same transfer or its reversal,
 * which tells the merge whether to add or subtract. The setters take copies, so a row does not
 * depend on the records it was filled from. Comparison goes by accounts, VAT-return accounts and
 * rate and leaves the amounts aside; the cash-basis row runs the on-account test first and then
 * narrows it by the VAT-id period. Discount split rows are handled separately, in groups found or
 * created by account ID.
 */
#include "app/settlement/OPBerechnungSteuerZeile.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichKopie.h"

#include "datamodel/records/DMandantKlOP.h"

namespace {

// A missing movement counts as account 0, so two rows that both lack a side still agree on it.
int32_t opszKonto(const TKontoBewegung* kb) { return kb ? int32_t(kb->fKonto_ID) : 0; }
int32_t opszUVAKonto(const TKontoBewegung* kb) { return kb ? int32_t(kb->fUVA_Konto_ID) : 0; }
// Only whether a period is set matters, not which one: periods 3 and 4 agree, 3 and 0 do not.
bool opszHatUIDPeriode(const TKontoBewegung* kb) { return kb && int32_t(kb->fUID_Periode) != 0; }

QString opszKtonr(const TKontoBewegung* kb)
{
    TBaseKonto k;
    if (kb && OPLiesID(k, kb->fKonto_ID))
        return k.LKtonr();
    return QString();
}

void opszBetragKopie(std::unique_ptr<TbetragRec>& ziel, const TbetragRec* quelle)
{
    // The copy is made before the old amount is freed, so a row may be given its own amount.
    if (quelle)
        ziel = std::make_unique<TbetragRec>(*quelle);
    else
        ziel.reset();
}

} // namespace

TOPBerechnungAkontoZeile::TOPBerechnungAkontoZeile() = default;
TOPBerechnungAkontoZeile::~TOPBerechnungAkontoZeile() = default;

void TOPBerechnungAkontoZeile::SBetrag(const TbetragRec* value) { opszBetragKopie(fBetrag, value); }
void TOPBerechnungAkontoZeile::SBasisBetrag(const TbetragRec* value) { opszBetragKopie(fBasisBetrag, value); }
void TOPBerechnungAkontoZeile::SSollKB(TBaseKontoBewegung* value) { OPAusgleichKopie(fSollKB, value); }
void TOPBerechnungAkontoZeile::SHabenKB(TBaseKontoBewegung* value) { OPAusgleichKopie(fHabenKB, value); }

bool TOPBerechnungAkontoZeile::IstGleich(const TOPBerechnungAkontoZeile& other) const
{
    return opszKonto(other.LSollKB()) == opszKonto(LSollKB()) && opszKonto(other.LHabenKB()) == opszKonto(LHabenKB())
        && other.FProzent == FProzent && opszUVAKonto(other.LSollKB()) == opszUVAKonto(LSollKB())
        && opszUVAKonto(other.LHabenKB()) == opszUVAKonto(LHabenKB());
}

bool TOPBerechnungAkontoZeile::IstGegenteil(const TOPBerechnungAkontoZeile& other) const
{
    // Debit 10 and credit 20 reverse debit 20 and credit 10; the VAT-return accounts must cross in
    // the same way.
    return opszKonto(other.LSollKB()) == opszKonto(LHabenKB()) && opszKonto(other.LHabenKB()) == opszKonto(LSollKB())
        && other.FProzent == FProzent && opszUVAKonto(other.LSollKB()) == opszUVAKonto(LHabenKB())
        && opszUVAKonto(other.LHabenKB()) == opszUVAKonto(LSollKB());
}

QString TOPBerechnungAkontoZeile::kontenText() const
{
    return opszKtonr(LSollKB()) + QStringLiteral(" ") + opszKtonr(LHabenKB());
}

void TOPBerechnungAkontoZeile::DebugPrint() const { OPAusgleichLog(5, QStringLiteral("AKO - ") + kontenText(), 0); }

bool TOPBerechnungVereinnahmtZeile::IstGleich(const TOPBerechnungAkontoZeile& other) const
{
    return TOPBerechnungAkontoZeile::IstGleich(other)
        && opszHatUIDPeriode(other.LSollKB()) == opszHatUIDPeriode(LSollKB())
        && opszHatUIDPeriode(other.LHabenKB()) == opszHatUIDPeriode(LHabenKB());
}

bool TOPBerechnungVereinnahmtZeile::IstGegenteil(const TOPBerechnungAkontoZeile& other) const
{
    return TOPBerechnungAkontoZeile::IstGegenteil(other)
        && opszHatUIDPeriode(other.LHabenKB()) == opszHatUIDPeriode(LSollKB())
        && opszHatUIDPeriode(other.LSollKB()) == opszHatUIDPeriode(LHabenKB());
}

void TOPBerechnungVereinnahmtZeile::DebugPrint() const
{
    OPAusgleichLog(5, QStringLiteral("VER - ") + kontenText(), 0);
}

TOPBerechnungItemG2Item::TOPBerechnungItemG2Item() = default;
TOPBerechnungItemG2Item::~TOPBerechnungItemG2Item() = default;

// FSumme is not updated here; it changes only through SSumme. The returned reference stays valid
// while the list grows, because each row is its own heap object.
TOPBerechnungItemSkontoAufteilung& TOPBerechnungItemG2Item::Hinzufuegen(const TOPBerechnungItemSkontoAufteilung& zeile)
{
    auto kopie = std::make_unique<TOPBerechnungItemSkontoAufteilung>(nullptr);
    kopie->copyFrom(zeile);
    FListe2.push_back(std::move(kopie));
    return *FListe2.back();
}

TOPBerechnungItemG2Item& TOPBerechnungItemG2List::GetItemByKontoID(int32_t Konto_ID)
{
    for (auto& g : fItems)
        if (g->LKonto_ID() == Konto_ID)
            return *g;
    auto neu = std::make_unique<TOPBerechnungItemG2Item>();
    neu->SKonto_ID(Konto_ID);
    // Appending moves only the pointers, so references to groups handed out earlier still hold.
    fItems.push_back(std::move(neu));
    return *fItems.back();
}

std::unique_ptr<std::vector<TCentInfo>> OPCentInfoListe;
