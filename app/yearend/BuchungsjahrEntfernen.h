#pragma once
// Removing the first or the last fiscal year together with everything booked in it, the task the
// fiscal-year editor queues for a year marked for deletion with its data; and the fixed-asset
// side of the editor's follow-up work (a year's depreciation records removed or recomputed).

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>

class TBuchungsjahr;

// Removes the oldest or the newest year with its data (the other years stay as they are).
class TBuchungsjahrRemover {
public:
    TBuchungsjahrRemover();
    ~TBuchungsjahrRemover();
    bool fAeltestes = false;
    bool fJuengstes = false;
    // Everything in one transaction: a failure leaves the year and its data as they were, and the
    // queued task stays to run again at the next start.
    void Start();
    // Called with each step's title before it runs (for tests that make one fail).
    static std::function<void(const QString& schritt)>& SchrittHook();

private:
    void Ausfuehren();
    void EBFixieren();
    void RechnungenLoeschen();
    void JournalLoeschen();
    void OPsLoeschen();
    void MonatsumsaetzeLoeschen();
    void SaldenLoeschen();
    void KoreMonatsumsaetzeLoeschen();
    void UVALoeschen();
    void ZahlungsvorschlaegeLoeschen();
    void VerweiseUmsetzen();
    void JahrLoeschen();

    std::unique_ptr<TBuchungsjahr> fLoeschBJ;
    std::unique_ptr<TBuchungsjahr> fNextBJ;
};

// The task behind "DeleteBJ": the year in its comma text.
void DeleteBJ(const QString& bjText);

// The fixed-asset saver of the fiscal-year editor and the tasks "AfaAnlegen" and "AfaLoeschen".
void AfaBuchungsjahrSaverInstallieren();
void DeleteBJInstallieren();
