#include "app/statements/ZahlungseingangToJSONBuchung.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/statements/FibuUmsatz.h"
#include "base/forms/FBase.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

QString ktonrVon(int32_t kontoID)
{
    TBaseKonto k;
    return kontoID != 0 && OPLiesID(k, kontoID) ? k.LKtonr().trimmed() : QString();
}

// The account number of the house bank's general-ledger account.
QString bankKtonr(int32_t hausbankID)
{
    THausbank hb;
    if (hausbankID == 0 || !OPLiesID(hb, hausbankID) || hb.fSachkonto_ID == 0)
        return QString();
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyRSachkonto(hb.fSachkonto_ID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
}

} // namespace

std::unique_ptr<TZFlowBuchung> TZahlungseingangToJSONBuchung::CreateVorlage(const TFibuUmsatz& ze)
{
    const Currency betrag = ze.Betrag > Currency() ? ze.Betrag : -ze.Betrag;
    QJsonObject o;
    o.insert(QStringLiteral("waehrung"), ze.Waehrung_Bez);
    o.insert(QStringLiteral("belegNummer"), QString::number(ze.Belegnummer));
    o.insert(QStringLiteral("lieferantenNummer"), bankKtonr(ze.Hausbank_ID));
    if (ze.LIN_Datum.Value() != 0)
        o.insert(QStringLiteral("belegDatum"), ze.LIN_Datum.ToDate().toString(Qt::ISODate));
    o.insert(QStringLiteral("barcode"), ze.ExterneUID);
    // Amounts travel as decimal text so that no cent is lost to a double.
    o.insert(QStringLiteral("betrag"), betrag.ToString(2));
    o.insert(QStringLiteral("nettoBetrag"), false);

    // The document's reader joins cost lines of one account and percentage into one line, searching
    // from the last line back; the first cost line of a line carries the turnover's text, so the
    // line's text is the turnover's text once.
    QJsonArray bewegungen;
    QList<QPair<QString, Currency>> zeilen;
    auto bewegung = [&](const QString& konto, Currency satz, Currency anteil, const TFibuUmsatzOPH* a) {
        const bool neu = !zeilen.contains(qMakePair(konto, satz));
        if (neu)
            zeilen.append(qMakePair(konto, satz));
        QJsonObject k;
        k.insert(QStringLiteral("sachkontoCode"), konto);
        k.insert(QStringLiteral("mwstProzent"), satz.ToString(2));
        k.insert(QStringLiteral("betrag"), anteil.ToString(2));
        k.insert(QStringLiteral("buchungstext"), neu ? ze.Buchungstext : QString());
        // The assignment's cost data go with its cost line, each only when set.
        if (a) {
            const std::pair<const char*, QString> codes[] = {
                {"kostenstelleCode", CodeZuID<TBaseKostenstelle>(a->Kostenstelle_ID)},
                {"kostenartCode", CodeZuID<TBaseKostenart>(a->Kostenart_ID)},
                {"kostentraegerCode", CodeZuID<TBaseKostentraeger>(a->Kostentraeger_ID)},
                {"profitcenterCode", CodeZuID<TBaseProfitcenter>(a->Profitcenter_ID)},
            };
            for (const auto& [name, code] : codes)
                if (!code.isEmpty())
                    k.insert(QLatin1String(name), code);
        }
        bewegungen.append(k);
    };
    if (!ze.OPHeaderList.empty()) {
        // The lines carry the turnover's sign; the document's amounts are without it.
        const int vorzeichen = ze.Betrag > Currency() ? 1 : -1;
        Currency rest = betrag;
        for (size_t i = 0; i < ze.OPHeaderList.size(); ++i) {
            const TFibuUmsatzOPH& a = *ze.OPHeaderList[i];
            const bool letzte = i + 1 == ze.OPHeaderList.size();
            const Currency eigen = vorzeichen > 0 ? a.Betrag : -a.Betrag;
            const Currency anteil = letzte ? rest : eigen;
            if (!letzte)
                rest -= eigen;
            bewegung(ktonrVon(a.Konto_ID != 0 ? a.Konto_ID : a.OPKonto_ID()), a.Mwst_Prozent, anteil, &a);
        }
    } else {
        bewegung(ktonrVon(ze.Konto_ID), Currency(), betrag, nullptr);
    }
    o.insert(QStringLiteral("bewegungen"), bewegungen);

    auto vorlage = std::make_unique<TZFlowBuchung>();
    vorlage->LoadFromString(QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
    // A turnover's amounts are gross, its lines' too.
    for (TZFlowZeileItem* z : *vorlage->Zeilen())
        z->FNettoBetrag = false;
    // Money coming in is the bank account's debit.
    vorlage->FSoll = ze.Betrag > Currency();
    TBaseBelegart ba;
    vorlage->FBelegart = ze.Belegart_ID != 0 && OPLiesID(ba, ze.Belegart_ID) ? ba.LBezeichnung() : QString();
    vorlage->FdisplayURL.clear();
    vorlage->FbrowserURL.clear();
    return vorlage;
}

bool TZahlungseingangToJSONBuchung::SofortVerbuchen(const TFibuUmsatz& ze)
{
    std::unique_ptr<TfmBuchenD> f(TFormBase::CreateForm<TfmBuchenD>(nullptr));
    f->setWindowTitle(QStringLiteral("Buchungserfassung"));
    f->SetExtVorlage(CreateVorlage(ze));
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->LoadData(dmNewAndGoBack);
    return f->ShowModal() == mrOk;
}
