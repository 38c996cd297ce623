#pragma once
// A database folder described by a real catalogue: the catalogue files are created as engine
// files and filled through the catalogue record classes; data tables get their files and owner
// entries. Tests then open the folder as a dictionary.

#include "base/records/SSMkAcc.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDictRead.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// One column of a data table: name, engine type, size (offsets follow in order).
struct ColDef {
    QString name;
    uint8_t type;
    int16_t size;
};
// One index: its segments as column positions, and whether duplicates are allowed.
struct IdxDef {
    std::vector<int> cols;
    bool dup = false;
    QString name;
    bool caseIn = false;
};

class CatalogueWriter {
public:
    explicit CatalogueWriter(const QString& folder);
    ~CatalogueWriter();
    // Creates the catalogue files (empty).
    void CreateCatalogueFiles();
    // Enters a table with its fields, indexes and owner entry and creates its data file. Returns its id.
    int16_t AddTable(const QString& name, const QString& location, const std::vector<ColDef>& cols,
                     const std::vector<IdxDef>& idx, bool withOwner = true);
    // The field id of column col of table id.
    int16_t FieldId(int16_t table, int col) const;
    void AddRelation(int16_t id, const QString& name, const QString& inverse, int16_t pTable, int16_t pIndex,
                     int16_t fTable, int16_t fIndex, TRelationKind kind, TDeleteRule rule,
                     const std::vector<std::pair<int16_t, int16_t>>& den = {});
    void AddAttrib(int16_t fieldId, char type, const QByteArray& content, bool extended = false);
    TDictionary* Dict() const { return fDict; }

    QString folder;

private:
    TDictionary* fDict = nullptr; // an empty dictionary through which the catalogue is written
    int16_t nextTable = 1;
    int16_t nextField = 1;
    int16_t nextDIndex = 1;
    std::vector<std::vector<int16_t>> fieldIds;
};

// Creates an engine file with the given record length and key segments; the engine status.
int16_t CreateEngineFile(const QString& fileName, uint16_t recordLen, const std::vector<TKeySpec>& segs);
TKeySpec KeySeg(uint16_t pos, uint16_t len, uint16_t flags, uint8_t type);

// A folder with two tables, "Konto" (Nr, Name, Saldo; keys Nr, Name) and "Posten" (Nr, Konto,
// Text, Betrag; keys Nr, Konto dup, Betrag dup), related by "KontoPosten".
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void BuildSample();
    TDictionary* Open(bool cached = false);
    // Closes the dictionaries opened so far.
    void CloseAll();

    std::unique_ptr<qktest::TempFolder> folder;
    std::unique_ptr<CatalogueWriter> writer;
    std::vector<TDictionary*> opened;
};
