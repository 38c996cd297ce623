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
#include <QtCore/QHash>
#include <QtCore/QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>
#include <vector>

namespace {

const QString bvCrLf = QStringLiteral("\r\n");
// Up to this many connections share one account key in the candidate list.
constexpr int kBvMaxGleiche = 40;

// The eleven characters naming the account: the end of an IBAN from its tenth character, or
// the account number padded with zeros in front.
QString bvKontoSchluessel(const QString& bereinigt, bool iban)
{
    if (iban)
        return bereinigt.mid(9);
    if (bereinigt.size() >= 11)
        return bereinigt.right(11);
    QString k;
    k.reserve(11);
    k.fill(u'0', 11 - bereinigt.size());
    return k + bereinigt;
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
    // Each sort text made once, case-folded: folded in every comparison it cost more than the
    // whole read. Comparing folded texts orders as the case-insensitive comparison does.
    std::vector<std::pair<QString, TAdresseBank*>> reihe;
    reihe.reserve(alle.size());
    for (const auto& b : alle) {
        QString text = b->LBankkonto();
        char id[16];
        const auto ende = std::to_chars(id, id + sizeof id, b->fID).ptr;
        text.append(QLatin1StringView(id, ende - id));
        reihe.emplace_back(std::move(text).toCaseFolded(), b.get());
    }
    std::stable_sort(reihe.begin(), reihe.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    // The connections of each account key in the order they came, up to kBvMaxGleiche: entry n
    // of a key is its n-th connection; an entry keeps its place after its connection was deleted
    // (none then), so n goes on.
    QHash<QString, QVarLengthArray<TAdresseBank*, 2>> kandidaten;
    kandidaten.reserve(qsizetype(reihe.size()));
    std::set<QString> gemeldet;
    QString text1, text2;
    for (const auto& [sortText, eigen] : reihe) {
        TAdresseBank& dies = *eigen;
        const TBankkontoeingabeart art = dies.LBankkontoeingabeart_Nr();
        const bool iban = art == beIBAN;
        if (art == beBankCode)
            continue;
        const QString bereinigt = dies.LBankkontoBereinigt();
        if (iban && !bereinigt.startsWith(QLatin1String("AT")))
            continue;
        const QString schluessel = bvKontoSchluessel(bereinigt, iban);
        if (schluessel.isEmpty() || schluessel == QLatin1String("00000000000"))
            continue;
        QVarLengthArray<TAdresseBank*, 2>& gleiche = kandidaten[schluessel];
        bool geloescht = false;
        for (TAdresseBank*& eintrag : gleiche) {
            TAdresseBank* anderer = eintrag;
            if (!anderer)
                continue;
            if (bvLoeschen(dies, kundenLoeschen)) {
                geloescht = true;
                break;
            }
            if (bvLoeschen(*anderer, kundenLoeschen)) {
                eintrag = nullptr;
                anderer = nullptr;
            }
            if (anderer) {
                const QString paar = QString::number(std::min(dies.fID, anderer->fID)) + u'#'
                    + QString::number(std::max(dies.fID, anderer->fID));
                if (!gemeldet.contains(paar)) {
                    const bool ibanAnderer = anderer->LBankkontoeingabeart_Nr() == beIBAN;
                    QString* ziel = nullptr;
                    if (iban && ibanAnderer && bereinigt != anderer->LBankkontoBereinigt())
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
        if (!geloescht && gleiche.size() < kBvMaxGleiche)
            gleiche.push_back(&dies);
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
