#include "app/exchange/masterdata/ImpExporterConfMKAdresse.h"

#include "app/exchange/config/KonfigKlasse.h"

#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"

#include <memory>

QString TStammdatenImpexp::Wert(const QString& name) const
{
    const TImpExporterTableConfig* cfg = GetConfiguration();
    if (!cfg)
        return QString();
    const QString gesucht = name.toUpper();
    // The places of the values as the line's reader fills them: a look-up line holds its index
    // and simple fields only, a full line every field.
    const bool nachschlagen = DataLine.Mode == dlmSimpleImpExport;
    int pos = 0;
    for (const auto& f : cfg->FieldConfig) {
        if (nachschlagen && !(f->IndexField || (f->SimpleImpExpField && !ExportWithSubLines)))
            continue;
        if (f->fTyp == ieftData) {
            if (f->Name.toUpper() == gesucht)
                return DataLine.GetData(pos);
            ++pos;
        } else if (f->fTyp == ieftTable && !VerweisAufMaster(*f)) {
            const QString v0 = DataLine.GetData(pos);
            const QString praefix = f->Name.toUpper() + QLatin1Char('.');
            if (v0.startsWith(ieRef)) {
                if (gesucht.startsWith(praefix)) {
                    bool ok = false;
                    const int n = v0.mid(ieRef.size()).toInt(&ok);
                    if (!ok || n < 0 || n >= int(DataList.size()))
                        return QString();
                    if (auto* ref = dynamic_cast<TStammdatenImpexp*>(DataList[size_t(n)]))
                        return ref->Wert(gesucht.mid(praefix.size()));
                    auto* andere = dynamic_cast<TConfiguratedMKImpexporter*>(DataList[size_t(n)]);
                    return andere ? andere->SearchData(QLatin1Char('@') + gesucht.mid(praefix.size())) : QString();
                }
                ++pos;
                continue;
            }
            for (const TIndexFieldData& e : f->CreateEmptyIndexList(!ExportWithSubLines)) {
                if (e.Static)
                    continue;
                if (praefix + e.DataName.toUpper() == gesucht)
                    return DataLine.GetData(pos);
                ++pos;
            }
        }
    }
    return QString();
}

bool TStammdatenImpexp::Gegeben(const QString& v)
{
    return !v.isEmpty() && v != ieEmpty;
}

bool TStammdatenImpexp::EigenesFeld(int fieldNo, int& valueIndex, QLatin1String name)
{
    if (TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex))
        return true;
    if (Configuration().FieldConfig[size_t(fieldNo)]->Name.toUpper() != name)
        return false;
    ++valueIndex;
    return true;
}

namespace ImpExporterConfMKAdresse {

void DatensatzPruefen(TRecord* rec, bool nurFelder)
{
    // A customer's or vendor's account is made by its insert, and its references are checked by
    // the record layer's write: before it only the fields are checked.
    if (nurFelder)
        rec->Validate();
    else
        rec->ValidateAndCheck();
    int32_t zahlungsbedingung = -1;
    if (auto* k = dynamic_cast<TBaseKunde*>(rec))
        zahlungsbedingung = k->fZahlungsbed_ID;
    else if (auto* l = dynamic_cast<TBaseLieferant*>(rec))
        zahlungsbedingung = l->fZahlungsbed_ID;
    if (zahlungsbedingung == 0)
        throw EValidationViolation(QStringLiteral("Zahlungsbedingung darf nicht leer sein."));
}

namespace {

// A customer or vendor by its account number; none when there is none.
template <class T>
std::unique_ptr<T> PartnerLesen(const QString& ktonr)
{
    if (!TStammdatenImpexp::Gegeben(ktonr))
        return nullptr;
    auto p = std::make_unique<T>();
    p->GetPB()->SetStatusFilter({4, 9});
    p->SetKeyKtonr(ktonr);
    p->GetPB()->Curr();
    if (p->GetPB()->status() != 0)
        return nullptr;
    return p;
}

// The created record handed on as the line's record.
TImpExpObject Abgeben(TBaseImpExporter& ie)
{
    TImpExpObject r = ie.CreatedRecord;
    ie.CreatedRecord = {};
    return r;
}

class TConfMKImpexpAdresse : public TStammdatenImpexp {
public:
    using TStammdatenImpexp::TStammdatenImpexp;

    TImpExpObject CreateRecord() override
    {
        if (!FreeCreatedRecs)
            CreatedRecord = {};
        NewRecord();
        auto* adr = dynamic_cast<TBaseAdresse*>(Created());
        if (!adr)
            throw Exception(QStringLiteral("Die Konfiguration %1 gilt nicht der Tabelle Adresse!").arg(DataName));
        const QString kundeNr = Wert(QStringLiteral("Kunde.Ktonr"));
        const QString lieferantNr = Wert(QStringLiteral("Lieferant.Ktonr"));
        const std::unique_ptr<TKunde> kunde = PartnerLesen<TKunde>(kundeNr);
        const std::unique_ptr<TLieferant> lieferant = PartnerLesen<TLieferant>(lieferantNr);
        // Both numbers on two addresses: the line cannot say which address it means, and taking
        // one would move the other's partner away from its own address.
        if (kunde && lieferant && kunde->fAdresse_ID != lieferant->fAdresse_ID)
            throw EValidationViolation(QStringLiteral("Kunde %1 und Lieferant %2 gehören zu verschiedenen Adressen.")
                                           .arg(kundeNr.trimmed(), lieferantNr.trimmed()));
        const int32_t bestehende = lieferant ? lieferant->fAdresse_ID : kunde ? kunde->fAdresse_ID : 0;
        bool vorhanden = false;
        if (bestehende != 0) {
            adr->GetPB()->SetStatusFilter({4, 9});
            adr->SetKeyID(bestehende);
            adr->GetPB()->Curr();
            vorhanden = adr->GetPB()->status() == 0;
            adr->GetPB()->SetStatusFilter({});
            if (!vorhanden)
                NewRecord();
            adr = static_cast<TBaseAdresse*>(Created());
        }
        FillRecordFromDataLine(adr, false);
        // Also set while the customer or vendor is still to come.
        adr->fIst_Kunde = bool(adr->fIst_Kunde) || Gegeben(kundeNr);
        adr->fIst_Lieferant = bool(adr->fIst_Lieferant) || Gegeben(lieferantNr);
        if (vorhanden) {
            DatensatzPruefen(adr);
            adr->GetPB()->Update();
        } else {
            adr->fBenutzer_ID = mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0;
            DatensatzPruefen(adr);
            adr->GetPB()->Insert();
        }
        Partner<TBaseKunde>(adr);
        Partner<TBaseLieferant>(adr);
        return Abgeben(*this);
    }

private:
    // The customer or vendor line of this address: the existing partner has taken the line's
    // values already (its class read it by number); it is linked to the address and stored.
    template <class T>
    void Partner(TBaseAdresse* adr)
    {
        TBaseImpExporter* ie = SearchDataLineForClass(T::StaticClass(), QString());
        auto* p = ie ? dynamic_cast<T*>(ie->CreatedRecord.rec) : nullptr;
        if (!p)
            return;
        // A partner row is keyed by its address: a read one has it already.
        const bool vorhanden = p->fAdresse_ID != 0;
        if (vorhanden) {
            // The address's write has brought the partner's copy of it up to date: read again,
            // and the line's values once more on top.
            p->Reload(0);
            if (auto* c = dynamic_cast<TConfiguratedMKImpexporter*>(ie))
                c->FillRecordFromDataLine(p, false);
        }
        if (auto* k = dynamic_cast<TKunde*>(p))
            k->SAdresse(adr);
        else if (auto* l = dynamic_cast<TLieferant*>(p))
            l->SAdresse(adr);
        else {
            // A plain row: the address's id and the fields the row keeps of it.
            p->fAdresse_ID = adr->fID;
            p->SAdresse_Matchcode(adr->LMatchcode());
            p->SAdresse_Name_1(adr->LFirmenname_1());
            p->SAdresse_Nation_Code(adr->LNation_Code());
            p->SAdresse_Plz(adr->LPlz());
        }
        DatensatzPruefen(p, true);
        if (vorhanden)
            p->GetPB()->Update();
        else
            p->GetPB()->Insert();
    }
};

// A customer or vendor line under an address: made and filled, stored by the address. A partner
// that exists is read first, so it keeps what the line does not name.
template <class T>
class TConfMKImpexpPartner : public TStammdatenImpexp {
public:
    using TStammdatenImpexp::TStammdatenImpexp;

    TImpExpObject CreateRecord() override
    {
        if (!FreeCreatedRecs)
            CreatedRecord = {};
        const QString ktonr = Wert(QStringLiteral("Ktonr"));
        if (!Gegeben(ktonr))
            return {};
        NewRecord();
        auto* p = dynamic_cast<T*>(Created());
        if (!p)
            throw Exception(QStringLiteral("Die Konfiguration %1 gilt keinem Kunden oder Lieferanten!").arg(DataName));
        p->GetPB()->SetStatusFilter({4, 9});
        p->SetKeyKtonr(ktonr);
        p->GetPB()->Curr();
        const bool vorhanden = p->GetPB()->status() == 0;
        p->GetPB()->SetStatusFilter({});
        if (!vorhanden)
            NewRecord();
        InsertData();
        return Abgeben(*this);
    }
};

class TConfMKImpexpAdresseSuchen : public TStammdatenImpexp {
public:
    using TStammdatenImpexp::TStammdatenImpexp;

    TImpExpObject CreateRecord() override
    {
        if (!FreeCreatedRecs)
            CreatedRecord = {};
        const QString ktonr = Wert(QStringLiteral("_Ktonr"));
        if (!Gegeben(ktonr))
            return {};
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKtonr(ktonr);
        konto.GetPB()->Curr();
        // An account without address finds none.
        if (konto.GetPB()->status() != 0 || konto.fAdresse_ID == 0)
            return {};
        NewRecord();
        auto* adr = dynamic_cast<TBaseAdresse*>(Created());
        if (!adr) {
            CreatedRecord.destroy();
            return {};
        }
        adr->GetPB()->SetStatusFilter({4, 9});
        adr->SetKeyID(konto.fAdresse_ID);
        adr->GetPB()->Curr();
        const bool gefunden = adr->GetPB()->status() == 0;
        adr->GetPB()->SetStatusFilter({});
        if (!gefunden) {
            CreatedRecord.destroy();
            return {};
        }
        return Abgeben(*this);
    }

    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override
    {
        return EigenesFeld(fieldNo, valueIndex, QLatin1String("_KTONR"));
    }

    bool DoSpecialExportFeature(int fieldNo) override
    {
        if (TStammdatenImpexp::DoSpecialExportFeature(fieldNo))
            return true;
        if (Configuration().FieldConfig[size_t(fieldNo)]->Name.toUpper() != QLatin1String("_KTONR"))
            return false;
        QString ktonr;
        if (auto* adr = dynamic_cast<TBaseAdresse*>(RecordToRead)) {
            if (TBaseKunde* k = adr->LKunde())
                ktonr = k->LKtonr();
            else if (TBaseLieferant* l = adr->LLieferant())
                ktonr = l->LKtonr();
        }
        DataLine.AddData(ktonr);
        return true;
    }
};

} // namespace

void Registrieren()
{
    RegisterConfMKImpExporter(QStringLiteral("Adresse"), KonfigurierteKlasse<TConfMKImpexpAdresse>(QStringLiteral("TConfMKImpexpAdresse")));
    RegisterConfMKImpExporter(QStringLiteral("Kunde"), KonfigurierteKlasse<TConfMKImpexpPartner<TBaseKunde>>(QStringLiteral("TConfMKImpexpKunde")));
    RegisterConfMKImpExporter(QStringLiteral("Lieferant"), KonfigurierteKlasse<TConfMKImpexpPartner<TBaseLieferant>>(QStringLiteral("TConfMKImpexpLieferant")));
    RegisterConfMKImpExporter(QStringLiteral("Adresse-Suchen"), KonfigurierteKlasse<TConfMKImpexpAdresseSuchen>(QStringLiteral("TConfMKImpexpAdresseSuchen")));
}

} // namespace ImpExporterConfMKAdresse
