#pragma once
// The result of a journal check: one node per journal entry with findings, its findings below.
// Enter checks the chosen entry again and shows what it finds now.

#include "base/forms/FBase.h"

class QTreeWidget;
class TJournalKorrektur2;

class TfmJournalKorrekturErgebnis : public TFormBase {
    Q_OBJECT
public:
    explicit TfmJournalKorrekturErgebnis(QWidget* owner = nullptr);

    // Shows the findings of a finished checker; the window keeps no reference to it.
    void Anzeigen(const TJournalKorrektur2& pruefer);
    // Checks the entry of the chosen node again (with debug set) and shows its findings in place.
    void ErneutPruefen();

    QTreeWidget* tvFehler;
};

// Checks the whole journal (or converts it from data version 0 to 1) under the wait window and
// opens the result window "Journalüberprüfung"; returns it.
TfmJournalKorrekturErgebnis* JournalPruefen(bool konvertieren, QWidget* owner = nullptr);
