#pragma once
// A dictionary that keeps, besides its run-time model, every catalogue row as a record object:
// the schema compiler and the database tools look up ids, names and owners in these rows and
// extend them while they write new catalogue entries.

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/utils/Collect.h"

#include <QtCore/QHash>

class THelperDictionary : public TDictionary {
public:
    static THelperDictionary* Create(const QString& name, const QString& location, int8_t openMode);
    // build -1 takes the build recorded for the folder.
    static THelperDictionary* CreateEx(const QString& name, const QString& location, int8_t openMode, bool cached,
                                       int32_t build);
    static THelperDictionary* CreateEmpty(const QString& name, int8_t openMode, const QString& location);
    ~THelperDictionary() override;

    void SetName(const QString& name) { fName = name; }
    int32_t GetBuild() const { return fBuild; }

    TDDTable* GetDDTable(int i) const { return fDDTables.Get(i); }
    TDDField* GetDDField(int i) const { return fDDFields.Get(i); }
    TDDAttrib* GetDDAttrib(int i) const { return fDDAttribs.Get(i); }
    TDDEAttrib* GetDDEAttrib(int i) const { return fDDEAttribs.Get(i); }
    TDDIndex* GetDDIndex(int i) const { return fDDIndices.Get(i); }
    TDDDIndex* GetDDDIndex(int i) const { return fDDDIndices.Get(i); }
    TDDDRelate* GetDDRelation(int i) const { return fDDRelations.Get(i); }
    TDDDomain* GetDDDomain(int i) const { return fDDDomains.Get(i); }
    TDDDAttrib* GetDDDAttrib(int i) const { return fDDDAttribs.Get(i); }
    TDDDOwner* GetDDDOwner(int i) const { return fDDDOwners.Get(i); }

    int GetDDTableCount() const { return fDDTables.Count(); }
    int GetDDFieldCount() const { return fDDFields.Count(); }
    int GetDDAttribCount() const { return fDDAttribs.Count(); }
    int GetDDEAttribCount() const { return fDDEAttribs.Count(); }
    int GetDDIndexCount() const { return fDDIndices.Count(); }
    int GetDDDIndexCount() const { return fDDDIndices.Count(); }
    int GetDDRelationCount() const { return fDDRelations.Count(); }
    int GetDDDomainCount() const { return fDDDomains.Count(); }
    int GetDDDAttribCount() const { return fDDDAttribs.Count(); }
    int GetDDDOwnerCount() const { return fDDDOwners.Count(); }

    // These fail with an assertion when there is no such row.
    TDDTable* GetDDTableById(int16_t id) const;
    TDDTable* GetDDTableByName(const QString& name) const;
    TDDField* GetDDFieldById(int16_t id) const;
    TDDField* GetDDFieldByName(const QString& tableName, const QString& fieldName) const;
    // Position of the first table of that name, -1 when there is none.
    int TablePosByName(const QString& name) const;
    // Positions of a table's fields and index segments, in list order.
    const QList<int>& FieldPosOfTable(int16_t tableId) const;
    const QList<int>& IndexPosOfTable(int16_t tableId) const;
    // None / the empty text when the table has no owner row.
    TDDDOwner* GetOwnerById(int16_t tableId) const;
    QString GetOwnerNamesById(int16_t tableId) const;
    QString GetOwnerNamesByTable(const QString& tableName) const;

    // Takes over the rows a compiler has just written: the table (may be none), then every given
    // list, then an owner row for the table. The lists must hold exactly the matching catalogue
    // class; their records belong to this dictionary afterwards.
    void AddDDForTable(TDDTable* aTable, const QString& aOwner, TTypedList<TRecord>* aFields,
                       TTypedList<TRecord>* aIndices, TTypedList<TRecord>* aDDDIndices, TTypedList<TRecord>* aAttribs,
                       TTypedList<TRecord>* aDomains, TTypedList<TRecord>* aDAttribs, TTypedList<TRecord>* aEAttribs);

    TTypedList<TDDTable> fDDTables {true};
    TTypedList<TDDField> fDDFields {true};
    TTypedList<TDDAttrib> fDDAttribs {true};
    TTypedList<TDDEAttrib> fDDEAttribs {true};
    TTypedList<TDDIndex> fDDIndices {true};
    TTypedList<TDDDIndex> fDDDIndices {true};
    TTypedList<TDDDRelate> fDDRelations {true};
    TTypedList<TDDDomain> fDDDomains {true};
    TTypedList<TDDDAttrib> fDDDAttribs {true};
    TTypedList<TDDDOwner> fDDDOwners {true};

private:
    // The schema compiler asks for a table and its fields at every relation it reads; scanning
    // every catalogue row each time made client creation quadratic. The rows are only ever
    // appended once read, so the look-ups follow the lists and start over if one shrank.
    struct TLookups {
        QHash<QString, int> tableByName;
        qsizetype tables = 0;
        QHash<int16_t, int> fieldById;
        QHash<int16_t, QList<int>> fieldsOfTable;
        qsizetype fields = 0;
        QHash<int16_t, QList<int>> indicesOfTable;
        qsizetype indices = 0;
    };
    const TLookups& Lookups() const;
    mutable TLookups fLookups;

    THelperDictionary(const QString& name, const QString& location, int8_t openMode);
    void ReadCatalogueRows(bool cached);
};
