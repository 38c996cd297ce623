#pragma once
// The ledger's part in a fiscal-year change: which follow-up tasks the bookings, opening balances
// and balances need when the years are reshaped, and the tasks themselves, which run after the
// rewrite's transaction. Also the tasks a year inserted outside the editor queues.

#include "app/masterdata/BuchungsjahrListe.h"

#include <functional>

class TFibuBuchungsjahrSaver : public TBuchungsjahrSaver {
public:
    using TBuchungsjahrSaver::TBuchungsjahrSaver;
    ~TFibuBuchungsjahrSaver() override;
    void BeginWrite() override;
    void EndWrite() override;
    void ChangesWritten() override;
    void WriteBJ(TBuchungsjahr* von, TBuchungsjahr* nach) override;
    void GetMinMaxDate(QDate& minDate, QDate& maxDate) override;
    void GeloeschteLoeschen() override;

private:
    std::unique_ptr<TBuchungsjahr> fErstesAltes;
};

// Registers the saver and the tasks of the ledger with the after-transaction manager, and lets a
// year inserted outside the editor queue its follow-up tasks.
void FibuBuchungsjahrSaverInstallieren();

// The tasks, callable directly (the after-transaction procedures call these).
// Every journal header (of any kind) dated inside the new year gets that year, with its lines and
// movements; answers how many headers moved.
int MoveBJData(const QString& alt, const QString& neu);
// Deletes the year balances of a year merged away and clears it as any user's current year.
void DeleteBJData(const QString& bj);
// Opening balances of every account are carried from the year before into year id.
void BJRecalcEB(int32_t id);
// Copies the hand-kept opening balances of the old first year into a year inserted before it.
void BJNeuanlageEBCopy(const QString& neu, int32_t altesErstesID);
// The opening balances the dropped first year carried into the new first year stay as they were:
// they become hand-kept there.
void MoveFirstEB(const QString& altesErstes, const QString& neuesErstes);

// What client database maintenance contributes; unset, the task says it is not available yet.
struct TBJWartung {
    // Opening-balance accounts of the personal collective accounts for a year (none: all years).
    static std::function<void(int32_t bjID)> PersonenSammelEBInit;
    // Accrual postings missing in a new year.
    static std::function<void(int32_t bjID)> AbgrenzungNachbuchen;
};
