#pragma once
// Moving a range of numbers to a new numbering scheme: account numbers of customers, vendors or
// G/L accounts (with the matching address numbers), document numbers of journal entries, open-item
// numbers, or fixed-asset codes. A dry run shows every change first; the run itself writes all of
// them in one transaction, so a failure leaves every number as it was.

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace Nummernkreise {

// The text rule that turns an old number into the new one.
struct TNummernRegel {
    QString Prefix, PostFix;
    int32_t Addition = 0;
    int LinksEntf = 0, RechtsEntf = 0;

    // Drops a leading "@", the characters to remove left and right, puts prefix and postfix
    // around the rest and counts the number at its end up by the addition, keeping its width.
    QString NeueNummer(const QString& alt) const;
};

enum class TNummernArt { Kunde, Lieferant, Sachkonto, Bereich, Anlagegut, Belegnummer, OPNummer };

struct TNummernkreisAuftrag {
    TNummernArt Art = TNummernArt::Kunde;
    TNummernRegel Regel;
    // Accounts and fixed assets: every number from VonKonto up to every number that starts with
    // BisKonto.
    QString VonKonto, BisKonto;
    // Document and open-item numbers: comma-separated document-type names; empty for all.
    QString Belegarten;

    bool KontoImBereich(const QString& ktonr) const;
    bool BelegartPasst(const QString& belegartName) const;
};

// One number changed; Neu is the number as finally written (with "#" before it when the rule's
// number was taken).
struct TNummernAenderung {
    int32_t ID = 0;  // of the account row, journal entry, open item or fixed asset
    QString Alt, Neu;
    bool operator==(const TNummernAenderung&) const = default;
};

class TNummernkreisAenderung {
public:
    explicit TNummernkreisAenderung(TNummernkreisAuftrag auftrag) : fAuftrag(std::move(auftrag)) { }
    virtual ~TNummernkreisAenderung() = default;

    // Every change the run would make, computed by the run itself inside a transaction that is
    // taken back: the database is left as it was.
    std::vector<TNummernAenderung> Probelauf();
    // Writes every change in one transaction; raises, with nothing changed, when any write fails.
    std::vector<TNummernAenderung> Ausfuehren();

protected:
    // Called after each record is written, inside the run's transaction.
    virtual void Geschrieben(const TNummernAenderung& a) { (void)a; }

private:
    std::vector<TNummernAenderung> laufen();
    void konten(std::vector<TNummernAenderung>& r);
    void belegnummern(std::vector<TNummernAenderung>& r);
    void opNummern(std::vector<TNummernAenderung>& r);
    void anlagen(std::vector<TNummernAenderung>& r);

    TNummernkreisAuftrag fAuftrag;
};

} // namespace Nummernkreise
