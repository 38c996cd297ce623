#pragma once
// Cost balances computed from the cost movements of a period, kept apart by the dimensions asked
// for, and the check of the stored month balances against them with their repair.

#include "base/utils/Rtl.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

class TKoreBewegung;

namespace Kore {

enum TKoreSaldoAuswertungsart { ksaKoart, ksaKst, ksaKtr };
enum TKoreSaldoBetragsart { kbaNormal, kbaUmlage, kbaWaelzen };

// The dimensions of a balance line by record id (0: none).
struct TKoreSaldoDimensionen {
    int32_t KoreZusatzfeld1 = 0, KoreZusatzfeld2 = 0, VonKostenstelle = 0, NachKostenstelle = 0, Kostentraeger = 0,
            Kostenart = 0, Profitcenter = 0, NachKostentraegerAlsInfo = 0, VonKostenartAlsInfo = 0;
};

// One balance line: the dimensions its single flags keep apart, and its sums.
struct TKoreSaldoAusBewegungZeile {
    int32_t KoreZusatzfeld1 = 0, KoreZusatzfeld2 = 0, Kostenart = 0, Kostenstelle = 0, Kostentraeger = 0,
            Profitcenter = 0, VonKostenstelle = 0, NachKostentraegerInfo = 0, VonKostenartInfo = 0;
    Currency Betrag, Betrag_Alternativ, Menge;
};

class TKoreSaldoAusBewegungMgr {
public:
    TKoreSaldoAusBewegungMgr();
    ~TKoreSaldoAusBewegungMgr();

    // Filters (0: none); setting one also keeps the lines apart by it.
    void SetKostenart(int32_t id);
    void SetKostenstelle(int32_t id);
    void SetKostentraeger(int32_t id);
    void SetProfitcenter(int32_t id);
    void SetKoreZusatzfeld1(int32_t id);
    void SetKoreZusatzfeld2(int32_t id);
    void SetVonKostenstelle(int32_t id);

    TDateTime VonDatum, BisDatum;
    TKoreSaldoAuswertungsart Auswertungsart = ksaKoart;
    bool KostenartEinzeln = false, KostenstelleEinzeln = false, KostentraegerEinzeln = false, ProfitcenterEinzeln = false,
         VonKostenstelleEinzeln = false, KoreZusatzfeld1Einzeln = false, KoreZusatzfeld2Einzeln = false,
         NachKostentraegerAlsInfoEinzeln = false, VonKostenartAlsInfoEinzeln = false;
    bool MitUmlage = false, MitWaelzen = false, FixKosten = false, VarKosten = false, NachVorVon = false,
         NurDirektGewaelzte = false;
    // Pre-postings never reach the stored balances; the check leaves them out as well.
    bool OhneVormerkbuchungen = false;
    int32_t SammelKostenart = 0;
    int32_t Mengeneinheit = 0;
    // Journal entries whose movements are left out (not owned).
    const QSet<int32_t>* DoNotUseJH = nullptr;

    // Computes the lines of the movements of the period (previous lines discarded).
    void AddAll() { AddAllIntern(false); }
    // Check mode: lines stay as they are; every movement touching one is listed in ResultLog.
    void AddAllIntern(bool checkMode);
    void AddKoreBew(TKoreBewegung& b);
    bool AddSaldo(const TKoreSaldoDimensionen& d, Currency betrag, Currency alternativ, Currency menge,
                  TKoreSaldoBetragsart art);
    QString BuildHashString(const TKoreSaldoDimensionen& d);
    TKoreSaldoAusBewegungZeile* FindZeile(const QString& key);

    const std::vector<std::unique_ptr<TKoreSaldoAusBewegungZeile>>& Zeilen() const { return FZeilen; }
    // The key list: line key to line, in key order (the check takes found keys out).
    std::map<QString, TKoreSaldoAusBewegungZeile*>& ZeilenHash() { return FZeilenHash; }
    QString ResultLog;

    // The code of a cost-accounting master record by table and id, looked up once.
    QString Code(int tabelle, int32_t id);

private:
    int32_t FKostenart = 0, FKostenstelle = 0, FKostentraeger = 0, FProfitcenter = 0, FZusatzfeld1 = 0,
            FZusatzfeld2 = 0, FVonKostenstelle = 0;
    bool intCheckMode = false;
    bool fGetroffen = false;
    std::vector<std::unique_ptr<TKoreSaldoAusBewegungZeile>> FZeilen;
    std::map<QString, TKoreSaldoAusBewegungZeile*> FZeilenHash;
    // The same lines by the ids of their kept dimensions: codes are unique, so both keys agree,
    // and the sums need no key text per contribution.
    std::map<std::array<int32_t, 9>, TKoreSaldoAusBewegungZeile*> FIdIndex;
    std::map<std::pair<int, int32_t>, QString> FCodes;
    // A line's place in the evaluation kind's index: the earliest contribution's movement key
    // (first field, profit centre, date, the three further fields, id) and its step within it.
    using TOrdnung = std::tuple<int32_t, int32_t, double, int32_t, int32_t, int32_t, int32_t, int>;
    TOrdnung OrdnungDerBewegung(const TKoreBewegung& b) const;
    TOrdnung FBewOrdnung {};
    bool FMitOrdnung = false;
    std::unordered_map<const TKoreSaldoAusBewegungZeile*, TOrdnung> FOrdnung;
};

// Recomputes the stored cost month balances of one month from its movements, in one transaction
// (the budget columns stay as they are).
void KoreSaldoNeurechnenM(int jahr, int monat);
// The same for every month of every fiscal year, under the wait window; each month in its own
// transaction.
void KoreSaldenAlleJahreNeurechnen();

// Checks the stored month balances of the current fiscal year against the movements, recomputes
// every month found different and reports the differences with the movements involved.
class TKoreSaldoCheck {
public:
    void Start();
    QString ResultLog;
};

} // namespace Kore
