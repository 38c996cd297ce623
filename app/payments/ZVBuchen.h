#pragma once
// Posting a payment or collection run: one voucher per line still in proposal (journal header,
// one journal line between the line's account and the bank side, its two account movements)
// with the settlement of the line's proposal movements against the new payment, the discount
// included; each line in its own transaction, so a failing line leaves nothing of itself and
// the other lines are still posted. At the end the run's status and totals follow its lines.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TJournalHeader;
class TZahlungsverkehr;
class TZahlungsverkehrZeile;

class TZVBuchung {
public:
    explicit TZVBuchung(int32_t laufID);
    ~TZVBuchung();

    int32_t Belegart_ID = 0;
    TDateTime Belegdatum;
    QString Belegnummer;
    // The voucher's external document id; "EBELEG" with the file-system archive active: the file
    // VOZeraFileName is archived with the first voucher and every voucher of the run takes the
    // id it gets (read back by the opener).
    QString ExterneUID;
    QString VOZeraFileName;
    bool AutoModus = false;
    // Only lines whose key occurs in it are posted (empty: all).
    QString ZVSEPAFilter;
    // The posting-text template with "%Bezeichnung%", "%Datum%", "%Pers_Ktonr%", "%Pers_Name%".
    QString Vorlage;

    // "SEPA/SEPA", "SEPA/TAXS" for tax-office payments, or for collection runs the direct-debit
    // scheme and the sequence type ("CORE/FRST").
    static QString GetSEPAFIlters(TZahlungsverkehrZeile& zeile);
    bool PasstZuSEPAFilter(TZahlungsverkehrZeile& zeile) const;
    // The house bank's default template of the run's mode.
    static QString StandardVorlage(TZahlungsverkehr& lauf);
    // The template with the run's name and date replaced (the account's placeholders stay).
    static QString VorlageFuerLauf(const QString& vorlage, TZahlungsverkehr& lauf);

    // All lines of the run and the lines to post: payment and discount in home currency, as
    // the dialog shows them (negated line sums).
    struct TSummen {
        Currency gesamtBetrag, gesamtSkonto, buchBetrag, buchSkonto;
    };
    TSummen Summen();

    // The checks before anything is written: document type, number, the house bank's G/L
    // account, the document date against the execution date (a question; No ends silently).
    void Pruefen();
    // Pruefen, then every line; failures of a line go to the protocol (level 7) and the loop
    // goes on. Returns the number of lines posted.
    int Verbuchen();

    TZahlungsverkehr& Lauf() { return *fLauf; }
    // The vouchers posted, in posting order.
    const std::vector<std::unique_ptr<TJournalHeader>>& JHList() const { return fJHList; }
    // The failure texts of the lines that were not posted.
    const QStringList& Fehler() const { return fFehler; }

private:
    // Posts the line in its own transaction; the id of its voucher.
    int32_t zeileBuchen(int32_t zeileID);
    // The G/L clearing of the committed voucher; false or a failure: the voucher is taken back.
    bool sachkontoOPAusgleich(int32_t kopfID, QString& fehler);
    void belegZuruecknehmen(int32_t kopfID, int32_t zeileID);
    std::unique_ptr<TZahlungsverkehr> fLauf;
    // The copy of the pending document the posting archives (the opener's file stays its own).
    QString vozeraKopie();
    std::vector<std::unique_ptr<TJournalHeader>> fJHList;
    QStringList fFehler;
    std::unique_ptr<QTemporaryDir> fVOZeraKopie;
    QString fVOZeraKopieDatei;
};

namespace ZVBuchen {
// Posts the run of a bank-statement turnover matched to a whole run: document data from the
// turnover, no questions; only the lines of the SEPA filter (empty: all); raises unless every
// line of the run is posted.
// The clearing of a posted voucher's G/L movements whose accounts keep open items (the dialog of
// the open-item windows); true when each ended with OK. Installed with the runs' windows.
std::function<bool(TJournalHeader& kopf)>& SachkontoOPAusgleichHook();

bool RunAutomatisch(int32_t laufID, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer,
                    const QString& externeUID, const QString& text, std::vector<int32_t>* journalHeaderIDs,
                    const QString& sepaFilter = QString());
} // namespace ZVBuchen
