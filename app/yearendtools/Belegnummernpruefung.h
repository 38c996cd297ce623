#pragma once
// The document-number check of a fiscal year: per document type the numbers used by the journal
// entries, those used more than once, the used numbers compressed into runs (so that gaps show),
// and for the Benford variant the shares of the first significant digit and of the last digit of
// the entries' amounts.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TBaseBelegart;
class TBaseJournalHeader;

class TBelegnummerprfBelegart {
public:
    explicit TBelegnummerprfBelegart(std::unique_ptr<TBaseBelegart> art);
    ~TBelegnummerprfBelegart();

    using TListe = std::vector<std::pair<QString, int>>;

    const TBaseBelegart* GetBelegart() const { return fBelegart.get(); }
    // The numbers in sorted order (as stored, "#" for the padding), each with its entries.
    const std::map<QString, int>& GetBelegnummern() const { return fBelegnummern; }
    int GetSumme() const { return fSumme; }
    // Built on first request: numbers used more than once (shown without leading "#").
    const TListe& GetDupList();
    int GetDupSumme();
    // Built on first request: runs of consecutive numbers ("1 - 2", "4") with their entries.
    const TListe& GetKompaktList();
    // Shares after the computation; digits outside 1..9 and 0..9 raise ERangeError.
    double GetBenford(int ziffer) const;
    double GetLetzte(int ziffer) const;

    // One entry: its number and, when it has one, its amount.
    void Hinzufuegen(const QString& nummer, std::optional<Currency> betrag);
    void Abschliessen();

private:
    std::unique_ptr<TBaseBelegart> fBelegart;
    int fSumme = 0;
    std::map<QString, int> fBelegnummern;
    std::optional<TListe> fDupList;
    int fDupSumme = 0;
    std::optional<TListe> fKompaktList;
    std::array<double, 9> fBenford {};
    std::array<double, 10> fLetzte {};
};

class TBelegnummernpruefungMgr {
public:
    TBelegnummernpruefungMgr();
    ~TBelegnummernpruefungMgr();

    void SetBuchungsjahr(int32_t buchungsjahrID) { fBuchungsjahr = buchungsjahrID; }
    void SetMitBenford(bool mit) { fMitBenford = mit; }
    // Walks the fiscal year's financial-journal entries inside one read snapshot; false when the
    // user aborted.
    bool Start();
    void AddOne(TBaseJournalHeader& kopf);
    const std::vector<std::unique_ptr<TBelegnummerprfBelegart>>& GetListe() const { return fListe; }
    int GetSumme() const;

    TBelegnummerprfBelegart* SearchItemByBelegartID(int32_t id) const;
    TBelegnummerprfBelegart* SearchOrCreateItemByBelegartID(int32_t id);

private:
    int32_t fBuchungsjahr = 0;
    bool fMitBenford = false;
    std::vector<std::unique_ptr<TBelegnummerprfBelegart>> fListe;
};

namespace Belegnummernpruefung {
// Benford's share of the first digit d (1..9): log10(1 + 1/d).
double BenfordAnteil(int d);
// The first significant digit of an amount (0 for zero) and the last digit of its whole part.
int ErsteZiffer(Currency betrag);
int LetzteZiffer(Currency betrag);
} // namespace Belegnummernpruefung
