#pragma once
// Looks texts up in the translation tables of the program-global database and keeps every answer,
// found or not, for the rest of the run (or until the cache is cleared).

#include <QtCore/QHash>
#include <QtCore/QString>

#include "base/utils/Rtl.h"

class TUebersetzungMgr {
public:
    TUebersetzungMgr();
    // The translation of resultText into the language nachSprache; the text itself when there is
    // none. Texts longer than the 100 characters of a source text never have one.
    QString Uebersetzen(bool richText, const QString& nachSprache, const QString& resultText);
    void ClearUebersetzungCache() { fCache.clear(); }
    // A date as the language writes it in a document's name: its translations of "Datumsformat"
    // and "Datumstrenner", else "dd.mm.yyyy" with ".".
    QString DatumInSprache(const QString& sprache, TDateTime datum);

private:
    QString Lookup(bool richText, const QString& nachSprache, const QString& text) const;
    QHash<QString, QString> fCache;
};

// The process-wide manager, made on first use.
TUebersetzungMgr& glbUebersetzungMgr();
void FreeUebersetzungMgr();
