#pragma once
// Long texts of the structure records (formulas, headings, descriptions): one text per record of
// EAFormelDaten, referenced one-to-one by its owner. An owner keeps each text in a
// TEAFormelText, which reads it on first use, writes it back in the owner's before-change hook
// and deletes the text record once the owner no longer needs it.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>

class TEAFormelDaten : public TBaseEAFormelDaten {
    QK_OBJECT(TEAFormelDaten, TBaseEAFormelDaten, TRecordClassInfo)
};

// One deferred text of an owner, kept in a record of the text table Daten (its ID and a note
// field Text). The owner hands in its reference field's value and stores the value the save
// step returns (record fields are packed: no references into them).
template <class Daten>
class TDatenText {
public:
    // The text; read from its record when the owner is stored and refers to one. Reading a new
    // owner's text gives the empty text and leaves it unread, so a later read tries again.
    QString Lesen(int32_t ownerID, int32_t ref);
    void Schreiben(const QString& text);
    bool Gecacht() const { return FGecacht; }

    // Before the owner is inserted or updated: writes a read or assigned text into its record
    // (inserting one for a new text, marking an emptied one for deletion); returns the new ref.
    int32_t Speichern(int32_t ref);
    // Before the owner is removed: its text record goes once the remove succeeded.
    void ZumLoeschen(int32_t ref) { FLoeschen = ref; }
    void LoeschenVergessen() { FLoeschen = 0; }
    // After the owner's successful write or remove: removes the marked text record.
    void Loeschen();
    // Before the owner's buffer is reloaded: the next record's text is read afresh.
    void Vergessen();

    // The longest text a record holds; a longer one is cut when stored.
    static constexpr int MaxLaenge = 4095;

private:
    QByteArray FText;
    bool FGecacht = false;
    int32_t FLoeschen = 0;
};

using TEAFormelText = TDatenText<TEAFormelDaten>;
// The formula texts of the purpose-text options of payments.
using TVZFormelText = TDatenText<TBaseVZFormelDaten>;
