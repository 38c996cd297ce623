#pragma once
// The records of the in-house customer administration: one administration record per customer,
// the programmes installed there (every version, the current one active), their modules and
// notes, the programme articles and groups, and the tree of programme parts.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class TKunde;
class TProgramm;

// A note field's text as shown: up to its first NUL (a new record's field is all NULs), without
// trailing blanks.
QString EVText(const QString& feld);

// Module kinds of a programme article, by ordinal.
QString PrModulText(int modul);

// A customer's administration record; deleting it deletes its programmes and their notes.
class TEigenverwaltung : public TBaseEigenverwaltung {
    QK_OBJECT(TEigenverwaltung, TBaseEigenverwaltung, TRecordClassInfo)
public:
    void ReInit() override;
    void RICheckRemove() override;
    // The customer's record (owned by the caller); none when it does not exist.
    std::unique_ptr<TKunde> KundeLesen() const;
    // Reads the administration record of that customer; false when it has none.
    bool LesenFuerKunde(int32_t kundeID);
    // The current version of each of the customer's programmes, by category and running number.
    std::vector<std::unique_ptr<TProgramm>> ProgrammeAktuell() const;
};

class TPrGruppe : public TBasePrGruppe {
    QK_OBJECT(TPrGruppe, TBasePrGruppe, TRecordClassInfo)
};

class TPrArtikel : public TBasePrArtikel {
    QK_OBJECT(TPrArtikel, TBasePrArtikel, TRecordClassInfo)
public:
    // Reads the article of that ID into a new record; none when it does not exist.
    static std::unique_ptr<TPrArtikel> Lesen(int32_t id);
};

class TProgrammModul : public TBaseProgrammModul {
    QK_OBJECT(TProgrammModul, TBaseProgrammModul, TRecordClassInfo)
};

// One version of a programme installed at a customer.
class TProgramm : public TBaseProgramm {
    QK_OBJECT(TProgramm, TBaseProgramm, TRecordClassInfo)
public:
    void RICheckRemove() override;
    // "major.minor.release.build".
    QString Version() const;
    // The articles of the module slots 1 to 5 and beyond, by slot; empty slots are absent.
    std::vector<std::pair<int, std::unique_ptr<TPrArtikel>>> Module() const;
    int GetMaxModulNr() const;
    // The modules' texts, one per line with their slot, for the list's hint.
    QString ModulInfo() const;
    // The programme's own price and its modules' prices.
    Currency GesamtPreis() const;
    int NotizOffenCnt() const;
    std::unique_ptr<TPrArtikel> Artikel() const;
};

// A programming-task note on a customer's programme.
class TPrNotiz : public TBasePrNotiz {
    QK_OBJECT(TPrNotiz, TBasePrNotiz, TRecordClassInfo)
};

// An area of the products (module, menu, function) in the tree of programme parts.
class TProgrammteil : public TBaseProgrammteil {
    QK_OBJECT(TProgrammteil, TBaseProgrammteil, TRecordClassInfo)
public:
    // A part some note refers to cannot be deleted; nor a part with such a descendant.
    void RICheckRemove() override;
    // The next free sort number among the children of this part.
    int32_t NextSort() const;
};

namespace Programmteile {
// The root part "ALLE" ("Alle"): read, or created when the lowest key-3 record is missing or has
// a parent. Returns the root's ID.
int32_t RootSicherstellen();
// The children of a part on key 3, in their order.
std::vector<std::unique_ptr<TProgrammteil>> Kinder(int32_t vorgaengerID);
// Deletes the part with all its descendants in one transaction (refused whole when a note refers
// to any of them).
void LoeschenMitNachfolgern(int32_t id);
// Deletes the part alone; its children move up to its parent in its place.
void LoeschenEinzeln(int32_t id);
// Swaps the part with its previous (richtung -1) or next (+1) sibling; false at the end.
bool Verschieben(int32_t id, int richtung);
} // namespace Programmteile
