#include "datamodel/records/DMandantKlZahlungseingang.h"

#include "datamodel/records/DMandantKlRel.h"

void TZahlungseingang::SZEGruppe(TBaseZEGruppe* value)
{
    fZEGruppe_ID = value ? int32_t(value->fID) : 0;
    SZEGruppe_Code(value ? value->LCode() : QString());
}

void TZahlungseingang::SBelegnummer_asInteger(int32_t value)
{
    SBelegnummer(QStringLiteral("%1").arg(value, 8, 10, QLatin1Char('0')));
}

int32_t TZahlungseingang::LBelegnummer_asInteger() const
{
    bool ok = false;
    const int32_t n = LBelegnummer().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QK_REL_RANGE(TZahlungseingang, ZahlungseingaengeOP_Sortierung_ID, TBaseZahlungseingangOP, rZahlungseingangZahlungseingaengeOP,
             MakeKeyZahlungseingangIDSortierungID, 0, 0, 0)

QString TZahlungseingang::IdText()
{
    QString s = fIstVorlage ? QStringLiteral("Vorlage: ") : QStringLiteral("Bankautomatikzeile: ");
    if (fHausbank_ID != 0)
        if (TBaseHausbank* hb = LHausbank())
            if (TBaseBank* bank = hb->LBank())
                s += bank->LBezeichnung_1() + QStringLiteral(", ");
    if (fIstVorlage)
        s += LDateiname() + QStringLiteral(", ") + QString::number(LBelegnummer_asInteger());
    else
        s += LBelegnummer();
    return s;
}

QK_DEFINE_CLASS_EX(TZahlungseingang, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TZahlungseingang, Hausbank, TBaseHausbank, fHausbank_ID),
        QK_PP_REF(TZahlungseingang, Waehrung, TBaseWaehrung, fWaehrung_ID),
        QK_PP_REF(TZahlungseingang, F_Waehrung, TBaseWaehrung, fF_Waehrung_ID),
        QK_PP_REF(TZahlungseingang, Konto, TBaseKonto, fKonto_ID),
        QK_PP_REF(TZahlungseingang, Zahlungsverkehr, TBaseZahlungsverkehr, fZahlungsverkehr_ID),
        QK_PP_REF(TZahlungseingang, Vorlage, TBaseZahlungseingang, fVorlage_ID),
        QK_PP_LIST(TZahlungseingang, Zahlungseingang_Vorlage, TBaseZahlungseingang),
        {"ZEGruppe", RecPPType<TBaseZEGruppe>(), QK_GETOBJ(TZahlungseingang, LZEGruppe),
         QK_SETOBJ(TZahlungseingang, TBaseZEGruppe, SZEGruppe)},
        QK_PP_LIST(TZahlungseingang, ZahlungseingaengeOP, TBaseZahlungseingangOP),
        QK_PP_LIST(TZahlungseingang, ZahlungseingaengeOP_Sortierung_ID, TBaseZahlungseingangOP),
    });
})
