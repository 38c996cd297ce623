#pragma once
// The cost-accounting movements of the current fiscal year: listed, and calculatory ones deleted
// with their siblings; only movements entered by hand may be changed, and nothing dated before a
// year's document-date lock is changed, copied or deleted.

#include "base/controls/FCustBrowse.h"

#include <functional>

class TBaseKoreBewegung;

class TfmKoreJournalB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKoreJournalB(QWidget* owner = nullptr);
    ~TfmKoreJournalB() override;

    TFormClass GetDetailClass() override { return {}; }
    void SetupDetailForm() override { }
    void Change() override;
    void New() override;
    void Model() override;
    void DoDelete() override;
    void FormAdjustButtons(QObject* sender) override;

    // The text of a column of the list for a movement.
    static QString Spaltentext(TBaseKoreBewegung& b, int spalte);
    // The caption of the amount column: the secondary currency for cost accounting in euro.
    static QString BetragSpalte();
    // Every cost movement of the voucher of movement id, with posting and document date, must lie
    // after the lock of its year: raises the message (mitFehler) or answers false.
    static bool DatumssperrePruefen(int32_t koreBewegungID, bool mitFehler);
    // Deletes a calculatory movement with its siblings of the same account movement, and a pure
    // cost voucher with them; refuses other kinds.
    static void Loeschen(int32_t koreBewegungID);
    // The list's delete of a movement: checked, asked and deleted as above; false when the
    // movement does not exist or the user keeps it.
    static bool LoeschenFragen(int32_t koreBewegungID);
    // Refuses changing a movement that was not entered by hand.
    static void AendernPruefen(int32_t koreBewegungID);

    // The cost-booking form of the accruals subsystem; unset, its commands say they are not
    // available yet.
    static std::function<void(int32_t koreBewegungID)>& Detail();

    int32_t SelectedID();

private:
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
    void rechtPruefen();
};

// Opens the cost-accounting movements of an account movement in their entry form (the booking
// dialog and the cost booking call it).
void KoreBewegungBearbeiten(int32_t kontoBewegungID);
