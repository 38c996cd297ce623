#pragma once
// The cost-accounting movements of imported booking lines: from the cost codes of a side, from the
// account's distribution, and from cost lines of the input, posted through the cost-posting
// interface; then every account movement's cost movements checked against its amount.

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>

class TbetragRec;
class TKontoBewegung;
class TKoreBewegung;

namespace ImportKore {

// Where the warnings of a step go (level, text); unset: the import messages.
using TMelden = std::function<void(int stufe, const QString& text)>;

// What the cost lines of one import share: the running sum of the cost lines of one account
// movement (the last one takes the rest) and the voucher a cost line without account movement
// opened, for the next such line.
struct TKoreImportStand {
    std::unique_ptr<TbetragRec> RestBetrag;
    int32_t JouHeadID = 0;
};
TKoreImportStand& Stand();
// A new import starts with nothing carried over.
void StandZuruecksetzen();
// Starts the running sum of the cost lines of the next account movement afresh.
void RestBetragNeu();

// One cost line of the input: the cost movement it describes (a template, not stored; its codes
// through the record's IDs), the account movement it belongs to, if any.
struct TKoreImportZeile {
    TKoreBewegung* Bewegung = nullptr;
    TKontoBewegung* KontoBewegung = nullptr;
    // The line belongs to the debit movement.
    bool IstFuerSoll = false;
    // A line of a cost-line import/exporter: its "KoartTyp" short text ("F" or "V") counts.
    bool AusKoreZeilenImport = false;
    QString KoartTypKurz;
    // "_Buchungstext" of the line, for a cost voucher of its own.
    QString Buchungstext;
    // The voucher's text for messages.
    QString HeaderText;
};

// Posts one cost line through the cost-posting interface (nothing for an account without cost
// accounting; a personal account's cost data are ignored with a message).
void BucheKoreZeile(const TKoreImportZeile& z, const TMelden& melden = {});

// Cost movements from the codes of each side (sKost for the debit, hKost for the credit movement);
// without a code from the account's distribution, which must then add up to 100 %, unless the
// line brings cost lines of its own (mitKoreZeilen).
void KoreAusKostCode(TKontoBewegung* d, TKontoBewegung* c, const QString& sKost, const QString& hKost,
                     bool mitKoreZeilen);

// The same for one movement with the cost-centre and the cost-object code apart (an empty one is
// not given); on an account of cost centres and cost objects both must exist.
void KoreAusCodes(TKontoBewegung& m, const QString& kstCode, const QString& ktrCode, bool mitKoreZeilen);

// The cost movements of an account movement against its amount: missing or superfluous ones,
// units the account does not keep, and a sum off by more than a cent per cost line fail; a smaller
// difference is logged.
void PruefeKoreBewegungen(TKontoBewegung& m, const QString& headerText, const TMelden& melden = {});

// A cost line that names everything its account asks for (cost type and the account's units, and
// the profit centre when the distribution has several).
bool KoreVollstaendig(TKoreBewegung& q, TKontoBewegung& k);

} // namespace ImportKore
