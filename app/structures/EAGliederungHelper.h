#pragma once
// Maintenance around the report structures: emptying every structure table, the account kind
// map the basis structure gives the ledger accounts (asked by the cash-basis postings and the
// trial balance), and the import of the E1a codes kept on the basis structure's lines.

#include "datamodel/posting/SyncKontoBew.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

class TEAGliederungEx;

// For every ledger account the income/expense kind of its place in the client's basis structure
// and the positions it hangs in; built on the first question, rebuilt after Clear.
class TEAGldSachkontoEAHlp : public TEAGldSachkontoEAHlpBase {
public:
    TSachkontoEAArt SachkontoEAArt(int32_t Konto_ID) override;
    QString SachkontoEAInfo(int32_t Konto_ID);
    // Rebuilds both maps from a basis structure.
    void Load(TEAGliederungEx& basis);
    // Drops both maps; the next question reads the client's basis structure again.
    void Clear();

private:
    void sicherstellen();
    std::optional<QHash<QString, QString>> fArten, fInfo;
    // The client folder the maps were built for: another client's question rebuilds them.
    QString fOrdner;
};

namespace EAGliederungHelper {

// The process-wide kind map.
TEAGldSachkontoEAHlp& GetEAGldSachkontoEAHlp();

// Removes every record of the structure tables in one transaction (a failure leaves them all).
void LoescheAlleBWADaten();

// Reads the tab-separated file (header line; columns "Ktonr" and "E1a"), gives each listed
// account's position in the basis structure its E1a code, carries agreeing codes up the tree,
// saves the basis and answers the log of conflicts and gaps. Raises when the file cannot be read
// or the client has no basis structure.
QString ImportiereE1aCodes(const QString& datei);

// The template of the form layout made for a new structure.
inline const QString kStdFormularlayout = QStringLiteral("{3B05AAF7-C9AA-44D4-8063-D38492A74DD9}");
// Makes a form layout for a stored structure from that template (a first line naming the
// structure when the template store has none) and answers its code.
int32_t ErstelleAuswertungZuGliederung(const TEAGliederungEx& gliederung);

// Registers the kind map with the data model and clears it whenever a client opens; the main
// menu's "BWA Alles Löschen", "E1 Import" and "Übersicht Vorlagen...".
void Installieren();
void Entfernen();

} // namespace EAGliederungHelper
