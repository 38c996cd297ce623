#pragma once
// Records written into the client databases from an XML exchange document another program
// produced: each record element names a table and an operation (read, insert, update, remove),
// gives field values and relations, may refer to records met earlier in the same document and
// may compute values with the formula engine. The document is outside input: it is parsed without
// a network, without a document type and without entities, and it goes into the books whole or
// not at all.

#include "app/exchange/engine/ExImMgr.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class TDictionary;
class TFormula;
class TRecord;
class TTable;
class TIndex;
struct _xmlDoc;
struct _xmlNode;

// The namespace every element of an exchange document belongs to.
inline const QString ExImXmlNamespace = QStringLiteral("http://xmlns.veltara.at/xmlns/ExpImp.xml");
inline const QString ExImXmlSignatur = QStringLiteral("Veltara ExpImp Version 005");

class TXMLImport : public TImBaseMgr {
public:
    TXMLImport();
    ~TXMLImport() override;

    // The name is taken against the program folder when it is relative.
    void ImportFromFile(const QString& aFilename) override;
    void ImportFromStr(const QString& s);
    void ImportFromBytes(const QByteArray& bytes);
    void ImportFromDocument(_xmlDoc* doc);

    // The record a table name and local identifier were last registered under; none when none.
    TRecord* Registriert(const QString& tabelle, const QString& luid) const;
    // Pauses between attempts after a deadlock; tests make them short.
    int fPauseMinMs = 500;
    int fPauseSpanneMs = 1499;
    // How many times the document was started (more than one after a deadlock).
    int fVersuche = 0;

    // What a caller lets a document do; unset, everything. A table the caller does not allow
    // (also one a record of the document reaches through a relation), a removal it does not
    // allow and a method it does not allow stop the document, which then leaves nothing.
    std::function<bool(const TTable* table)> fTabelleErlaubt;
    bool fEntfernenErlaubt = true;
    std::function<bool(const TTable* table, const QString& methode)> fMethodeErlaubt;

    // Index choice from a comma list of names: an index named by the whole text, else the first
    // unique one whose every segment field is in the list.
    static TIndex* WaehleIndex(TTable* table, const QString& liste);

    // A value an element set, applied again to the record an equal read found.
    struct TGesammelt;

private:
    void Importiere(_xmlDoc* doc);
    void Zuruecksetzen();
    void VerarbeiteRecord(_xmlNode* el, TDictionary* dict, TTable* erwartet, bool verschachtelt);
    std::shared_ptr<TRecord> LoeseRelation(_xmlNode* el, TDictionary* dict, TTable* primaer);
    // A relation element with "content": a record of the document by its registered name, or a
    // relation of it by a property path; it must be of the relation's table.
    std::shared_ptr<TRecord> BerechneterSatz(_xmlNode* el, TTable* primaer);
    void SetzeWerte(_xmlNode* el, TRecord* rec, TTable* table, TDictionary* dict, std::vector<TGesammelt>& gesammelt);
    void SetzeEigenschaften(_xmlNode* el, TRecord* rec, TDictionary* dict, std::vector<TGesammelt>& gesammelt);
    void RufeMethoden(_xmlNode* el, TRecord* rec);
    void Anwenden(TRecord* rec, const std::vector<TGesammelt>& gesammelt);
    QString Wert(_xmlNode* el);
    [[noreturn]] void Fehler(const QString& text);
    void Registriere(const QString& name, std::shared_ptr<TRecord> rec);
    QString Kontext(_xmlNode* el) const;

    QMap<QString, std::shared_ptr<TRecord>> fLUIDRecs;
    std::shared_ptr<TRecord> fLast;
    std::unique_ptr<TFormula> fFormula;
    bool FStrict = false;
    QStringList FErrorContext;
    _xmlDoc* fDoc = nullptr;
};
