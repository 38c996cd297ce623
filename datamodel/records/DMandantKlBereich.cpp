#include "datamodel/records/DMandantKlBereich.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

bool DMandantConvert2Lauft = false;

namespace {

std::unique_ptr<TBaseSachkonto> BereichSachkonto(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto sk = std::make_unique<TBaseSachkonto>();
    sk->SetKeyID(id);
    sk->GetPB()->Curr();
    return sk;
}

bool BereichSteuerpflichtig(const TBaseSachkonto& sk) { return sk.fMwst_Art_ID != -1 && sk.LMwst_Art_Nr() != maKeine; }

// The account row of the G/L account must be allowed to become a collective account.
void BereichPruefeSammelkonto(int32_t sachkontoID)
{
    TKonto k;
    k.SetKeyRSachkonto(sachkontoID);
    k.GetPB()->Curr();
    k.CheckIstAlsSammelkontoErlaubt();
}

// The balance of one account in a fiscal year is zero in all three parts.
bool BereichSaldoNull(int32_t kontoID, int32_t bjID)
{
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_Jahr(bjID, kontoID, 0);
    Currency pri, euro, fremd;
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bjID && sj.fKonto_ID == kontoID;
         sj.GetPB()->Next()) {
        pri += Currency(sj.fEB) + Currency(sj.fSoll_Umsatz) - Currency(sj.fHaben_Umsatz);
        euro += Currency(sj.fEB_Euro) + Currency(sj.fSoll_Umsatz_Euro) - Currency(sj.fHaben_Umsatz_Euro);
        fremd += Currency(sj.fEB_Fremd) + Currency(sj.fSoll_Umsatz_Fremd) - Currency(sj.fHaben_Umsatz_Fremd);
    }
    return pri == Currency() && euro == Currency() && fremd == Currency();
}

// The newest fiscal year; none without one.
int32_t BereichNeuestesJahr()
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->SetKeyNo(1);
    bj.GetPB()->First();
    return bj.GetPB()->status() == 0 ? bj.fID : 0;
}

// Open items may only be switched while every account of the area is balanced in the latest year.
template <class Partner>
void BereichPruefeSalden(int32_t bereichID, bool kunde)
{
    if (BereichNeuestesJahr() == 0)
        return;
    Partner p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyRBereich(bereichID);
    for (bool ok = RecFirstOfKey(&p) != nullptr; ok; ok = (p.GetPB()->Next(), p.GetPB()->status() == 0)) {
        TKonto k;
        k.GetPB()->SetStatusFilter({4});
        if (kunde)
            k.SetKeyRKunde(p.fAdresse_ID);
        else
            k.SetKeyRLieferant(p.fAdresse_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0)
            continue;
        BereichaenderungErlaubtKonto(k.fID, k.IdText());
    }
}

} // namespace

void BereichaenderungErlaubtKonto(int32_t kontoID, const QString& idText)
{
    const int32_t bj = BereichNeuestesJahr();
    if (bj != 0 && !BereichSaldoNull(kontoID, bj))
        throw EValidationViolation(QStringLiteral("Saldo von ") + idText + QStringLiteral(" nicht 0!"));
}

QString TBereich::IdText()
{
    return QStringLiteral("Bereich ") + QString::number(fCode) + QLatin1Char(' ') + InQuotes(LBezeichnung());
}

void TBereich::BeforeChange()
{
    TBaseBereich::BeforeChange();
    if (DMandantConvert2Lauft)
        return;
    if (auto sk = BereichSachkonto(fSammelkonto_ID)) {
        if (BereichSteuerpflichtig(*sk))
            throw EValidationViolation(QStringLiteral("Sammelkonto ") + sk->LKtonr() + QStringLiteral(" muss Steuerfrei sein!"));
        if (sk->LArt_Nr() != saBestand)
            throw EValidationViolation(QStringLiteral("Sammelkonto ") + sk->LKtonr()
                                       + QStringLiteral(" muss ein Bestandskonto sein!"));
    }
    if (auto sk = BereichSachkonto(fKursdiffkonto_ID); sk && BereichSteuerpflichtig(*sk))
        throw EValidationViolation(QStringLiteral("Kursdifferenzkonto ") + sk->LKtonr() + QStringLiteral(" muss Steuerfrei sein!"));
    if (fUeberzahlkonto_ID == 0)
        throw EValidationViolation(QStringLiteral("Überzahlungskonto fehlt!"));
    if (fKursdiffkonto_ID == 0)
        throw EValidationViolation(QStringLiteral("Kursdifferenzkonto fehlt!"));
}

bool TBereich::BeforeInsert()
{
    if (fSammelkonto_ID != 0)
        BereichPruefeSammelkonto(fSammelkonto_ID);
    return TBaseBereich::BeforeInsert();
}

bool TBereich::BeforeUpdate()
{
    const bool weiter = TBaseBereich::BeforeUpdate();
    if (FBereichaenderungErlaubtNichtPruefen)
        return weiter;
    TBaseBereich alt;
    alt.SetKeyID(fID);
    alt.GetPB()->Curr();
    if (bool(alt.fOP_Aktiv) != bool(fOP_Aktiv)) {
        if (fFuer_Kunde)
            BereichPruefeSalden<TBaseKunde>(fID, true);
        else
            BereichPruefeSalden<TBaseLieferant>(fID, false);
    }
    if (alt.fSammelkonto_ID != fSammelkonto_ID && fSammelkonto_ID != 0)
        BereichPruefeSammelkonto(fSammelkonto_ID);
    return weiter;
}

void TBereich::AfterInsert(int16_t status)
{
    // The user-defined attribute values entered with the new area are saved here too; skipping
    // the inherited step would lose them until the next update.
    TBaseBereich::AfterInsert(status);
    if (status != 0)
        return;
    TBaseBereichSkontoeinst e;
    e.Init();
    e.fBereich_ID = fID;
    e.fCode = 1;
    e.SSkonto_auf_Sammelk_Nr(sasBuchungsjahr);
    e.SSkonto_Koart_vonRech_Nr(sasBuchungsjahr);
    e.fUeberzahlkonto_ID = 0;
    e.fSkontokonto_ID = 0;
    e.GetPB()->Insert();
}

QK_DEFINE_CLASS_EX(TBereich, "DMandantKl", [](auto&) {});
