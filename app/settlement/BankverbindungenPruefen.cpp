#include "app/settlement/BankverbindungenPruefen.h"

#include "app/services/AlleLesen.h"

#include "base/records/InnereTransaktion.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QFile>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

const QString bvCrLf = QStringLiteral("\r\n");
// Up to this many connections share one account key in the candidate list.
constexpr int kBvMaxGleiche = 40;

// The eleven characters naming the account: the end of an IBAN from its tenth character, or
// the account number padded with zeros in front.
QString bvKontoSchluessel(const TAdresseBank& b)
{
    const QString konto = b.LBankkontoBereinigt();
    if (b.LBankkontoeingabeart_Nr() == beIBAN)
        return konto.mid(9);
    return (QStringLiteral("00000000000") + konto).right(11);
}

QString bvBeschreibung(TAdresseBank& b)
{
    QString s;
    if (TBaseKunde* k = b.LKunde())
        s = QStringLiteral("Kunde: ") + k->LKtonr();
    else if (TBaseLieferant* l = b.LLieferant())
        s = QStringLiteral("Lieferant: ") + l->LKtonr();
    else if (TBaseAdresse* a = b.LAdresse())
        s = QStringLiteral("Adresse: ") + a->LNummer();
    else
        s = QStringLiteral("Adresse: ");
    if (TBaseAdresse* a = b.LAdresse())
        s += u' ' + a->LFirmenname_1() + u' ' + a->LOrt();
    if (b.LBankkontoeingabeart_Nr() == beIBAN)
        return s + bvCrLf + QStringLiteral(" IBAN: ") + b.LBankkonto() + bvCrLf;
    return s + bvCrLf + QStringLiteral(" Konto: ") + b.LBankkonto() + bvCrLf;
}

QString bvPlz(TAdresseBank& b)
{
    TBaseAdresse* a = b.LAdresse();
    return a ? a->LPlz() : QString();
}

void bvAnhaengen(QString& text, const QString& eintrag)
{
    text = text.isEmpty() ? eintrag : text + bvCrLf + eintrag;
}

// Deletes b unless a supplier's default connection, or a customer's without kundenLoeschen, is
// kept; a failed deletion is taken back and the connection counts as kept.
bool bvLoeschen(TAdresseBank& b, bool kundenLoeschen)
{
    if (b.LLieferant())
        return false;
    if (b.LKunde() && !kundenLoeschen)
        return false;
    const int32_t id = b.fID;
    // Inside a correction step a refused deletion must not take the step's transaction along.
    TInnererTeil innererTeil;
    try {
        RunInTransaction([&] {
            TAdresseBank kopie;
            kopie.GetPB()->SetStatusFilter({});
            kopie.SetKeyID(id);
            kopie.GetPB()->Get(5);
            if (TBaseKunde* k = kopie.LKunde()) {
                k->fAdresse_Bank_ID = 0;
                k->GetPB()->Update();
            }
            TAdresseBank nochmal;
            nochmal.SetKeyID(id);
            nochmal.GetPB()->Get(5);
            nochmal.GetPB()->Remove();
        });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

void BankverbindungenPruefen(bool kundenLoeschen, bool plzPruefen)
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Prüfe Bankverbindungen..."));
    std::vector<std::unique_ptr<TAdresseBank>> alle;
    AlleLesen(alle);
    const auto sortText = [](const TAdresseBank& b) { return b.LBankkonto() + QString::number(b.fID); };
    std::stable_sort(alle.begin(), alle.end(), [&](const auto& a, const auto& b) {
        return sortText(*a).compare(sortText(*b), Qt::CaseInsensitive) < 0;
    });

    // An entry keeps its place after its connection was deleted (none then), so n goes on.
    std::map<QString, TAdresseBank*> kandidaten;
    std::set<QString> gemeldet;
    QString text1, text2;
    for (const auto& eigen : alle) {
        TAdresseBank& dies = *eigen;
        const bool iban = dies.LBankkontoeingabeart_Nr() == beIBAN;
        if ((iban && !dies.LBankkontoBereinigt().startsWith(QLatin1String("AT"))) || dies.LBankkontoeingabeart_Nr() == beBankCode)
            continue;
        const QString schluessel = bvKontoSchluessel(dies);
        if (schluessel.isEmpty() || schluessel == QLatin1String("00000000000"))
            continue;
        for (int n = 1; n <= kBvMaxGleiche; ++n) {
            const QString eintrag = schluessel + QStringLiteral("##") + QString::number(n);
            const auto it = kandidaten.find(eintrag);
            if (it == kandidaten.end()) {
                kandidaten.emplace(eintrag, &dies);
                break;
            }
            TAdresseBank* anderer = it->second;
            if (!anderer)
                continue;
            if (bvLoeschen(dies, kundenLoeschen))
                break;
            if (bvLoeschen(*anderer, kundenLoeschen)) {
                it->second = nullptr;
                anderer = nullptr;
            }
            if (anderer) {
                const QString paar = QString::number(std::min(dies.fID, anderer->fID)) + u'#'
                    + QString::number(std::max(dies.fID, anderer->fID));
                if (!gemeldet.contains(paar)) {
                    const bool ibanAnderer = anderer->LBankkontoeingabeart_Nr() == beIBAN;
                    QString* ziel = nullptr;
                    if (iban && ibanAnderer && dies.LBankkontoBereinigt() != anderer->LBankkontoBereinigt())
                        ziel = &text1;
                    else if (iban != ibanAnderer && dies.fBank_ID != anderer->fBank_ID)
                        ziel = &text1;
                    else if (plzPruefen && bvPlz(dies) != bvPlz(*anderer) && (iban || ibanAnderer))
                        ziel = &text2;
                    if (ziel) {
                        bvAnhaengen(*ziel, bvBeschreibung(dies) + bvBeschreibung(*anderer));
                        gemeldet.insert(paar);
                    }
                }
                anderer->ClearRelations();
            }
            dies.ClearRelations();
        }
    }
    if (text1.isEmpty() && text2.isEmpty())
        return;
    const int32_t mandant = FibuInfo && FibuInfo->Mandant() ? FibuInfo->Mandant()->fCode : 0;
    const QString bericht = QStringLiteral("Bitte überprüfen Sie bei folgende Bankverbindungen") + bvCrLf + QStringLiteral("im Mandant ")
        + QString::number(mandant) + bvCrLf + QStringLiteral("ob sie dem korrekten Kunden bzw. Lieferanten zugeordnet sind:") + bvCrLf
        + bvCrLf + text1 + bvCrLf + bvCrLf + text2 + bvCrLf + bvCrLf;
    // The check has done its work in the books: a log that cannot be written loses only the hint.
    QFile f(ProgExportOrdner + QStringLiteral("AdrBank.log"));
    if (!ProgExportOrdner.isEmpty() && f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(StrToAnsi(bericht));
}
