/*
 * Checks an area's accounts before it is stored and adds a settings row once it has been inserted.
 * BeforeChange tests tax and account kind and throws EValidationViolation on a breach;
 * BeforeInsert and BeforeUpdate pass a new or changed collective account to
 * BereichPruefeSammelkonto. BeforeUpdate also compares with the stored row. DMandantConvert2Lauft
 * switches off only the checks in BeforeChange.
 */
#include "datamodel/records/DMandantKlBereich.h"

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

bool DMandantConvert2Lauft = false;

namespace {

std::unique_ptr<TBaseSachkonto> BereichSachkonto(int32_t id)
{
    // ID 0 means that no account is set; the null result lets the callers skip their checks.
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

} // namespace

QString TBereich::IdText()
{
    return QStringLiteral("Bereich ") + QString::number(fCode) + QLatin1Char(' ') + InQuotes(LBezeichnung());
}

void TBereich::BeforeChange()
{
    TBaseBereich::BeforeChange();
    if (DMandantConvert2Lauft)
        return;
    // The collective account may be missing and is then not checked, whereas the overpayment and
    // exchange-difference accounts are required below.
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
    // This object already holds the new values, so the stored ones are read into a separate
    // record.
    TBaseBereich alt;
    alt.SetKeyID(fID);
    alt.GetPB()->Curr();
    // Both sides are reduced to bool, so different non-zero values do not count as a change.
    if (bool(alt.fOP_Aktiv) != bool(fOP_Aktiv)) {
        BereichaenderungErlaubt(*this);
    }
    // An unchanged account is not tested again, and clearing it needs no test.
    if (alt.fSammelkonto_ID != fSammelkonto_ID && fSammelkonto_ID != 0)
        BereichPruefeSammelkonto(fSammelkonto_ID);
    return weiter;
}

void TBereich::AfterInsert(int16_t status)
{
    // The user-defined attribute values entered with the new area are saved here too; skipping
    // the inherited step would lose them until the next update.
    TBaseBereich::AfterInsert(status);
    // A failed insert must not leave a settings row for an area that does not exist.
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
