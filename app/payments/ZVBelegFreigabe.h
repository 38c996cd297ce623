#pragma once
// The document archive's payment release of the items of a payment proposal: an item whose
// invoice document the archive holds is paid only once the archive released that document. The
// released documents are asked for once and kept with the answers per item until the candidates
// are built again after 30 minutes.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

class TBaseJournalHeader;
class TOPHeader;

namespace ZVLauf {

// The journal the item's originating movement was posted in; false for an item never posted.
bool UrsprungsJournal(TOPHeader& op, TBaseJournalHeader& jh);
// The user may see the documents of the journal: posted by the user or allowed other users'.
bool DarfBelegSehen(const TBaseJournalHeader& jh);
// The archive's document of the item's originating journal shown ("PPDokumentAnzeigen"); nothing
// without archive or document; raises when the user may not see it.
void BelegAnzeigen(TOPHeader& op);

class TFreigabeliste {
public:
    // True unless a payment run's items need the archive's release (archive active and the
    // client's release setting on) and the item has none.
    bool IstBelegFreigegeben(TZVModus modus, int32_t opID);
    // Raises "Zahlungsfreigabe für " + the item's text + " fehlt!" without the release.
    void PruefeBelegFreigabe(TZVModus modus, int32_t opID);
    // The external document id of the item's invoice; empty without one.
    static QString ExterneUID(int32_t opID);
    // The list goes when it has no time stamp or is older than 30 minutes.
    void VerwerfenWennAlt(const QDateTime& jetzt);
    bool Aufgebaut() const { return fFreigegeben.has_value(); }

private:
    // The released document ids, from the archive's public function "PPBelegSucheZahlungsFreigabe";
    // asked once per list.
    const QSet<QString>& freigegeben();

    std::optional<QSet<QString>> fFreigegeben;
    QHash<int32_t, bool> fListe;
    QDateTime fAlter;
};

} // namespace ZVLauf
