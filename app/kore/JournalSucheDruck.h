#pragma once
// Printing the journal search's result list (list 68): the options that carry the shown rows,
// the list's pipelines "Statisch" (the count line, one row) and "Zeilen" (the rows as shown, the
// kind of row first), and the printer behind the result window's "&Drucken".

#include "base/values/TypInfo.h"

#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <vector>

class TJournalSucheDruckOptionen : public TPersistent {
    QK_OBJECT(TJournalSucheDruckOptionen, TPersistent, TClassInfo)
public:
    TJournalSucheDruckOptionen();
    ~TJournalSucheDruckOptionen() override;
    // Not owned.
    const QString* Ergebnis = nullptr;
    const std::vector<QStringList>* Zeilen = nullptr;
};

namespace JournalSucheDruck {

inline constexpr uint16_t kListe = 68;
// Text columns of a row after its kind: as many as the widest row of the window has.
inline constexpr int kSpalten = 14;

// The fields and rows of the two pipelines; no rows without options (the form designer's case).
QStringList StatischFelder();
QStringList ZeilenFelder();
std::vector<QVariantList> ZeilenWerte(const std::vector<QStringList>* zeilen);

// Prints with the print dialog on the client's form of list 68 or the standard form; nothing
// when the user cancels the dialog.
void Drucken(const QString& ergebnis, const std::vector<QStringList>& zeilen);

// The list's factory and the result window's printer; once per process.
void Installieren();
void Entfernen();

} // namespace JournalSucheDruck
